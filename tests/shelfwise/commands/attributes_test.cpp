// A and F3 over a fixture drive: the column switched between times and
// attribute letters, and the dialog for the highlighted file, the tagged
// files and the highlighted directory, each checked on the disk against the
// host's mode and the user.DOSATTRIB attribute.
#include "platform/dos/attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/services/host_name.h"
#include "shelfwise/state/layout.h"
#include "support/utf8_ctype.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;

constexpr uint16_t kEsc = 0x011B, kEnter = 0x1C0D, kRight = 0x4D00, kDown = 0x5000, kSpace = 0x3920,
                   kLeft = 0x4B00, kF3 = 0x3D00;

const std::string kLabels = "Directory   Readonly   Hidden   System   Archive ";
const std::string kRootRefused = "You cannot change the attributes of the root directory";

// The files of C:\ in the order the file pane lists them.
const std::vector<std::string> kRootFiles = {"DOTTED",    "HID.TXT", "LINK.TXT",
                                             "PLAIN.TXT", "RO.TXT",  "SYS.TXT"};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The four switches of the dialog's row, read where each label stands.
std::vector<std::string> Switches(const Screen& s) {
  std::vector<std::string> out;
  for (int col : {28, 38, 47, 56}) {
    std::string text = s.RowText(16, col, col + 7);
    text.erase(0, text.find_first_not_of(' '));
    out.push_back(Trimmed(text));
  }
  return out;
}

// C:\ with a plain file, a read-only one, one hidden and one system through
// the xattr, a dot-named one, a link to the plain file and a directory.
struct Drive {
  Drive() {
    h.Dir("DIR");
    for (const char* name : {"PLAIN.TXT", "RO.TXT", "HID.TXT", "SYS.TXT", ".dotted"}) {
      h.File(name, "1234");
    }
    EXPECT_EQ(chmod(h.Host("RO.TXT").c_str(), 0444), 0);
    SetDosAttrib("HID.TXT", "0x22");
    SetDosAttrib("SYS.TXT", "0x24");
    EXPECT_EQ(symlink("PLAIN.TXT", h.Host("LINK.TXT").c_str()), 0);
  }

  void SetDosAttrib(const std::string& rel, const std::string& value) const {
    EXPECT_EQ(
        setxattr(h.Host(rel).c_str(), platform::kDosAttribXattr, value.data(), value.size(), 0), 0)
        << rel;
  }
  // user.DOSATTRIB as the host holds it (what `getfattr -n user.DOSATTRIB` shows).
  std::optional<std::string> DosAttrib(const std::string& rel) const {
    char value[256];
    const ssize_t n = getxattr(h.Host(rel).c_str(), platform::kDosAttribXattr, value, sizeof value);
    if (n < 0) return std::nullopt;
    return std::string(value, static_cast<size_t>(n));
  }
  // The bits of the xattr, -1 without one.
  int XattrBits(const std::string& rel) const {
    std::optional<std::string> value = DosAttrib(rel);
    if (!value) return -1;
    uint32_t bits = 0;
    EXPECT_TRUE(platform::ParseDosAttrib(*value, bits)) << *value;
    return static_cast<int>(bits);
  }
  mode_t Mode(const std::string& rel) const {
    struct stat st {};
    EXPECT_EQ(lstat(h.Host(rel).c_str(), &st), 0) << rel;
    return st.st_mode & 07777;
  }
  // Right to the file pane on C:\, then Down to the file.
  void ToFile(const std::string& name) {
    h.console.Key(kRight);
    for (const std::string& listed : kRootFiles) {
      if (listed == name) break;
      h.console.Key(kDown);
    }
  }
  int Beeps() const { return static_cast<int>(h.speaker.tones().size()) / 2; }

  HostShelfHarness h;
};

TEST(Attributes, DisplaySwitchesTheColumnAndItsLabelFromEitherPane) {
  for (bool from_files : {false, true}) {
    SCOPED_TRACE(from_files ? "file pane" : "directory pane");
    HostShelfHarness run;
    run.File("PLAIN.TXT", "1", {2020, 6, 15, 14, 30, 0});
    run.File("RO.TXT", "1", {2020, 6, 15, 9, 5, 0});
    ASSERT_EQ(chmod(run.Host("RO.TXT").c_str(), 0444), 0);
    if (from_files) run.console.Key(kRight);
    run.console.Type("a").Snap().Type("d").Snap();
    // F3 is the same command; the chooser remembers Display for Enter.
    run.console.Key(kF3).Snap().Key(kEnter).Snap();
    run.Run();
    const auto& snaps = run.console.snaps();
    ASSERT_EQ(snaps.size(), 4u);
    EXPECT_EQ(snaps[0].RowText(21, 32, 48), " File Attributes ");
    EXPECT_NE(snaps[0].RowText(23).find(" (D)isplay file attributes   (C)hange attributes "),
              std::string::npos);
    EXPECT_EQ(snaps[1].RowText(8, 73, 76), "Attr");
    EXPECT_EQ(snaps[1].RowText(10, 72, 77), "   A  ");
    EXPECT_EQ(snaps[1].RowText(11, 72, 77), "R  A  ");
    EXPECT_EQ(snaps[1].AttrAt(73, 8), from_files ? 0x4F : 0x1E);
    EXPECT_NE(snaps[2].RowText(23).find(" (D)isplay file times   (C)hange attributes "),
              std::string::npos);
    EXPECT_EQ(snaps[3].RowText(8, 73, 76), "Time");
    EXPECT_EQ(snaps[3].RowText(10, 72, 77), " 2:30p");
    EXPECT_EQ(snaps[3].RowText(11, 72, 77), " 9:05a");
  }
}

TEST(Attributes, TheHighlightedFileShowsItsBitsAndGetsWhatWasChosen) {
  struct Case {
    const char* file;
    std::vector<uint16_t> keys;  // in the dialog
    std::vector<std::string> shown;
    bool writable_after;
    int xattr_after;  // -1: none
  };
  const Case cases[] = {
      // An unchanged dialog writes nothing: still no xattr.
      {"PLAIN.TXT", {kEnter}, {"NO", "NO", "NO", "YES"}, true, -1},
      // Read-only lives in the write bits; the xattr is left alone.
      {"PLAIN.TXT", {kSpace, kEnter}, {"NO", "NO", "NO", "YES"}, false, -1},
      {"RO.TXT", {kSpace, kEnter}, {"YES", "NO", "NO", "YES"}, true, -1},
      {"PLAIN.TXT",
       {kRight, kSpace, kRight, kSpace, kEnter},
       {"NO", "NO", "NO", "YES"},
       true,
       0x26},
      // Left wraps round to Archive.
      {"HID.TXT", {kLeft, kSpace, kEnter}, {"NO", "YES", "NO", "YES"}, true, 0x02},
      {"SYS.TXT", {kRight, kRight, kSpace, kEnter}, {"NO", "NO", "YES", "YES"}, true, 0x20},
      // Esc leaves everything as it was.
      {"HID.TXT", {kSpace, kRight, kSpace, kEsc}, {"NO", "YES", "NO", "YES"}, true, 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" after ") + std::to_string(c.keys.size()) + " keys");
    Drive fresh;
    fresh.ToFile(c.file);
    fresh.h.console.Type("a").Type("c").Snap();
    for (uint16_t k : c.keys) fresh.h.console.Key(k);
    fresh.h.console.Snap();
    fresh.h.Run();
    const auto& snaps = fresh.h.console.snaps();
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snaps[0].RowText(12).find("Change Attributes for  > " + std::string(c.file)),
              std::string::npos);
    EXPECT_EQ(snaps[0].RowText(15, 16, 64), kLabels);
    EXPECT_EQ(snaps[0].RowText(16, 19, 21), "NO ");
    EXPECT_EQ(Switches(snaps[0]), c.shown);
    EXPECT_EQ(snaps[0].RowText(19, 15, 60), "Esc Quit       Space Toggle       Enter Accept");
    EXPECT_FALSE(ShowsError(snaps[1]));
    EXPECT_EQ((fresh.Mode(c.file) & S_IWUSR) != 0, c.writable_after);
    EXPECT_EQ(fresh.XattrBits(c.file), c.xattr_after);
  }
}

TEST(Attributes, ADotNamedFileKeepsHiddenWhileDotNamesAreHidden) {
  Drive d;
  d.ToFile("DOTTED~1");
  d.h.console.Type("a").Type("c").Snap();
  d.h.console.Key(kRight).Key(kSpace).Snap().Key(kLeft).Key(kSpace).Key(kEnter).Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(Switches(snaps[0]), (std::vector<std::string>{"NO", "YES", "NO", "YES"}));
  EXPECT_EQ(Switches(snaps[1]), Switches(snaps[0]));
  EXPECT_EQ(d.Beeps(), 1);
  // Read-only was set; Hidden stayed on, so the write was no failure.
  EXPECT_FALSE(ShowsError(snaps[2]));
  EXPECT_EQ(d.Mode(".dotted") & 0222, 0u);
  EXPECT_EQ(d.XattrBits(".dotted"), -1);
}

TEST(Attributes, TheHighlightedDirectoryHasNoSystemSwitchAndKeepsItsBit) {
  struct Case {
    const char* xattr_before;  // given once the tree is shown (the tree leaves out system ones)
    int xattr_after;
  };
  // Hidden toggled, then Space on N/A, which only beeps; System stays as it was.
  const Case cases[] = {{nullptr, 0x12}, {"0x14", 0x16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xattr_before ? c.xattr_before : "no xattr");
    Drive d;
    d.h.console.Key(kDown).Wait(300).Call([&](const Screen&) {
      if (c.xattr_before) d.SetDosAttrib("DIR", c.xattr_before);
    });
    d.h.console.Type("a").Type("c").Snap();
    d.h.console.Key(kRight).Key(kSpace).Key(kRight).Key(kSpace).Snap().Key(kEnter).Snap();
    d.h.Run();
    const auto& snaps = d.h.console.snaps();
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_NE(snaps[0].RowText(12).find("Change Attributes for  > DIR"), std::string::npos);
    EXPECT_EQ(snaps[0].RowText(16, 19, 21), "YES");
    EXPECT_EQ(Switches(snaps[0]), (std::vector<std::string>{"NO", "NO", "N/A", "NO"}));
    EXPECT_EQ(Switches(snaps[1]), (std::vector<std::string>{"NO", "YES", "N/A", "NO"}));
    EXPECT_EQ(d.Beeps(), 1);
    EXPECT_FALSE(ShowsError(snaps[2]));
    EXPECT_EQ(d.XattrBits("DIR"), c.xattr_after);
  }
}

// A file gone since it was listed is reported by its path and the list is
// read again; an empty file pane offers nothing.
TEST(Attributes, AVanishedFileIsReportedAndAnEmptyListOffersNothing) {
  Drive d;
  d.ToFile("PLAIN.TXT");
  d.h.console.Call([&](const Screen&) { ASSERT_EQ(unlink(d.h.Host("PLAIN.TXT").c_str()), 0); });
  d.h.console.Type("a").Type("c").Snap().Key(kEnter).Snap();
  d.h.console.Call([&](const Screen&) {
    for (const std::string& name : kRootFiles) unlink(d.h.Host(name).c_str());
    ASSERT_EQ(unlink(d.h.Host(".dotted").c_str()), 0);
  });
  d.h.console.Type("f").Key(kEnter).Type("a").Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_TRUE(ShowsError(snaps[0]));
  EXPECT_NE(snaps[0].RowText(23).find("C:\\PLAIN.TXT"), std::string::npos);
  EXPECT_NE(snaps[0].RowText(23).find("not found"), std::string::npos);
  for (int row = 10; row <= 20; ++row) {
    EXPECT_EQ(snaps[1].RowText(row, 36, 47).find("PLAIN"), std::string::npos) << row;
  }
  EXPECT_EQ(snaps[1].RowText(11, 36, 47), "HID     .TXT");
  EXPECT_EQ(snaps[2].RowText(10, 36, 49), "No Files Found");
  EXPECT_EQ(snaps[2].RowText(21).find("File Attributes"), std::string::npos);
}

TEST(Attributes, TheRootIsRefused) {
  Drive d;
  d.h.console.Type("a").Type("c").Snap();
  d.h.Run();
  ASSERT_EQ(d.h.console.snaps().size(), 1u);
  const Screen& s = d.h.console.snaps()[0];
  EXPECT_TRUE(ShowsError(s));
  EXPECT_NE(s.RowText(23).find(kRootRefused), std::string::npos);
}

TEST(Attributes, TheTaggedFilesGetExactlyTheChosenSet) {
  // The dot-named file, HID.TXT and RO.TXT tagged, every switch left at NO:
  // all four bits go, but for the dot-name's Hidden.
  Drive d;
  d.ToFile("DOTTED~1");
  d.h.console.Key(kSpace).Key(kSpace).Key(kDown).Key(kDown).Key(kSpace);
  d.h.console.Type("a").Type("c").Snap().Type("t").Snap().Key(kEnter).Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(snaps[0].RowText(21, 28, 51), " Change File Attributes ");
  EXPECT_NE(snaps[0].RowText(23).find("(T)agged files       (H)ilighted file"), std::string::npos);
  EXPECT_NE(snaps[1].RowText(12).find("Change Attributes For  > ALL THE Tagged Files"),
            std::string::npos);
  EXPECT_EQ(Switches(snaps[1]), (std::vector<std::string>{"NO", "NO", "NO", "NO"}));
  EXPECT_FALSE(ShowsError(snaps[2]));
  EXPECT_EQ(d.XattrBits("HID.TXT"), 0);
  EXPECT_NE(d.Mode("RO.TXT") & S_IWUSR, 0u);
  EXPECT_EQ(d.XattrBits("RO.TXT"), 0);
  EXPECT_EQ(d.XattrBits(".dotted"), platform::kAttrHidden);
  // The files between them are left alone.
  EXPECT_EQ(d.XattrBits("PLAIN.TXT"), -1);
  EXPECT_NE(d.Mode("PLAIN.TXT") & S_IWUSR, 0u);
  // The list is read again, its tags kept, the new bits listed.
  const ShelfState& s = *d.h.state;
  ASSERT_EQ(s.FileEntries[1].name, "HID.TXT");
  EXPECT_EQ(s.FileEntries[1].attr, 0);
  EXPECT_TRUE(s.FilePane.PaneTags.IsTagged(2));
}

TEST(Attributes, WithTagsTheQuestionComesFirstAndEscThereChangesNothing) {
  Drive d;
  d.ToFile("HID.TXT");
  d.h.console.Key(kSpace).Type("a").Type("c").Key(kEsc).Snap();
  // H: the highlighted file (PLAIN.TXT) alone gets Read-only.
  d.h.console.Key(kDown).Type("a").Type("c").Type("h").Key(kSpace).Key(kEnter).Snap();
  d.h.Run();
  const auto& snaps = d.h.console.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0].RowText(12).find("Change Attributes"), std::string::npos);
  EXPECT_FALSE(ShowsError(snaps[1]));
  EXPECT_EQ(d.XattrBits("HID.TXT"), 0x22);
  EXPECT_EQ(d.Mode("PLAIN.TXT") & 0222, 0u);
  EXPECT_NE(d.Mode("HID.TXT") & S_IWUSR, 0u);
}

TEST(Attributes, ALinkIsRefusedAndItsTargetKeepsItsMode) {
  // Read-only asked for is refused; an unchanged dialog writes nothing, so
  // nothing is refused.
  const struct {
    std::vector<uint16_t> keys;
    bool refused;
  } cases[] = {{{kSpace, kEnter}, true}, {{kEnter}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    Drive d;
    const mode_t before = d.Mode("PLAIN.TXT");
    d.ToFile("LINK.TXT");
    d.h.console.Type("a").Type("c");
    for (uint16_t k : c.keys) d.h.console.Key(k);
    d.h.console.Snap();
    d.h.Run();
    ASSERT_EQ(d.h.console.snaps().size(), 1u);
    const Screen& s = d.h.console.snaps()[0];
    EXPECT_EQ(ShowsError(s), c.refused);
    if (c.refused) {
      EXPECT_NE(s.RowText(23).find("File access to C:\\LINK.TXT denied"), std::string::npos);
    }
    EXPECT_EQ(d.Mode("PLAIN.TXT"), before);
    EXPECT_EQ(d.XattrBits("PLAIN.TXT"), -1);
  }
}

// The host DOS on a file system that takes no user xattrs.
struct NoXattrDos : platform::HostDos {
  using HostDos::HostDos;
  platform::DosError GetAttributes(const std::string& path, uint8_t& attr) override {
    std::string host;
    if (platform::DosError err = ResolvePath(path, host); platform::Failed(err)) return err;
    return store.Read(host, attr);
  }
  platform::DosError SetAttributes(const std::string& path, uint8_t attr) override {
    std::string host;
    if (platform::DosError err = ResolvePath(path, host); platform::Failed(err)) return err;
    return store.Write(host, attr);
  }
  platform::AttributeStore store{platform::AttributeRules{true, 022, false}};
};

TEST(Attributes, WithoutUserXattrsHiddenIsRefusedAndNothingChanges) {
  // Hidden alone, and Hidden with Read-only, which the mode could take.
  const std::vector<std::vector<uint16_t>> scripts = {
      {kRight, kSpace, kEnter},
      {kSpace, kRight, kSpace, kEnter},
  };
  for (const auto& keys : scripts) {
    SCOPED_TRACE(keys.size());
    Drive fresh;
    fresh.h.Make<NoXattrDos>();
    const mode_t before = fresh.Mode("PLAIN.TXT");
    fresh.ToFile("PLAIN.TXT");
    fresh.h.console.Type("a").Type("c");
    for (uint16_t k : keys) fresh.h.console.Key(k);
    fresh.h.console.Snap();
    fresh.h.Run();
    ASSERT_EQ(fresh.h.console.snaps().size(), 1u);
    const Screen& s = fresh.h.console.snaps()[0];
    EXPECT_TRUE(ShowsError(s));
    EXPECT_NE(s.RowText(23).find("File access to C:\\PLAIN.TXT denied"), std::string::npos);
    EXPECT_EQ(fresh.Mode("PLAIN.TXT"), before);
    EXPECT_EQ(fresh.XattrBits("PLAIN.TXT"), -1);
  }
}

}  // namespace
}  // namespace shelfwise::testing

namespace shelfwise::testing {
namespace {

// The dialog of a file or directory whose host name is not its DOS name
// shows the host name on the row under the title, centred in the window;
// a name the DOS name says all of leaves that row blank, as ever.
TEST(Attributes, TheDialogShowsTheHostNameWhereItDiffers) {
  const std::string long_name =
      "Quarterly report of the northern region, second half, final draft.txt";
  struct Case {
    const char* what;
    std::string host;  // the one entry of the pane
    bool directory;
    std::string row14;  // columns 16 to 64
  };
  const test_support::Utf8Ctype utf8;
  ASSERT_TRUE(utf8.ok());
  // Centred by the cells the name takes.
  auto centred = [](const std::string& text, size_t cells) {
    const size_t before = (49 - cells) / 2;
    return std::string(before, ' ') + text + std::string(49 - cells - before, ' ');
  };
  auto centred_ascii = [&](const std::string& text) { return centred(text, text.size()); };
  const Case cases[] = {
      {"an alias", "Quarterly report 7.txt", false, centred_ascii("Quarterly report 7.txt")},
      {"longer than the window", long_name, false, long_name.substr(0, 48) + "\u2026"},
      {"wide characters", "\xE6\x97\xA5\xE8\xA8\x98.txt", false,
       centred("\xE6\x97\xA5\xE8\xA8\x98.txt", 8)},
      {"the DOS name in small letters", "plain.txt", false, std::string(49, ' ')},
      {"the DOS name itself", "PLAIN.TXT", false, std::string(49, ' ')},
      {"a directory's alias", "Annual Reports 2026", true, centred_ascii("Annual Reports 2026")},
  };
  const screenkit::ScreenSize sizes[] = {{80, 25}, {120, 40}, {200, 60}};
  for (const screenkit::ScreenSize size : sizes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.cols) + " x " +
                   std::to_string(size.rows));
      HostShelfHarness h;
      h.SetScreenSize(size);
      if (c.directory) {
        h.Dir(c.host);
        h.console.Key(kDown);  // the tree's highlight on the directory
      } else {
        h.File(c.host, "1234");
        h.console.Key(kRight);
      }
      h.console.Type("a").Type("c").Snap();
      h.Run();
      ASSERT_EQ(h.console.snaps().size(), 1u);
      const Screen& s = h.console.snaps()[0];
      // The dialog stands centred over the panes.
      const screenkit::ShelfKit::Origin o = LayoutFor(size).Middle();
      const int x = o.col, y = o.row;
      EXPECT_NE(s.RowText(12 + y).find("Change Attributes for  > "), std::string::npos);
      EXPECT_EQ(s.ShownText(14 + y, 16 + x, 64 + x), c.row14);
      EXPECT_EQ(s.RowText(14 + y, 15 + x, 15 + x), "\xBA");
      EXPECT_EQ(s.RowText(14 + y, 65 + x, 65 + x), "\xBA");
      for (int col = 16 + x; col <= 64 + x; ++col)
        EXPECT_EQ(s.AttrAt(col, 14 + y), s.AttrAt(16 + x, 15 + y)) << col;
      EXPECT_EQ(s.RowText(15 + y, 16 + x, 64 + x), kLabels);
    }
  }
}

}  // namespace
}  // namespace shelfwise::testing
