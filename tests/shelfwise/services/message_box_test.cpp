// The message box, the prompt frame and the information window on the
// headless screen: exact rows, attributes, the sound and the screen given back.
#include <gtest/gtest.h>

#include <string>

#include "shelfwise/services/services.h"
#include "shelfwise/services_fixture.h"

namespace shelfwise::fakes {
namespace {

using screenkit::Attr;
using screenkit::Screen;

constexpr uint16_t kEnter = 0x1C0D;
constexpr uint8_t kPopUp = Attr(15, 4);  // colour 2 on colour 7
constexpr uint8_t kHint = Attr(15, 0);
constexpr uint8_t kHot = Attr(14, 0);

// The columns of row `row` from `col` on, as text, must read `text`, each in `attr`.
void ExpectText(const Screen& s, int col, int row, const std::string& text, uint8_t attr) {
  EXPECT_EQ(s.RowText(row, col, col + static_cast<int>(text.size()) - 1), text)
      << "row " << row << " col " << col;
  for (int c = col; c < col + static_cast<int>(text.size()); ++c) {
    EXPECT_EQ(s.AttrAt(c, row), attr) << "row " << row << " col " << c;
  }
}

class MessageBox : public ServicesFixture {
 protected:
  void SetUp() override {
    kit.FillArea(1, 1, 80, 25, 0xB0, 3, 1);  // a background the box must give back
    kit.PutText(1, 25, 14, 1, "key line under the box");
    before_ = kit.screen().cells();
  }
  const Screen& Shown() const { return console.snaps().at(0); }

  screenkit::Screen::Cells before_;
};

TEST_F(MessageBox, ShowsTheErrorAndGivesTheScreenBack) {
  state.PendingIoResult = platform::DosError::kInvalidDrive;
  console.Snap().Key(kEnter);
  ShowError(state, "\"A\"", MessageCode(152));

  ASSERT_EQ(console.snaps().size(), 1u);
  const Screen& s = Shown();
  const std::string message = "\"A\" Drive not ready";
  ExpectText(s, 37, 21, " ERROR ", kPopUp);
  ExpectText(s, 31, 23, message, kPopUp);  // 19 characters from column 31
  // The double frame over rows 21 to 24, blanks inside.
  EXPECT_EQ(s.Char(1, 21), 0xC9);
  EXPECT_EQ(s.Char(80, 21), 0xBB);
  EXPECT_EQ(s.Char(1, 24), 0xC8);
  EXPECT_EQ(s.Char(80, 24), 0xBC);
  EXPECT_EQ(s.Char(2, 21), 0xCD);
  EXPECT_EQ(s.Char(1, 22), 0xBA);
  ExpectText(s, 2, 22, std::string(78, ' '), kPopUp);
  // Row 25: the prompt in white on black, the rest black.
  ExpectText(s, 28, 25, "Press any key to continue", kHint);
  ExpectText(s, 1, 25, std::string(27, ' '), Attr(0, 0));
  ExpectText(s, 53, 25, std::string(28, ' '), Attr(0, 0));

  ASSERT_EQ(speaker.played.size(), 2u);
  EXPECT_EQ(speaker.played[0].hz, 800);
  EXPECT_EQ(speaker.played[0].ms, 150);
  EXPECT_EQ(speaker.played[1].hz, 600);
  EXPECT_EQ(speaker.played[1].ms, 100);

  EXPECT_TRUE(console.script_done());  // the key was taken
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(kit.screen().cells(), before_);
  EXPECT_EQ(state.PendingIoResult, platform::DosError::kNone);
}

TEST_F(MessageBox, WithSoundOffNothingPlaysAndNoTimePasses) {
  state.SoundOn = false;
  const int64_t start = clock.MonotonicMs();
  console.Key(kEnter);
  ShowError(state, "X.TXT", MessageCode(2));
  EXPECT_EQ(speaker.sounds, 0);
  EXPECT_EQ(clock.MonotonicMs(), start);
  EXPECT_TRUE(console.script_done());
}

TEST_F(MessageBox, TheDismissingKeyNeverReachesTheKeyHook) {
  int hooked = 0;
  kit.SetKeyHook([&](uint8_t&) { ++hooked; });
  console.Key(0x011B);  // Esc would end the program if the dispatch saw it
  ShowError(state, "X.TXT", MessageCode(2));
  EXPECT_EQ(hooked, 0);
  ASSERT_TRUE(kit.key_hook());
  console.Key(kEnter);
  kit.ReadKey();
  EXPECT_EQ(hooked, 1);
}

TEST_F(MessageBox, CodesZeroAndTwoFiftyFiveShowNothing) {
  for (int code : {0, 255}) {
    state.PendingIoResult = platform::DosError::kAccessDenied;
    console.Key(kEnter);
    ShowError(state, "anything", MessageCode(code));
    EXPECT_EQ(state.PendingIoResult, platform::DosError::kNone) << code;
    EXPECT_FALSE(console.script_done()) << code;  // no key was read
    EXPECT_EQ(speaker.sounds, 0) << code;
    EXPECT_EQ(kit.screen().cells(), before_) << code;
  }
}

// A caller without a name for what was refused: the directory being worked
// in stands there, never an empty name.
TEST_F(MessageBox, TheAccessMessageAlwaysNamesSomething) {
  struct Case {
    const char* current;
    const char* subject;
    const char* message;
  } cases[] = {
      {"C:\\DOCS\\", "", "File access to C:\\DOCS denied"},
      {"C:\\", "", "File access to C:\\ denied"},
      {"C:\\DOCS\\", "A.TXT", "File access to A.TXT denied"},
  };
  for (const Case& c : cases) {
    state.CurrentPath = c.current;
    console.Snap().Key(kEnter);
    ShowError(state, c.subject, MessageCode(5));
    const Screen& s = console.snaps().back();
    EXPECT_NE(s.RowText(23).find(std::string(" ") + c.message + " "), std::string::npos)
        << s.RowText(23);
  }
}

TEST_F(MessageBox, AFullLineKeepsItsFirstCharacter) {
  const std::string subject = "A" + std::string(78, 'n') + "Z";
  console.Snap().Key(kEnter);
  ShowError(state, subject, MessageCode(-1));
  EXPECT_EQ(Shown().RowText(23), subject);
}

TEST_F(MessageBox, PromptFrameOnItsOwn) {
  OpenPromptFrame(state, "Copy");
  const Screen& s = kit.screen();
  EXPECT_EQ(kit.WindowCount(), 1);
  ExpectText(s, 37, 21, " Copy ", kPopUp);
  EXPECT_EQ(s.Char(1, 21), 0xC9);
  EXPECT_EQ(s.Char(80, 24), 0xBC);
  ExpectText(s, 2, 23, std::string(78, ' '), kPopUp);
  // Row 25: the key hints, hot keys in yellow, the rest white on black.
  ExpectText(s, 1, 25, "  ", kHint);
  ExpectText(s, 3, 25, "Esc", kHot);
  ExpectText(s, 6, 25, "-Quit", kHint);
  ExpectText(s, 65, 25, "Enter", kHot);
  ExpectText(s, 70, 25, "-Accept", kHint);
  ExpectText(s, 77, 25, "    ", kHint);
  kit.CloseWindow();
  EXPECT_EQ(kit.screen().cells(), before_);
}

TEST_F(MessageBox, PromptFrameOverAnOpenWindowOnlyRedrawsTheBox) {
  kit.OpenWindow(10, 5, 70, 15, 15, 1, 2);
  const auto row25 = kit.screen().RowText(25);
  OpenPromptFrame(state, "");
  const Screen& s = kit.screen();
  EXPECT_EQ(kit.WindowCount(), 1);  // nothing saved
  EXPECT_EQ(s.RowText(25), row25);
  EXPECT_EQ(s.AttrAt(3, 25), Attr(14, 1));
  // No title: the top border runs through.
  EXPECT_EQ(s.RowText(21, 2, 79), std::string(78, '\xCD'));
  EXPECT_EQ(s.AttrAt(40, 21), kPopUp);
}

TEST_F(MessageBox, InformationWindow) {
  OpenInfoWindow(state, "Disk Space");
  const Screen& s = kit.screen();
  EXPECT_EQ(kit.WindowCount(), 1);
  EXPECT_EQ(s.Char(15, 11), 0xC9);
  EXPECT_EQ(s.Char(65, 18), 0xBC);
  EXPECT_EQ(s.AttrAt(15, 11), kPopUp);
  ExpectText(s, 35, 12, "Disk Space", kPopUp);  // 16 + (49 - 10) / 2
  std::string separator = "\xCC" + std::string(49, '\xCD') + "\xB9";
  ExpectText(s, 15, 13, separator, kPopUp);

  console.Snap().Key(kEnter);
  WaitAnyKey(state, 19);
  ExpectText(Shown(), 28, 19, "Press any key to continue", kHint);
  kit.CloseWindow();
  Screen back;
  back.SetCells(before_);
  for (int row = 11; row <= 18; ++row) {
    EXPECT_EQ(kit.screen().RowText(row), back.RowText(row)) << row;
  }
}

TEST_F(MessageBox, InformationWindowTitleStaysInsideTheFrame) {
  OpenInfoWindow(state, std::string(60, 'T'));
  const Screen& s = kit.screen();
  EXPECT_EQ(s.RowText(12, 16, 64), std::string(49, 'T'));
  EXPECT_EQ(s.Char(65, 12), 0xBA);
}

}  // namespace
}  // namespace shelfwise::fakes
