// What a pager leaves out of text that comes through a pipe: the colour
// sequences of terminal programs (ESC [ ... m) and the overstrikes with
// which man and its kind make bold and underlined text (a BS a, _ BS a,
// a BS _): each character struck over is kept once, as it looks. Every
// other byte passes as it came. The text may come in pieces of any size: a
// sequence or an overstrike cut between two pieces is taken whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace lumapage {

class PagerFilter {
 public:
  // Appends to `out` what the bytes give; the last character is held back
  // until it is known that no BS strikes it over (or Flush).
  void Feed(const uint8_t* bytes, size_t n, std::string& out);
  // Appends the character held back, when the text pauses (a colour
  // sequence begun stays unshown until it ends).
  void Flush(std::string& out);
  // Appends everything held back, at the end of the text.
  void Finish(std::string& out);

 private:
  // One character (a byte, or a UTF-8 sequence) after the escapes are out.
  void Character(const std::string& ch, std::string& out);
  void Byte(uint8_t b, std::string& out);

  std::string escape_;   // an ESC [ ... not yet ended
  std::string pending_;  // a UTF-8 sequence not yet whole
  size_t pending_need_ = 0;
  std::string held_;    // the last character, which a BS may strike over
  std::string struck_;  // the character a BS struck, waiting for the one over it
  bool after_bs_ = false;
};

}  // namespace lumapage
