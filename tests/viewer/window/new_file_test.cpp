// The new-file command with its directory list, run headless in the whole
// program: the list's frame and entries, entering a directory, opening the
// chosen file in the modes in use, Esc, the file already shown and an empty
// file; and the date and time pictures of the list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "screenkit/viewer/dir_list.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::Trimmed;
namespace keys = testing::keys;

// A modification time and its local time as the list shows it.
constexpr time_t kStamp = 1700000000;

std::string ShownDate() {
  struct tm t;
  localtime_r(&kStamp, &t);
  platform::DosTime d{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
  return screenkit::DatePictureText("Mm/dd/yy", d) + " " + screenkit::TimePictureText("Hh:mmt", d);
}

struct NewFileFixture : ProgramFixture {
  NewFileFixture() {
    Stamp(Put("A.TXT", NumberedLines(30)));
    Stamp(Put("B.TXT", "bee\r\nthe very second\r\n"));
    Stamp(Put("EMPTY.TXT", ""));
    mkdir((dir.path() + "/SUB").c_str(), 0755);
    Stamp(Put("SUB/INNER.TXT", "inner\r\n"));
    Stamp(dir.path() + "/SUB");
    Stamp(dir.path());
  }
  static void Stamp(const std::string& path) {
    struct utimbuf times {
      kStamp, kStamp
    };
    utime(path.c_str(), &times);
  }
};

std::string Entry(const std::string& name, const std::string& size) {
  std::string text = name;
  text.resize(12, ' ');
  std::string field = size;
  field.insert(0, 9 - field.size(), ' ');
  return text + " " + field + " " + ShownDate();
}

TEST(NewFile, TheListAndItsEntries) {
  NewFileFixture f;
  f.console.Key(keys::kF3).Snap().Key(keys::kDown).Snap().Key(keys::kEnter).Snap();
  EXPECT_EQ(f.Run({"B.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  const Screen& s = snaps.at(0);
  // The frame one cell outside columns 20-59, rows 3-22, with its texts.
  EXPECT_EQ(s.RowText(2, 19, 19), "\xD5");
  EXPECT_EQ(s.RowText(23, 60, 60), "\xBE");
  EXPECT_EQ(s.RowText(2, 19, 60),
            "\xD5" + std::string(16, '\xCD') + " C:\\*.* " + std::string(16, '\xCD') + "\xB8");
  EXPECT_NE(s.RowText(23, 19, 60).find(" Select new file "), std::string::npos);
  // Directories first, then files by name, then the drives.
  EXPECT_EQ(s.RowText(3, 21, 58), Entry("SUB", "<dir>"));
  EXPECT_EQ(s.RowText(4, 21, 58), Entry("A.TXT", "261"));
  EXPECT_EQ(s.RowText(5, 21, 58), Entry("B.TXT", "22"));
  EXPECT_EQ(s.RowText(6, 21, 58), Entry("EMPTY.TXT", "0"));
  EXPECT_EQ(Trimmed(s.RowText(7, 21, 58)), "[-C-]");
  EXPECT_EQ(s.AttrAt(21, 3), 0x4F);  // the bar
  EXPECT_EQ(s.AttrAt(21, 4), 0x1E);
  EXPECT_EQ(s.AttrAt(19, 2), 0x1E);  // the frame
  // Down moves the bar to A.TXT, Enter opens it.
  EXPECT_EQ(snaps.at(1).AttrAt(21, 4), 0x4F);
  EXPECT_EQ(snaps.at(2).RowText(1).substr(1, 5), "A.TXT");
  EXPECT_EQ(Trimmed(snaps.at(2).RowText(3, 2, 79)), "Line 1");
  EXPECT_EQ(snaps.at(2).RowText(1, 58, 63), "Row: 1");
}

TEST(NewFile, EnteringADirectory) {
  NewFileFixture f;
  // Into SUB, up again through "..", into SUB once more and open its file.
  f.console.Key(keys::kF3)
      .Key(keys::kEnter)
      .Snap()
      .Key(keys::kEnter)
      .Snap()
      .Key(keys::kEnter)
      .Key(keys::kDown)
      .Key(keys::kEnter)
      .Snap();
  EXPECT_EQ(f.Run({"B.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_NE(s.RowText(2, 19, 60).find(" C:\\SUB\\*.* "), std::string::npos);
  EXPECT_EQ(s.RowText(3, 21, 58), Entry("..", "<dir>"));
  EXPECT_EQ(s.RowText(4, 21, 58), Entry("INNER.TXT", "7"));
  // The shorter title of the level above leaves no trace of the longer one.
  EXPECT_EQ(f.console.snaps().at(1).RowText(2, 19, 60),
            "\xD5" + std::string(16, '\xCD') + " C:\\*.* " + std::string(16, '\xCD') + "\xB8");
  const Screen& opened = f.console.snaps().at(2);
  EXPECT_EQ(Trimmed(opened.RowText(1, 2, 20)), "INNER.TXT");
  EXPECT_EQ(Trimmed(opened.RowText(3, 2, 79)), "inner");
}

TEST(NewFile, EscShowsFileNotFoundAndKeepsTheFile) {
  NewFileFixture f;
  f.console.Key(keys::kDown).Key(keys::kF3).Key(keys::kEsc).Snap().Key(keys::kEnter).Snap();
  EXPECT_EQ(f.Run({"A.TXT"}), 0);
  std::string line = "File Not Found.     Press any key to continue...";
  line.resize(80, ' ');
  EXPECT_EQ(f.console.snaps().at(0).RowText(1), line);
  const Screen& after = f.console.snaps().at(1);
  EXPECT_EQ(after.RowText(1, 2, 6), "A.TXT");
  EXPECT_EQ(after.RowText(1, 58, 63), "Row: 2");
  EXPECT_EQ(Trimmed(after.RowText(3, 2, 79)), "Line 2");
  EXPECT_EQ(Trimmed(after.RowText(5, 2, 79)), "Line 4");  // the list's cells are gone
}

TEST(NewFile, TheFileAlreadyShownChangesNothing) {
  NewFileFixture f;
  // Down twice, then A.TXT (second entry) chosen from the list.
  f.console.Keys({keys::kDown, keys::kDown, keys::kF3, keys::kDown, keys::kEnter}).Snap();
  EXPECT_EQ(f.Run({"a.txt"}), 0);
  const Screen& s = f.console.snaps().at(0);
  EXPECT_EQ(s.RowText(1, 58, 63), "Row: 3");
  EXPECT_EQ(Trimmed(s.RowText(3, 2, 79)), "Line 3");
}

TEST(NewFile, AnEmptyFileEndsTheViewer) {
  NewFileFixture f;
  f.console.Keys({keys::kF3, keys::kDown, keys::kDown, keys::kDown, keys::kEnter}).Snap();
  EXPECT_EQ(f.Run({"A.TXT"}), 0);
  std::string line = " File is empty,   Press any key to continue...";
  line.resize(80, ' ');
  EXPECT_EQ(f.console.snaps().at(0).RowText(1), line);
  EXPECT_EQ(f.screen().RowText(1), std::string(80, ' '));  // the viewer has ended
}

TEST(NewFile, ModesAndSearchStringStay) {
  NewFileFixture f;
  f.console
      .Key(keys::kBackspace)  // hexadecimal mode
      .Keys({keys::kCtrlQ, 0x2166})
      .Type("ond")
      .Key(keys::kEnter)  // the string
      .Key(keys::kEnter)  // no options
      .Key(keys::kEnter)  // no hit in A.TXT: the report goes
      .Keys({keys::kF3, keys::kDown, keys::kDown, keys::kEnter})
      .Snap()
      .Key(0x260C)  // Ctrl+L in B.TXT
      .Snap();
  EXPECT_EQ(f.Run({"A.TXT"}), 0);
  const Screen& opened = f.console.snaps().at(0);
  EXPECT_EQ(opened.RowText(3, 2, 10), "000000   ");
  const Screen& found = f.console.snaps().at(1);
  // "ond" lies in row 2 (bytes 10h-1Fh), below the top row.
  EXPECT_EQ(found.RowText(1, 58, 63), "Row: 2");
  EXPECT_EQ(found.RowText(3, 2, 7), "000010");
  EXPECT_EQ(found.AttrAt(2, 3), 0x4F);
}

TEST(NewFile, LettersAndTheMouse) {
  NewFileFixture f;
  // A letter moves the bar to the next entry that begins with it; a click
  // moves it to the entry clicked, a click on the bar chooses.
  f.console.Key(keys::kF3).Type("e").Snap();
  f.console.Mouse(30, 5, platform::kMouseLeft).Mouse(30, 5, 0).Snap();
  f.console.Mouse(30, 5, platform::kMouseLeft).Mouse(30, 5, 0).Snap();
  EXPECT_EQ(f.Run({"A.TXT"}), 0);
  const auto& snaps = f.console.snaps();
  EXPECT_EQ(snaps.at(0).AttrAt(21, 6), 0x4F);  // EMPTY.TXT
  EXPECT_EQ(snaps.at(1).AttrAt(21, 5), 0x4F);  // B.TXT
  EXPECT_EQ(snaps.at(2).RowText(1, 2, 6), "B.TXT");
}

// Sizes of ten digits and more are written in K (or M, G) so that the date
// and the time keep their columns; nine digits still fit as they stand.
TEST(NewFile, LargeSizesKeepTheColumns) {
  NewFileFixture f;
  struct Case {
    const char* name;
    int64_t size;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"BIG.LOG", 2147572895, "2097239K"},
      {"HUGE.DAT", int64_t{10} << 30, "10485760K"},
      {"NINE.DAT", 999999999, "999999999"},
      {"TENDIGIT.DAT", 1000000000, "976562K"},
  };
  for (const Case& c : cases) {
    const std::string path = f.Put(c.name, "");
    ASSERT_EQ(truncate(path.c_str(), c.size), 0);  // sparse
    NewFileFixture::Stamp(path);
  }
  NewFileFixture::Stamp(f.dir.path());
  f.console.Key(keys::kF3).Snap();
  EXPECT_EQ(f.Run({"B.TXT"}), 0);
  const Screen& s = f.console.snaps().at(0);
  // SUB, A.TXT, B.TXT, BIG.LOG, EMPTY.TXT, HUGE.DAT, NINE.DAT, TENDIGIT.DAT.
  const int rows[] = {6, 8, 9, 10};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(s.RowText(rows[i], 21, 58), Entry(cases[i].name, cases[i].shown));
  }
  EXPECT_EQ(screenkit::DirList::SizeText(uint64_t{99999999} * 1024 + 1023), "99999999K");
  EXPECT_EQ(screenkit::DirList::SizeText(uint64_t{100000000} * 1024), "97656M");
}

TEST(NewFile, PicturesOfDatesAndTimes) {
  const platform::DosTime t{2024, 3, 7, 0, 5, 9};
  EXPECT_EQ(screenkit::DatePictureText("Mm/dd/yy", t), " 3/07/24");
  EXPECT_EQ(screenkit::DatePictureText("dd.mm.yyyy", t), "07.03.2024");
  EXPECT_EQ(screenkit::TimePictureText("Hh:mmt", t), "12:05a");
  EXPECT_EQ(screenkit::TimePictureText("hh:mm:ss", t), "00:05:09");
  const platform::DosTime pm{2024, 12, 31, 13, 40, 0};
  EXPECT_EQ(screenkit::TimePictureText("Hh:mmt", pm), " 1:40p");
  EXPECT_EQ(screenkit::DatePictureText("Mm/dd/yy", pm), "12/31/24");
}

}  // namespace
}  // namespace lumapage
