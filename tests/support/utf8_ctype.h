// The character tables of a UTF-8 locale for one test, as the terminal
// console sets them for the programs: the widths of host texts on the cell
// screen (wcwidth) are theirs.
#pragma once

#include <clocale>
#include <string>

namespace test_support {

class Utf8Ctype {
 public:
  Utf8Ctype() {
    const char* found = std::setlocale(LC_CTYPE, nullptr);
    kept_ = found != nullptr ? found : "C";
    ok_ = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  }
  ~Utf8Ctype() { std::setlocale(LC_CTYPE, kept_.c_str()); }
  Utf8Ctype(const Utf8Ctype&) = delete;
  Utf8Ctype& operator=(const Utf8Ctype&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string kept_;
  bool ok_ = false;
};

}  // namespace test_support
