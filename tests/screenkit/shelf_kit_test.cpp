#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenkit/core/headless_console.h"
#include "screenkit/shelf/kit.h"

namespace screenkit {
namespace {

// Sleeps for each tone's length on the shared clock, so playing a sound takes up fake time here as
// it does with the real speaker.
class RecordingSpeaker : public platform::Speaker {
 public:
  explicit RecordingSpeaker(platform::Clock& clock) : clock_(clock) {}
  void Play(std::span<const platform::Tone> tones) override {
    for (const auto& t : tones) {
      played.push_back(t);
      clock_.SleepMs(t.ms);
    }
  }
  std::vector<platform::Tone> played;

 private:
  platform::Clock& clock_;
};

struct KitFixture : ::testing::Test {
  // Declaration order matters: the console and the speaker are built on the clock, and the kit on
  // all three, so the clock must come first and is destroyed last.
  platform::FakeClock clock;
  HeadlessConsole console{clock};
  RecordingSpeaker speaker{clock};
  ShelfKit kit{console, clock, speaker};
};

TEST(KeyCodes, KeyWordsBecomeTheReaderCodes) {
  // A key word holds the scan code in its high byte and the character in its low byte. A character
  // is passed on as it is: 0x1E61 gives 'a'. With a low byte of 0, or 0xE0 as in 0x50E0, the code
  // is the scan code plus 128: 0x3B00 gives 59 + 128 = 187. From scan code 0x80 that sum would no
  // longer fit a byte, and the rows expect the scan code plus 6: 0x8C00 gives 140 + 6 = 146.
  struct Case {
    uint16_t word;
    int code;  // -1: skipped
  } cases[] = {
      {0x1C0D, 13},  {0x1C0A, 10},  {0x011B, 27},  {0x0F09, 9},   {0x0F00, 143}, {0x3B00, 187},
      {0x4400, 196}, {0x6900, 233}, {0x6A00, 234}, {0x4800, 200}, {0x50E0, 208}, {0x1000, 144},
      {0x3200, 178}, {0x7800, 248}, {0x7F00, 255}, {0x8000, 134}, {0x8100, 135}, {0x1E61, 'a'},
      {0x2E03, 3},   {0x0100, -1},  {0x1A00, -1},  {0x2700, -1},  {0x8D00, -1},  {0x8C00, 146},
      {0x5300, 211}, {0x4C00, 204},
  };
  for (const auto& c : cases) {
    auto code = KeyCodeOf(c.word);
    if (c.code < 0) {
      EXPECT_FALSE(code.has_value()) << std::hex << c.word;
    } else {
      ASSERT_TRUE(code.has_value()) << std::hex << c.word;
      EXPECT_EQ(*code, c.code) << std::hex << c.word;
    }
  }
}

TEST_F(KitFixture, WindowsRestoreWhatWasUnderThemAndASixthIsNotSaved) {
  kit.ClearArea(1, 1, 80, 25, 7, 1);
  const auto before = kit.screen().cells();
  for (int i = 0; i < 6; ++i) kit.OpenWindow(10 + i, 5 + i, 40 + i, 12 + i, 15, 4, 2);
  EXPECT_EQ(kit.WindowCount(), 5);
  EXPECT_EQ(kit.screen().Char(15, 10), 0xC9);  // the sixth window's corner
  kit.CloseWindowsTo(0);
  EXPECT_EQ(kit.WindowCount(), 0);
  EXPECT_EQ(kit.screen().Get(10, 5), before[4 * 80 + 9]);  // under the first only
  // With i = 5 the sixth window spans (15,10) to (45,17), while the fifth ends at (44,16). No
  // saved area covers this cell, so closing the five cannot clear it.
  EXPECT_EQ(kit.screen().Char(45, 17), 0xBC);              // the unsaved one stays
}

TEST_F(KitFixture, ShadowedWindowDrawsBlocksLeftAndBelowAndTakesThemBack) {
  kit.ClearArea(1, 1, 80, 25, 7, 1);
  const auto before = kit.screen().cells();
  // The shadow is the window's rectangle moved one column left and one row down: columns 14 to 64
  // and rows 12 to 19. Hence (65,19) and (14,11) stay blank, and closing has to restore the cells
  // outside the frame as well.
  kit.OpenWindow(15, 11, 65, 18, 15, 4, 7);
  EXPECT_EQ(kit.screen().Char(15, 11), 0xC9);
  EXPECT_EQ(kit.screen().Char(14, 12), 0xDB);
  EXPECT_EQ(kit.screen().Char(14, 19), 0xDB);
  EXPECT_EQ(kit.screen().Char(64, 19), 0xDB);
  EXPECT_EQ(kit.screen().Char(65, 19), ' ');
  EXPECT_EQ(kit.screen().Char(14, 11), ' ');
  kit.CloseWindow();
  EXPECT_EQ(kit.screen().cells(), before);
}

// A window opened at an origin on a larger screen: the design's places
// moved, the shadow with them, everything written meanwhile at the origin,
// and its close gives back the cells under it and the origin it opened over.
TEST_F(KitFixture, AWindowAtAnOriginDrawsThereAndGivesItsOriginBack) {
  kit.screen().Resize({120, 40});
  kit.ClearArea(1, 1, 120, 40, 7, 1);
  const auto before = kit.screen().cells();
  const ShelfKit::Origin centred{20, 7}, below{20, 15};
  kit.OpenWindowAt(centred, 15, 11, 65, 18, 15, 4, 7);
  EXPECT_EQ(kit.origin(), centred);
  EXPECT_EQ(kit.screen().Char(35, 18), 0xC9);
  EXPECT_EQ(kit.screen().Char(85, 25), 0xBC);
  EXPECT_EQ(kit.screen().Char(34, 26), 0xDB);  // the shadow, left and below
  EXPECT_EQ(kit.screen().Char(84, 26), 0xDB);
  EXPECT_EQ(kit.screen().Char(15, 11), ' ');  // nothing at the design's place
  kit.PutText(16, 14, 15, 4, "figures");
  EXPECT_EQ(kit.screen().RowText(21, 36, 42), "figures");
  {
    // A scope of another origin inside it, such as the prompt line's.
    const ScopedOrigin at(kit, below);
    kit.PutCentred(23, 15, 0, "ab");
    EXPECT_EQ(kit.screen().RowText(38, 59, 60), "ab");
  }
  EXPECT_EQ(kit.origin(), centred);
  kit.CloseWindow();
  EXPECT_EQ(kit.origin(), ShelfKit::Origin{});
  // The cells under the window and its shadow come back; the line written
  // below it stays.
  auto want = before;
  for (int col = 59; col <= 60; ++col)
    want[static_cast<size_t>(37 * 120 + col - 1)] = kit.screen().Get(col, 38);
  EXPECT_EQ(kit.screen().cells(), want);
}

// ClearRow at an origin that centres the design's columns clears those 80;
// at none, the whole row as ever.
TEST_F(KitFixture, ClearRowAtACentringOriginClearsTheDesignsColumns) {
  kit.screen().Resize({120, 40});
  kit.FillArea(1, 1, 120, 40, 0xB0, 7, 1);
  {
    const ScopedOrigin at(kit, {20, 15});
    kit.ClearRow(25, 15, 0);
  }
  EXPECT_EQ(kit.screen().RowText(40),
            std::string(20, '\xB0') + std::string(80, ' ') + std::string(20, '\xB0'));
  kit.ClearRow(39, 15, 0);
  EXPECT_EQ(kit.screen().RowText(39), std::string(120, ' '));
}

TEST_F(KitFixture, FrameStylesUseTheirLineCharacters) {
  struct Case {
    int style;
    uint8_t tl, h, v, br;
  } cases[] = {{1, 0xDA, 0xC4, 0xB3, 0xD9},
               {2, 0xC9, 0xCD, 0xBA, 0xBC},
               {3, 0xD6, 0xC4, 0xBA, 0xBD},
               {4, 0xD5, 0xCD, 0xB3, 0xBE}};
  for (const auto& c : cases) {
    kit.DrawFrame(1, 1, 5, 4, 14, 1, c.style);
    EXPECT_EQ(kit.screen().Char(1, 1), c.tl) << c.style;
    EXPECT_EQ(kit.screen().Char(3, 4), c.h) << c.style;
    EXPECT_EQ(kit.screen().Char(5, 2), c.v) << c.style;
    EXPECT_EQ(kit.screen().Char(5, 4), c.br) << c.style;
    // Background times 16 plus foreground: 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(kit.screen().AttrAt(1, 1), 0x1E);
  }
}

TEST_F(KitFixture, HotKeyTextColoursTheMarkedParts) {
  // Each caret switches between the two colour pairs and takes up no cell, so 11 characters fill 7
  // columns. F1 and H get 14 on 0; the dash and "elp", outside the marks, get 15 on 0.
  kit.PutHotKeyText(1, 25, 14, 0, 15, 0, "^F1^-^H^elp");
  EXPECT_EQ(kit.screen().RowText(25, 1, 7), "F1-Help");
  EXPECT_EQ(kit.screen().AttrAt(1, 25), 0x0E);
  EXPECT_EQ(kit.screen().AttrAt(3, 25), 0x0F);
  EXPECT_EQ(kit.screen().AttrAt(4, 25), 0x0E);
  EXPECT_EQ(kit.screen().AttrAt(5, 25), 0x0F);
}

TEST_F(KitFixture, PutCentredAndBetweenPlaceAsTheScreenCounts) {
  kit.PutCentred(6, 7, 0, "abcde");  // 40 - 5 div 2 = 38
  EXPECT_EQ(kit.screen().RowText(6, 38, 42), "abcde");
  // Half of the 44 spare columns is 22, and 16 + 22 = 38, the same column as above.
  kit.PutBetween(16, 64, 12, 7, 0, "Title");  // 49 wide, 44 left over
  EXPECT_EQ(kit.screen().RowText(12, 38, 42), "Title");
}

TEST_F(KitFixture, OptionBarMovesWithWrapAndEndsOnEnter) {
  kit.SetOptionBarColours(7, 1, 15, 0);
  // Left, left, right. The snapshot is queued before Enter, so it shows the bar while it is still
  // in use. Each underscore becomes a blank cell of its item, which puts " Maybe " in columns 15
  // to 21 and the separators in 9 and 14.
  console.Keys({0x4B00, 0x4B00, 0x4D00}).Snap().Key(0x1C0D);
  int position = 1;
  uint8_t k = kit.OptionBar(4, 3, "", "_Yes_ _No_ _Maybe_", position, true);
  EXPECT_EQ(k, 13);
  EXPECT_EQ(position, 3);  // 1 -> 3 (wrap) -> 2 -> 3
  EXPECT_EQ(kit.screen().RowText(3, 4, 18), " Yes   No   May");
  ASSERT_EQ(console.snaps().size(), 1u);
  EXPECT_EQ(console.snaps()[0].AttrAt(4, 3), 0x17);
  EXPECT_EQ(console.snaps()[0].AttrAt(15, 3), 0x0F);  // " Maybe " highlighted
  EXPECT_EQ(console.snaps()[0].AttrAt(14, 3), 0x17);  // the separator
}

TEST_F(KitFixture, ReadLineEditsAndEscKeepsTheOldText) {
  std::string text = "abc";
  // Home and Del leave "bc", x makes it "xbc", End and Backspace leave "xb", and yz completes it.
  // The result comes back in capitals, including the b that was there before.
  console.Keys({0x4700, 0x5300}).Type("x").Keys({0x4F00, 0x0E08}).Type("yz").Key(0x1C0D);
  EXPECT_EQ(kit.ReadLine(2, 23, 5, "Name: ", text, true), 13);
  EXPECT_EQ(text, "XBYZ");
  std::string kept = "keep";
  console.Type("zzz").Key(0x011B);
  EXPECT_EQ(kit.ReadLine(2, 23, 8, "Name: ", kept, false), 27);
  EXPECT_EQ(kept, "keep");
}

TEST_F(KitFixture, ReadLineNeverGrowsPastItsLength) {
  std::string text;
  console.Type("abcdefgh").Key(0x1C0D);
  kit.ReadLine(1, 1, 4, "", text, false);
  EXPECT_EQ(text, "abcd");
}

// A host text: a cell a character, CP437's glyph or '?', whole characters
// edited and counted, and the bytes given back as they were, a malformed
// byte included (one character of its own).
TEST_F(KitFixture, ReadHostLineEditsCharactersAndKeepsTheBytes) {
  const std::string cafe = "caf\xC3\xA9";
  const std::string moscow = "\xD0\x9C\xD0\xBE";  // two letters CP437 lacks
  std::string text = cafe + "\xFF" + moscow;
  console.Snap().Key(0x4B00).Key(0x0E08).Type("!x").Key(0x1C0D);  // Left, Backspace, "!x"
  EXPECT_EQ(kit.ReadHostLine(2, 23, 7, "> ", text), 13);
  ASSERT_EQ(console.snaps().size(), 1u);
  EXPECT_EQ(console.snaps()[0].RowText(23, 4, 11), "caf\x82??? ");  // 7 cells of 7 characters
  EXPECT_EQ(console.snaps()[0].cursor_col(), 10);
  EXPECT_EQ(text, cafe + "\xFF!" + "\xD0\xBE");  // "x" did not fit: 7 characters
  std::string kept = moscow;
  console.Key(0x0E08).Key(0x011B);
  EXPECT_EQ(kit.ReadHostLine(2, 23, 9, "> ", kept), 27);
  EXPECT_EQ(kept, moscow);
}

TEST_F(KitFixture, KeyHookMayChangeTheKeyAndIdleHookRunsWhileWaiting) {
  int idle_calls = 0;
  kit.SetIdleHook([&] { ++idle_calls; });
  kit.SetKeyHook([](uint8_t& k) {
    if (k == 'x') k = 0;
  });
  // The key is due only after 100 ms, which gives the idle hook time to run. The 0 put in by the
  // key hook is returned like any other code, not skipped.
  console.Wait(100).Type("x");
  EXPECT_EQ(kit.ReadKey(), 0);
  EXPECT_GE(idle_calls, 5);
}

TEST_F(KitFixture, KeyClickSoundsBeforeEveryKey) {
  kit.SetKeyClick(true);
  console.Type("a");
  kit.ReadKey();
  ASSERT_EQ(speaker.played.size(), 2u);
  EXPECT_EQ(speaker.played[0].hz, 1000);
  EXPECT_EQ(speaker.played[1].hz, 50);
  EXPECT_EQ(speaker.played[1].ms, 5);
}

TEST_F(KitFixture, MouseMovesOfMoreThanOneCellAndClicksAfterTheirPause) {
  // Moves are measured from a reference cell that shifts when a move is reported: row 13 to 15
  // gives 129, column 40 to 43 gives 131, and row 15 to 13 gives 128. The remaining two codes, 29
  // and 28, come from the buttons.
  console.Mouse(40, 13, 0)
      .Mouse(40, 14, 0)  // one row: nothing
      .Mouse(40, 15, 0)  // two rows from the reference: down
      .Mouse(43, 15, 0)  // right
      .Mouse(43, 13, 0)  // up
      .Mouse(43, 13, platform::kMouseLeft)
      .Mouse(43, 13, platform::kMouseLeft | platform::kMouseRight)
      .Mouse(43, 13, 0)
      .Wait(250)
      .Mouse(43, 13, platform::kMouseMiddle)
      .Wait(300)
      .Mouse(43, 13, 0);
  std::vector<int> codes;
  for (int i = 0; i < 5; ++i) codes.push_back(kit.ReadKey());
  EXPECT_EQ(codes, (std::vector<int>{129, 131, 128, 29, 28}));
  EXPECT_EQ(kit.middle_releases(), 1);
}

TEST_F(KitFixture, TimedMessageClosesAfterThreeSecondsOrAtAKey) {
  kit.ClearArea(1, 1, 80, 25, 7, 0);
  const auto before = kit.screen().cells();
  const int64_t start = clock.MonotonicMs();
  // The callback is queued ahead of the wait, so it sees the screen while the message is up. The
  // comparison after the call shows that the message has been taken away again.
  console.Call([](const Screen& s) { EXPECT_EQ(s.RowText(12, 32, 36), " Key "); }).Wait(3000);
  kit.TimedMessage(32, 12, 15, 4, " Key click ON ");
  EXPECT_EQ(clock.MonotonicMs() - start, 3000);
  EXPECT_EQ(kit.screen().cells(), before);

  const int64_t second = clock.MonotonicMs();
  console.Wait(500).Type("q");
  kit.TimedMessage(32, 12, 15, 4, " Sound OFF ");
  EXPECT_EQ(clock.MonotonicMs() - second, 500);
  EXPECT_EQ(kit.ReadKey(), 'q');  // the key that closed it stays to be read
}

TEST_F(KitFixture, FlushDropsTypedAheadKeysOnly) {
  console.Wait(10).Type("a").Wait(0).Type("b");
  clock.Advance(150);  // both keys were typed while the program was busy, for long
  kit.FlushKeyboard();
  console.Type("c");
  EXPECT_EQ(kit.ReadKey(), 'c');
}

// After a key, the flush drops only the keys that came while it was being
// handled, and only when that took longer than 0.1 s; keys that were already
// waiting when it was read stay, in their order.
TEST(KitFlush, KeepsWaitingKeysAndDropsOnlyWhatCameDuringASlowKey) {
  struct Case {
    bool b_with_a;    // b arrives together with a; c always comes 50 ms after a
    int handling_ms;  // a's handling, before the flush
    std::string read_after;
  } cases[] = {
      {true, 0, "bc"},  {true, 100, "bc"}, {true, 101, "b"},
      {true, 900, "b"}, {false, 80, "c"},  {false, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.b_with_a ? "a b together" : "a alone") + ", handled in " +
                 std::to_string(c.handling_ms) + " ms");
    platform::FakeClock clock;
    HeadlessConsole console{clock};
    RecordingSpeaker speaker{clock};
    ShelfKit kit{console, clock, speaker};
    if (c.b_with_a) {
      console.Burst({KeyWordFor('a'), KeyWordFor('b')});
    } else {
      console.Type("a");
    }
    console.Wait(50).Type("c");
    ASSERT_EQ(kit.ReadKey(), 'a');
    clock.Advance(c.handling_ms);
    kit.FlushKeyboard();
    std::string read;
    // No Esc is queued by the test; the loop relies on ReadKey giving Esc once the queued input
    // has run out.
    for (uint8_t k; (k = kit.ReadKey()) != key::kEsc;) read += static_cast<char>(k);
    EXPECT_EQ(read, c.read_after);
  }
}

}  // namespace
}  // namespace screenkit
