// Host names on the cell screen: a character a cell, CP437 where it has the
// glyph, the cut mark where the room ends, blanks after a short name.
#include "shelfwise/services/host_name.h"

#include <gtest/gtest.h>

#include <string>

namespace shelfwise {
namespace {

TEST(HostName, DrawsACharacterACellAndCutsWhereTheRoomEnds) {
  struct Case {
    const char* what;
    std::string name;
    int width;
    std::string cells;  // CP437
  };
  const std::string cut(1, static_cast<char>(kHostNameCut));
  const Case cases[] = {
      {"shorter: blanks after", "notes.txt", 12, "notes.txt   "},
      {"exactly the room", "notes.txt", 9, "notes.txt"},
      {"one too long", "notes.txt", 8, "notes.t" + cut},
      {"a long name", "Quarterly report 7.txt", 12, "Quarterly r" + cut},
      {"CP437 letters", "Caf\xC3\xA9 \xC3\xBC", 6, "Caf\x82 \x81"},
      {"no glyph: one cell each", "\xE6\x97\xA5\xE6\x9C\xAC.txt", 6, "??.txt"},
      {"a four-byte character", "a\xF0\x9F\x98\x80z", 3, "a?z"},
      {"a malformed byte", "a\xFFz", 3, "a?z"},
      {"control characters", "a\tb\x7F", 4, "a?b?"},
      {"cut after a wide name", "\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5", 2, "?" + cut},
      {"room of one", "abc", 1, cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screenkit::Screen screen;
    screen.Fill(1, 3, 80, 3, screenkit::Cell{'#', 0x07});
    DrawHostName(screen, 3, 5, c.width, c.name, 0x4F);
    EXPECT_EQ(screen.RowText(3, 5, 4 + c.width), c.cells);
    EXPECT_EQ(screen.Char(4, 3), '#') << "nothing before";
    EXPECT_EQ(screen.Char(5 + c.width, 3), '#') << "nothing after the room";
    for (int col = 5; col < 5 + c.width; ++col) EXPECT_EQ(screen.AttrAt(col, 3), 0x4F) << col;
  }
}

TEST(HostName, DiffersWhenItSaysMoreThanTheDosName) {
  struct Case {
    std::string host;
    std::string dos;
    bool differs;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT", false},
      {"readme.txt", "README.TXT", false},
      {"Makefile", "MAKEFILE", false},
      {"Quarterly report 7.txt", "QUARTE~7.TXT", true},
      {".profile", "PROFILE", true},
      {"readme.txt.bak", "README~1.TXT", true},
      {"caf\xC3\xA9", "CAF\x82", false},
      {"\xE6\x97\xA5.txt", "?.TXT", true},
      {"a", "AB", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(HostNameDiffers(c.host, c.dos), c.differs);
  }
}

}  // namespace
}  // namespace shelfwise
