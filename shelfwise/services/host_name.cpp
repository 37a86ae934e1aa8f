#include "shelfwise/services/host_name.h"

#include <string>
#include <vector>

#include "platform/cp437.h"

namespace shelfwise {
namespace {

// The cells of a host name, a character a cell.
std::vector<uint8_t> CellsOf(std::string_view name) {
  std::vector<uint8_t> cells;
  for (size_t at = 0; at < name.size();) {
    const size_t length = platform::Utf8CharLength(name, at);
    const std::string glyph = platform::Utf8ToCp437(name.substr(at, length), '\0');
    const uint8_t ch = glyph.size() == 1 ? static_cast<uint8_t>(glyph[0]) : 0;
    // NUL has no glyph of its own on the screen, nor do the control
    // characters a name may hold: they show as the character without one.
    cells.push_back(ch >= 0x20 && ch != 0x7F ? ch : kHostNameNoGlyph);
    at += length;
  }
  return cells;
}

uint8_t UpperAscii(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

void DrawHostName(screenkit::Screen& screen, int row, int col, int width, std::string_view name,
                  uint8_t attr) {
  (void)screen.PutUtf8(col, row, name, attr, width);  // the cells it took: the room is filled
}

int HostNameCells(std::string_view name) { return screenkit::Utf8Cells(name); }

bool HostNameDiffers(std::string_view host_name, std::string_view dos_name) {
  const std::vector<uint8_t> cells = CellsOf(host_name);
  if (cells.size() != dos_name.size()) return true;
  for (size_t i = 0; i < cells.size(); ++i) {
    // A character without a glyph is never the same as a DOS name's.
    if (cells[i] == kHostNameNoGlyph && dos_name[i] == kHostNameNoGlyph) return true;
    if (UpperAscii(cells[i]) != UpperAscii(static_cast<uint8_t>(dos_name[i]))) return true;
  }
  return false;
}

}  // namespace shelfwise
