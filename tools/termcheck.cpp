// TERMCHECK: shows what the terminal backend makes of this terminal. It
// draws every CP437 glyph and the 16 colours on the 16 backgrounds, and
// lists each event it decodes: key words, mouse reports, held modifiers,
// resizes. Esc twice in a row quits.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/command_line.h"
#include "platform/term/term_type.h"
#include "screenkit/core/screen.h"
#include "screenkit/core/terminal_console.h"

namespace {

using screenkit::Attr;
using screenkit::Screen;

// The log takes rows 17 to 23 (17 + 7 - 1), between the heading on row 16 and the status line on
// row 25. main also trims the log to kLogRows entries, so each kept line has a row.
constexpr int kLogFirstRow = 17;
constexpr int kLogRows = 7;

// Fills the string from the right, one nibble a step, so it has exactly `digits` characters: zeros
// pad on the left and higher digits are dropped. Hex(32, 2) gives "20".
std::string Hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    s[static_cast<size_t>(i)] = kDigits[value & 0xF];
  return s;
}

const char* ColourModeName(platform::ColourMode mode) {
  switch (mode) {
    case platform::ColourMode::kVga256:
      return "vga-256";
    case platform::ColourMode::kAnsi16:
      return "ansi-16";
    case platform::ColourMode::kAnsi8:
      return "ansi-8";
    case platform::ColourMode::kMono:
      return "mono";
  }
  return "?";
}

// A dash holds the place of a modifier that is up, so the order tells which is which: Alt alone
// gives "- alt - -". When `known` is false the other flags are not looked at.
std::string ShiftText(const platform::ShiftState& s) {
  if (!s.known) return "unknown";
  std::string t;
  t += s.ctrl ? "ctrl " : "- ";
  t += s.alt ? "alt " : "- ";
  t += s.shift ? "shift " : "- ";
  t += s.num_lock ? "num" : "-";
  return t;
}

// The text of a modifiers event comes from `shift`, not from the event, so the caller has to pass
// the state as it stands after the poll. A key word of 011Bh reads "key 011Bh".
std::string EventText(const platform::InputEvent& e, const platform::ShiftState& shift) {
  std::string t;
  switch (e.kind) {
    case platform::EventKind::kKey:
      t += "key ";
      t += Hex(e.key, 4);
      t += 'h';
      break;
    case platform::EventKind::kMouse:
      t += "mouse col ";
      t += std::to_string(e.col);
      t += " row ";
      t += std::to_string(e.row);
      t += " buttons ";
      t += std::to_string(e.buttons);
      t += " wheel ";
      t += std::to_string(e.wheel);
      break;
    case platform::EventKind::kModifiers:
      t += "modifiers ";
      t += ShiftText(shift);
      break;
    case platform::EventKind::kResize:
      t += "resize";
      break;
  }
  return t;
}

// Draws the part that stays. main calls it once and then repaints only rows 17 to 23 and row 25,
// so nothing fixed may be put there.
void DrawPattern(Screen& screen, const screenkit::TerminalConsole& console) {
  screen.SetBlink(false);  // bit 7: bright backgrounds
  screen.Clear(0x07);
  screen.Fill(1, 1, Screen::kCols, 1, screenkit::Cell{' ', Attr(15, 1)});
  screen.PutString(2, 1, "TERMCHECK - the terminal as the programs see it.   Esc twice quits.",
                   Attr(15, 1));
  // Eight rows of 32 codes: row 7 is labelled E0h (7 * 32 = 224) and ends with code 255. Glyphs
  // stand two columns apart, from column 8 to 8 + 31 * 2 = 70.
  for (int r = 0; r < 8; ++r) {
    std::string label = Hex(static_cast<unsigned>(r * 32), 2);
    label += 'h';
    screen.PutString(2, 3 + r, label, Attr(8, 0));
    for (int i = 0; i < 32; ++i) {
      screen.PutChar(8 + i * 2, 3 + r, static_cast<uint8_t>(r * 32 + i), Attr(15, 0));
    }
  }
  screen.PutString(2, 12, "fg", Attr(7, 0));
  screen.PutString(2, 13, "bg", Attr(7, 0));
  // A sample is four characters, as wide as the step between columns, so neighbouring colours
  // touch without overlapping. Colour 15 takes columns 68 to 71.
  for (int c = 0; c < 16; ++c) {
    std::string sample = " ";
    sample += Hex(static_cast<unsigned>(c), 1);
    sample += "  ";
    screen.PutString(8 + c * 4, 12, sample, Attr(c, 0));
    // Black digits on each background except black itself, where they would vanish; there the
    // digit is white.
    screen.PutString(8 + c * 4, 13, sample, Attr(c == 0 ? 15 : 0, c));
  }
  std::string facts = "colours ";
  facts += ColourModeName(console.colour_mode());
  facts += "   mouse ";
  facts += console.HasMouse() ? "yes" : "no";
  facts += "   kitty keys ";
  facts += console.kitty_keyboard() ? "yes" : "no";
  // The database entry whose keys are read first.
  const char* entry = platform::DatabaseTermType(std::getenv("TERM"));
  facts += "   keys of ";
  // Adding a null pointer to a std::string is undefined, so a missing entry is shown as a dash.
  facts += entry != nullptr ? entry : "-";
  screen.PutString(2, 14, facts, Attr(7, 0));
  screen.PutString(2, 16, "Events, newest last:", Attr(14, 0));
  screen.ShowCursor(false);
}

}  // namespace

int main(int argc, char** argv) {
  // Installed as shelfwise-keys.
  constexpr platform::Usage kUsage{
      .program = "shelfwise-keys",
      .description =
          "Shows what SHELFWISE and LUMAPAGE make of this terminal: every character,\n"
          "the colours, and each key, mouse report and held modifier decoded. A key\n"
          "that does not show as the key pressed is one to report, with TERM and the\n"
          "terminal program. Esc twice in a row quits.\n",
  };
  // A value here ends the program with that exit status before the terminal is opened, so the
  // answer goes to the ordinary output streams.
  if (auto done = platform::AnswerCommandLine(platform::ParseCommandLine(argc, argv), kUsage,
                                              stdout, stderr)) {
    return *done;
  }
  int error = 0;
  auto console = screenkit::OpenTerminalConsole(error);
  if (!console) {
    std::fprintf(stderr, "termcheck: %s\n",
                 std::string(screenkit::TerminalErrorText(error)).c_str());
    return 1;
  }
  Screen screen;
  DrawPattern(screen, *console);
  std::deque<std::string> log;
  int count = 0;
  int escapes = 0;
  // Each round paints and presents first and polls last, so an event shows up on the round after
  // the one that read it.
  for (;;) {
    screen.Fill(1, 25, Screen::kCols, 25, screenkit::Cell{' ', Attr(0, 7)});
    std::string held = "held: ";
    held += ShiftText(console->Shift());
    screen.PutString(2, 25, held, Attr(0, 7));
    for (int i = 0; i < kLogRows; ++i) {
      // The row is blanked first so that a shorter line leaves no tail of a longer one when the
      // log scrolls.
      screen.Fill(1, kLogFirstRow + i, Screen::kCols, kLogFirstRow + i, screenkit::Cell{' ', 0x07});
      if (i < static_cast<int>(log.size()))
        screen.PutString(4, kLogFirstRow + i, log[static_cast<size_t>(i)], 0x0F);
    }
    console->Present(screen);
    platform::InputEvent event;
    // A poll without an event still starts a new round, which refreshes the held modifiers on row
    // 25.
    if (!console->Poll(event, 1000)) continue;
    std::string line = "#";
    line += std::to_string(++count);
    line += ' ';
    line += EventText(event, console->Shift());
    log.push_back(line);
    if (log.size() > kLogRows) log.pop_front();
    if (event.kind == platform::EventKind::kKey) {
      // 011Bh is the BIOS key word of Esc, scan code 01h and character 1Bh. Another key resets the
      // count, but mouse, resize and modifier events do not come here, so Esc, a mouse move and
      // Esc still quits.
      escapes = event.key == 0x011B ? escapes + 1 : 0;
      if (escapes == 2) break;
    }
  }
  return 0;
}
