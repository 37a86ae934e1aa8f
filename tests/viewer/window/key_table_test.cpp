// The browser's key table as the command processor reads it.
#include "viewer/window/key_table.h"

#include <gtest/gtest.h>

#include <vector>

#include "screenkit/viewer/command_processor.h"
#include "screenkit/viewer/commands.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

namespace keys = testing::keys;

// Feeds the words one at a time and returns the command only if Feed reports completion on the
// last word and on none before it. For Ctrl+K b that means false for the first word, then true for
// the second. An empty list feeds nothing and gives 0. After a sequence that did not complete, the
// processor may still be waiting for more words.
uint16_t CommandOf(screenkit::CommandProcessor& processor, const std::vector<uint16_t>& words) {
  uint16_t command = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const bool done = processor.Feed(words[i], command);
    if (done != (i + 1 == words.size())) return 0xFFFF;  // ended too early or not at all
  }
  return command;
}

// Pins the table's exact length in words, its closing 0 and the number of entries the processor
// counts in it, so adding or removing a key means updating these numbers.
TEST(KeyTable, HoldsTheShippedEntries) {
  const auto table = BrowserKeyTable();
  EXPECT_EQ(table.size(), 230u);
  EXPECT_EQ(table.back(), 0);
  screenkit::CommandProcessor processor(table);
  EXPECT_EQ(processor.entry_count(), 61);
}

TEST(KeyTable, SequencesGiveTheirCommands) {
  struct Case {
    const char* what;
    std::vector<uint16_t> words;
    uint16_t command;
  };
  // Each word carries the scan code in its high byte and the character in its low byte: 0x3062 is
  // scan code 30h with 'b', 0x3002 the same key with Ctrl. Marker commands are numbered
  // consecutively, so digit 3 expects CmdSetMarker + 3. A sequence without an entry must still
  // complete on its last word, giving kCmdChar; F after Ctrl+K must not fall back to CmdFollow.
  const std::vector<Case> cases = {
      {"Ctrl+K b", {keys::kCtrlK, 0x3062}, CmdBlockBegin},
      {"Ctrl+K Ctrl+B", {keys::kCtrlK, 0x3002}, CmdBlockBegin},
      {"Ctrl+K 0", {keys::kCtrlK, 0x0B30}, CmdSetMarker},
      {"Ctrl+K 3", {keys::kCtrlK, 0x0433}, CmdSetMarker + 3},
      {"Ctrl+K X", {keys::kCtrlK, 0x2D78}, screenkit::kCmdChar},
      {"Ctrl+K 4 (no key for marker 4)", {keys::kCtrlK, 0x0534}, screenkit::kCmdChar},
      {"Ctrl+Q f", {keys::kCtrlQ, 0x2166}, CmdSearch},
      {"Ctrl+Q 2", {keys::kCtrlQ, 0x0332}, CmdGoMarker + 2},
      {"Ctrl+B k", {0x3002, 0x256B}, CmdBlockEndBottom},
      {"Ctrl+Enter L", {0x1C0A, 0x264C}, CmdGoLine},
      {"Ctrl+J l", {0x240A, 0x266C}, CmdGoLine},
      {"Backspace", {keys::kBackspace}, CmdHexMode},
      {"Ctrl+Break", {keys::kCtrlBreak}, CmdQuit},
      {"Esc", {keys::kEsc}, CmdQuit},
      {"F3", {keys::kF3}, CmdNewFile},
      {"Ctrl+L", {0x260C}, CmdSearchAgain},
      {"left button", {screenkit::kKeyMouseLeft}, CmdMouse},
      {"right button", {screenkit::kKeyMouseRight}, CmdQuit},
      {"both buttons", {screenkit::kKeyMouseBoth}, CmdHelp},
      {"Enter", {keys::kEnter}, screenkit::kCmdChar},
      {"a letter", {0x1E61}, screenkit::kCmdChar},
      {"Ctrl+Q u", {keys::kCtrlQ, 0x1675}, CmdUtf8},
      {"Ctrl+Q Ctrl+U", {keys::kCtrlQ, 0x1615}, CmdUtf8},
      {"F (follow)", {0x2146}, CmdFollow},
      {"f (follow)", {0x2166}, CmdFollow},
      {"Ctrl+K F (no entry)", {keys::kCtrlK, 0x2166}, screenkit::kCmdChar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh processor for each case keeps a prefix left pending by a failed one out of the next.
    screenkit::CommandProcessor processor(BrowserKeyTable());
    EXPECT_EQ(CommandOf(processor, c.words), c.command);
  }
}

// The browser's own processor counts 63 entries, the 61 of BrowserKeyTable() and two more.
TEST(KeyTable, TrackingEntriesWithAMouse) {
  testing::KitParts parts;
  FileBrowser browser(parts.kit);
  EXPECT_EQ(browser.processor().entry_count(), 63);
  EXPECT_LE(browser.processor().table().size(), screenkit::CommandProcessor::kTableRoom);
  // Both lookups share one processor, so the second also relies on the first having completed.
  EXPECT_EQ(CommandOf(browser.processor(), {screenkit::kKeyMouseTrackPress}), CmdMouseTrackPress);
  EXPECT_EQ(CommandOf(browser.processor(), {screenkit::kKeyMouseTrackMove}), CmdMouseTrackMove);
}

}  // namespace
}  // namespace lumapage
