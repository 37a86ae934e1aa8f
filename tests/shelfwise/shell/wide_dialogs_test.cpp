// The file manager's prompts, messages and windows on terminals larger than
// 80 x 25: what the design draws on rows 21 to 25 (the prompt frame, the
// message box) moves down with the key line, its columns centred as the
// title box's; the windows over the panes (the information windows, the
// calendar) stand centred. Each is the design's, cell for cell, at its new
// place, and the main screen shows round it as it stood before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/host_dos.h"
#include "shelfwise/host_shelf_harness.h"
#include "shelfwise/state/layout.h"

namespace shelfwise::testing {
namespace {

using screenkit::Screen;
using screenkit::ScreenSize;
using Origin = screenkit::ShelfKit::Origin;

constexpr uint16_t kRight = 0x4D00, kEnter = 0x1C0D, kEsc = 0x011B, kAltF2 = 0x6900,
                   kAltF3 = 0x6A00, kF1 = 0x3B00, kF2 = 0x3C00, kF5 = 0x3F00, kCtrlC = 0x2E03,
                   kCtrlS = 0x1F13;
const std::vector<ScreenSize> kSizes = {{80, 25}, {120, 40}, {200, 60}};

std::string SizeName(ScreenSize size) {
  return std::to_string(size.cols) + " x " + std::to_string(size.rows);
}

// A disk of known figures, so that two runs show the same window and the
// same free-space line.
class FixedDiskDos : public platform::HostDos {
 public:
  using HostDos::HostDos;
  platform::DosError DiskFree(char, platform::DiskFigures& out) override {
    out = {1'000'000'000, 250'000'000, 300'000'000, 4096};
    return platform::DosError::kNone;
  }
};

// A disk that cannot tell its figures: the message box of a drive not ready.
class UnreadyDiskDos : public platform::HostDos {
 public:
  using HostDos::HostDos;
  platform::DosError DiskFree(char, platform::DiskFigures&) override {
    return platform::DosError::kGeneralFailure;
  }
};

// The snaps of one run on a drive C holding REPORT.TXT, the file pane
// focused: the main screen, then one after each step of the script. A
// script ends with the dialog closed: that snap is the main screen as it
// stands under the dialog (its option bar on the option the key chose).
template <typename DosType = platform::HostDos>
std::vector<Screen> SnapsAt(ScreenSize size,
                            const std::vector<std::function<void(HostShelfHarness&)>>& steps,
                            const std::vector<uint16_t>& lead = {kRight}) {
  HostShelfHarness h;
  h.SetScreenSize(size);
  h.File("REPORT.TXT", "quarterly");
  for (const uint16_t k : lead) h.Press({k});
  // Long enough for the file pane to follow the tree's highlight.
  h.console.Wait(1000).Snap();
  for (const auto& step : steps) {
    step(h);
    h.console.Wait(300).Snap();
  }
  h.Make<DosType>();
  h.Run();
  const std::vector<Screen>& snaps = h.console.snaps();
  EXPECT_EQ(snaps.size(), steps.size() + 1);
  std::vector<Screen> out(snaps.begin(), snaps.end());
  out.resize(steps.size() + 1, Screen(size));
  return out;
}

std::function<void(HostShelfHarness&)> Keys(std::vector<uint16_t> keys) {
  return [keys](HostShelfHarness& h) { h.Press(keys); };
}

// The cells of the design's screen a dialog covers, in its places.
using Covers = std::function<bool(int col, int row)>;
Covers Rect(int x1, int y1, int x2, int y2) {
  return [=](int col, int row) { return col >= x1 && col <= x2 && row >= y1 && row <= y2; };
}

// Every row of `wide`, whole: the cells the dialog covers (moved by `o`)
// are those of the design's screen `ref` there, every other cell the main
// screen's as it stands once the dialog is closed. The date and time line is left out where the
// main screen shows it, its clock running on.
void ExpectDialogAt(const Screen& wide, const Screen& before, const Screen& ref, Origin o,
                    const Covers& covers) {
  ASSERT_EQ(wide.size(), before.size());
  for (int row = 1; row <= wide.rows(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int r = row - o.row;
    std::string want;
    bool any = false;
    for (int col = 1; col <= wide.cols(); ++col) {
      const int c = col - o.col;
      const bool in_dialog = r >= 1 && r <= Screen::kRows && covers(c, r);
      any = any || in_dialog;
      want += static_cast<char>(in_dialog ? ref.Char(c, r) : before.Char(col, row));
    }
    if (!any && row == 6) continue;
    EXPECT_EQ(wide.RowText(row), want);
    for (int col = 1; col <= wide.cols(); ++col) {
      const int c = col - o.col;
      const bool in_dialog = r >= 1 && r <= Screen::kRows && covers(c, r);
      ASSERT_EQ(wide.AttrAt(col, row), in_dialog ? ref.AttrAt(c, r) : before.AttrAt(col, row))
          << "column " << col;
    }
  }
}

// What the design draws on rows 21 to 25, all 80 columns of them.
const Covers kBottomRows = Rect(1, 21, 80, 25);

// The screen under a prompt frame at `o` on a wider screen: the rows of the
// frame are the background pattern from edge to edge, so that no part of a
// line of the main screen shows beside the frame.
Screen WithPatternBand(Screen screen, Origin o) {
  const screenkit::Cell pattern{kBackgroundPattern,
                                screenkit::Attr(kDefaultColours[0], kDefaultColours[5])};
  screen.Fill(1, 21 + o.row, screen.cols(), 25 + o.row, pattern);
  return screen;
}

// Copy's first question, the destination drive, in the prompt frame: on the
// last five rows, under the panes that took the rows between.
TEST(WideDialogs, TheCopyPromptStandsOnTheBottomRows) {
  const Screen ref = SnapsAt<FixedDiskDos>(kSizes[0], {Keys({'c'}), Keys({kEsc})}).at(1);
  ASSERT_EQ(ref.RowText(21, 25, 54), " Select The Destination Drive ");
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    const std::vector<Screen> s = SnapsAt<FixedDiskDos>(size, {Keys({'c'}), Keys({kEsc})});
    const Origin o = LayoutFor(size).Bottom();
    ExpectDialogAt(s[1], WithPatternBand(s[2], o), ref, o, kBottomRows);
  }
}

// The message box of a drive that cannot tell its figures covers the
// prompt frame it was asked from, on the same rows.
TEST(WideDialogs, TheMessageBoxStandsOnTheBottomRows) {
  const Screen ref = SnapsAt<UnreadyDiskDos>(kSizes[0], {Keys({'s', kEnter}), Keys({kEsc})}).at(1);
  ASSERT_TRUE(ShowsError(ref));
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    const std::vector<Screen> s =
        SnapsAt<UnreadyDiskDos>(size, {Keys({'s', kEnter}), Keys({kEsc})});
    const Origin o = LayoutFor(size).Bottom();
    ExpectDialogAt(s[1], WithPatternBand(s[2], o), ref, o, kBottomRows);
  }
}

// The disk-space window, its shadow and its "Press any key" line stand
// centred over the panes.
TEST(WideDialogs, TheDiskSpaceWindowStandsCentred) {
  const Covers window = [](int col, int row) {
    return Rect(15, 11, 65, 18)(col, row) || Rect(14, 12, 14, 19)(col, row) ||
           Rect(14, 19, 64, 19)(col, row);
  };
  const Screen ref = SnapsAt<FixedDiskDos>(kSizes[0], {Keys({'s', kEnter}), Keys({kEsc})}).at(1);
  ASSERT_NE(ref.RowText(12, 16, 64).find("Drive  \"C\"  Disk Space"), std::string::npos);
  ASSERT_EQ(ref.RowText(14, 28, 52), "1,000,000,000 Bytes Total");
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    const std::vector<Screen> s = SnapsAt<FixedDiskDos>(size, {Keys({'s', kEnter}), Keys({kEsc})});
    ExpectDialogAt(s[1], s[2], ref, LayoutFor(size).Middle(), window);
  }
}

// The calendar, the design's whole screen, stands centred; a click on its
// key line's "Space-Toggle Months" where that now stands toggles the months.
TEST(WideDialogs, TheCalendarStandsCentredAndTakesClicksWhereItStands) {
  constexpr int kToggleCol = 61;  // the item's first column on the key line
  auto click_toggle = [](Origin o) {
    return [o](HostShelfHarness& h) {
      h.console.Mouse(kToggleCol + o.col, 25 + o.row, platform::kMouseLeft)
          .Mouse(kToggleCol + o.col, 25 + o.row, 0)
          .Wait(300);
    };
  };
  const std::vector<Screen> ref =
      SnapsAt<FixedDiskDos>(kSizes[0], {Keys({kAltF2}), click_toggle({}), Keys({kEsc})});
  ASSERT_EQ(ref[1].RowText(25, kToggleCol, kToggleCol + 18), "Space-Toggle Months");
  ASSERT_NE(ref[1].RowText(4, 4, 25), ref[2].RowText(4, 4, 25)) << "the click toggles";
  for (ScreenSize size : kSizes) {
    SCOPED_TRACE(SizeName(size));
    const Origin o = LayoutFor(size).Middle();
    const std::vector<Screen> s =
        SnapsAt<FixedDiskDos>(size, {Keys({kAltF2}), click_toggle(o), Keys({kEsc})});
    {
      SCOPED_TRACE("opened");
      ExpectDialogAt(s[1], s[3], ref[1], o, Rect(1, 1, 80, 25));
    }
    {
      SCOPED_TRACE("clicked");
      ExpectDialogAt(s[2], s[3], ref[2], o, Rect(1, 1, 80, 25));
    }
  }
}

// Every prompt of the option bar and the keys, and the windows over the
// panes, each the design's at its place: the prompts on the bottom rows,
// the windows centred, the parts of one that the design puts on rows 23
// and 25 (the help's and the calculator's key lines) on the bottom rows.
TEST(WideDialogs, EveryPromptAndWindowStandsAtItsPlace) {
  // The tree pane at the screen's own places (the chooser of Copy and Move
  // draws in it), or an origin.
  enum class At { kTreePane, kBottom, kMiddle };
  struct Part {
    At at;
    Covers covers;
    bool frame = false;  // the prompt frame, on the pattern from edge to edge
  };
  const Part prompt{At::kBottom, kBottomRows, true};
  const Covers info_window = [](int col, int row) {
    return Rect(15, 11, 65, 18)(col, row) || Rect(14, 12, 14, 19)(col, row) ||
           Rect(14, 19, 64, 19)(col, row);
  };
  struct Case {
    const char* what;
    std::vector<uint16_t> lead;  // to the main screen the keys start from
    std::vector<uint16_t> keys;
    std::string shows;  // on the design's screen, to tell the case opened
    std::vector<Part> parts;
  };
  const std::vector<Case> cases = {
      {"Delete", {kRight}, {'d'}, "Delete Files", {prompt}},
      {"Rename", {kRight}, {'r'}, "Rename File", {prompt}},
      // The destination is highlighted in the tree, which stays where it is.
      {"Move", {kRight}, {'m'}, "Move Files", {prompt, {At::kTreePane, {}}}},
      {"New", {kRight}, {'n'}, "New File", {prompt}},
      {"the file filter", {kRight}, {'f'}, "Enter new filespec", {prompt}},
      {"the print chooser", {kRight}, {'p'}, "Print Utility", {prompt}},
      {"the DOS command", {kRight}, {'o'}, "DOS Command", {prompt}},
      {"the tag menu", {kRight}, {'t'}, "Tag Files", {prompt}},
      {"the sort menu", {kRight}, {kF5}, "Change File Sort Order", {prompt}},
      {"Locate", {kRight}, {kF2}, "Locate", {prompt}},
      {"the tree's quick search", {}, {'l'}, "Directory Search", {prompt}},
      {"the attributes chooser", {kRight}, {'a'}, "File Attributes", {prompt}},
      {"the attributes dialog",
       {kRight},
       {'a', 'c'},
       "Change Attributes for",
       {{At::kMiddle, info_window}}},
      {"the directory information",
       {},
       {'t'},
       "Directory Information",
       {{At::kMiddle, info_window}}},
      {"the key click message",
       {kRight},
       {kCtrlC},
       "Key click  ON",
       {{At::kMiddle, Rect(31, 11, 56, 13)}}},
      {"the sound message",
       {kRight},
       {kCtrlS},
       "Sound  OFF",
       {{At::kMiddle, Rect(26, 11, 51, 13)}}},
      {"the help",
       {kRight},
       {kF1},
       "S W - H E L P",
       {{At::kMiddle, Rect(3, 8, 79, 22)},
        {At::kBottom, Rect(2, 23, 31, 23)},
        {At::kBottom, Rect(33, 23, 70, 23)}}},
      {"the calculator",
       {kRight},
       {kAltF3},
       "T A L L Y P A D",
       {{At::kMiddle, Rect(3, 8, 79, 22)},
        {At::kBottom, Rect(3, 23, 70, 23)},
        {At::kBottom, Rect(1, 25, 80, 25)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto steps =
        std::vector<std::function<void(HostShelfHarness&)>>{Keys(c.keys), Keys({kEsc})};
    const Screen ref = SnapsAt<FixedDiskDos>(kSizes[0], steps, c.lead).at(1);
    if (!ScreenShows(ref, c.shows)) {
      ADD_FAILURE() << "not opened: " << ref.RowText(21) << "\n" << ref.RowText(23);
      continue;
    }
    for (ScreenSize size : {kSizes[1], kSizes[2]}) {
      SCOPED_TRACE(SizeName(size));
      const ShelfLayout l = LayoutFor(size);
      const std::vector<Screen> s = SnapsAt<FixedDiskDos>(size, steps, c.lead);
      // Each part at its origin, the rest of the screen as it was.
      Screen want = s[2];
      for (const Part& part : c.parts) {
        if (part.at == At::kTreePane) {
          // Its rows of the design's screen as there; the frame line it
          // draws on down the longer pane.
          for (int row = 9; row < l.PaneBottom(); ++row) {
            for (int col = 3; col <= 32; ++col) {
              if (row <= 20) want.Put(col, row, ref.Get(col, row));
            }
            if (row > 20) want.Put(3, row, s[1].Get(3, row));
          }
          EXPECT_EQ(s[1].Char(3, l.PaneBottom() - 1), 0xBA) << "the chooser's frame line";
          continue;
        }
        const Origin o = part.at == At::kBottom   ? l.Bottom()
                         : part.at == At::kMiddle ? l.Middle()
                                                  : Origin{};
        if (part.frame) want = WithPatternBand(want, o);
        for (int row = 1; row <= Screen::kRows; ++row) {
          for (int col = 1; col <= Screen::kCols; ++col) {
            if (part.covers(col, row)) want.Put(col + o.col, row + o.row, ref.Get(col, row));
          }
        }
      }
      for (int row = 1; row <= size.rows; ++row) {
        if (row == 6) continue;  // the clock runs on
        EXPECT_EQ(s[1].RowText(row), want.RowText(row)) << "row " << row;
        for (int col = 1; col <= size.cols; ++col) {
          ASSERT_EQ(s[1].AttrAt(col, row), want.AttrAt(col, row)) << col << ", " << row;
        }
      }
    }
  }
}

// The calculator's clicks follow its parts: a button where the keypad
// stands now, "Esc-Quit" where the title line stands now; a click where a
// part stood on the design's screen is no button.
TEST(WideDialogs, TheCalculatorTakesClicksWhereItsPartsStand) {
  auto click = [](int col, int row) {
    return [col, row](HostShelfHarness& h) {
      h.console.Mouse(col, row, platform::kMouseLeft).Mouse(col, row, 0).Wait(300);
    };
  };
  constexpr int kSevenCol = 12, kSevenRow = 15;  // the middle of " 7 "
  for (ScreenSize size : {kSizes[1], kSizes[2]}) {
    SCOPED_TRACE(SizeName(size));
    const ShelfLayout l = LayoutFor(size);
    const Origin pad = l.Middle(), title = l.Bottom();
    const std::vector<Screen> s =
        SnapsAt<FixedDiskDos>(size, {Keys({kAltF3}), click(kSevenCol, kSevenRow),
                                     click(kSevenCol + pad.col, kSevenRow + pad.row),
                                     click(5 + title.col, 25 + title.row)});
    ASSERT_NE(s[1].RowText(size.rows).find("T A L L Y P A D"), std::string::npos);
    EXPECT_EQ(s[1].RowText(size.rows, 2 + title.col, 9 + title.col), "Esc-Quit");
    // The display: nothing after the click beside the keypad, 7 after the one on it.
    const auto display = [&](const Screen& at) {
      return at.RowText(10 + pad.row, 8 + pad.col, 28 + pad.col);
    };
    EXPECT_EQ(display(s[2]), display(s[1]));
    EXPECT_NE(display(s[3]).find('7'), std::string::npos) << display(s[3]);
    EXPECT_EQ(display(s[1]).find('7'), std::string::npos) << display(s[1]);
    // Esc-Quit closed it: the main screen again.
    EXPECT_EQ(s[4].RowText(size.rows).find("T A L L Y P A D"), std::string::npos);
    EXPECT_NE(s[4].RowText(size.rows).find("F1-Help"), std::string::npos);
  }
}

}  // namespace
}  // namespace shelfwise::testing
