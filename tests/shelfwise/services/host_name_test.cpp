// Host names on the cell screen: each character as itself (a wide one in two
// cells), a byte that starts no character as its CP437 glyph, "…" where the
// room ends, blanks after a short name.
#include "shelfwise/services/host_name.h"

#include <gtest/gtest.h>

#include <string>

#include "support/utf8_ctype.h"

namespace shelfwise {
namespace {

TEST(HostName, DrawsEachCharacterInItsCellsAndCutsWhereTheRoomEnds) {
  const test_support::Utf8Ctype utf8;
  ASSERT_TRUE(utf8.ok());
  struct Case {
    const char* what;
    std::string name;
    int width;
    std::string shown;  // what the cells show, as UTF-8
  };
  // Each text must fill exactly `width` cells, and a wide character is never split. With room for
  // 6, the two wide characters take 4 cells, the dot the fifth and "…" the sixth. With room for 2,
  // the first wide character would leave no cell for "…", so a blank stands in its place.
  const Case cases[] = {
      {"shorter: blanks after", "notes.txt", 12, "notes.txt   "},
      {"exactly the room", "notes.txt", 9, "notes.txt"},
      {"one too long", "notes.txt", 8, "notes.t\u2026"},
      {"a long name", "Quarterly report 7.txt", 12, "Quarterly r\u2026"},
      {"CP437 letters", "Caf\xC3\xA9 \xC3\xBC", 6, "Caf\xC3\xA9 \xC3\xBC"},
      {"wide characters, two cells each", "\xE6\x97\xA5\xE6\x9C\xAC.txt", 8,
       "\xE6\x97\xA5\xE6\x9C\xAC.txt"},
      {"cut inside a wide name", "\xE6\x97\xA5\xE6\x9C\xAC.txt", 6,
       "\xE6\x97\xA5\xE6\x9C\xAC.\u2026"},
      {"a four-byte character", "a\xF0\x9F\x98\x80z", 4, "a\xF0\x9F\x98\x80z"},
      {"a malformed byte as its glyph", "a\xFFz", 3, "a\u00A0z"},
      {"control characters as their glyphs", "a\tb\x7F", 4, "a\u25CBb\u2302"},
      {"a wide character that does not fit", "\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5", 2, " \u2026"},
      {"room of one", "abc", 1, "\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screenkit::Screen screen;
    // The row starts as '#' in attribute 0x07, so a cell drawn outside the room, or one inside it
    // left undrawn, shows up in the checks below.
    screen.Fill(1, 3, 80, 3, screenkit::Cell{'#', 0x07});
    DrawHostName(screen, 3, 5, c.width, c.name, 0x4F);
    // The last column is inclusive: a room of 12 starting at column 5 ends at column 16, which is
    // 4 + 12.
    EXPECT_EQ(screen.ShownText(3, 5, 4 + c.width), c.shown);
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
  // Case alone does not count, and the host name's UTF-8 is matched against the DOS name's CP437
  // bytes, so "é" equals 0x82. A lost leading dot, a shortened name or a "?" does count. The last
  // row shows that a mere prefix is not a match.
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
