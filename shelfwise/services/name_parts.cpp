// The parts of a DOS file name: directory, name and extension.
#include <string>
#include <string_view>

#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Where the final component starts.
size_t ComponentStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i;
  }
  return 0;
}

// Where the extension (with its dot) starts: the last dot of the final
// component, or the end when it has none.
size_t ExtensionStart(std::string_view path) {
  const size_t start = ComponentStart(path);
  const size_t dot = path.rfind('.');
  return dot != std::string_view::npos && dot >= start ? dot : path.size();
}

}  // namespace

std::string DirPart(std::string_view path) {
  return std::string(path.substr(0, ComponentStart(path)));
}

std::string NamePart(std::string_view path) {
  const size_t start = ComponentStart(path);
  return std::string(path.substr(start, ExtensionStart(path) - start));
}

std::string ExtPart(std::string_view path) {
  // The extension with its dot is at most four characters.
  const std::string_view ext = path.substr(ExtensionStart(path)).substr(0, 4);
  if (ext.size() <= 1) return std::string(ext);  // "" stays "", "." stays "."
  return std::string(ext.substr(1));
}

std::string NameAndExt(std::string_view path) {
  std::string text = NamePart(path) + "." + ExtPart(path);
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace shelfwise
