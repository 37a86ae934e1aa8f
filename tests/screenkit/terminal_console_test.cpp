#include "screenkit/core/terminal_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>

#include "platform/term/term_type.h"
#include "pty_terminal.h"

namespace screenkit {
namespace {

using testing::PtyTerminal;
using testing::ScopedTerm;

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// smkx and rmkx of xterm-256color.
constexpr std::string_view kKeypadOn = "\x1b[?1h\x1b=";
constexpr std::string_view kKeypadOff = "\x1b[?1l\x1b>";

// Compares the flag words and control characters field by field, because a memcmp of the whole
// struct could also trip over padding. Line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios ModesOf(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

bool Has(const std::string& out, std::string_view text) {
  return out.find(text) != std::string::npos;
}

// Uses the steady clock, so a change of the system time cannot upset the measured intervals.
int64_t Ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<TerminalConsole> OpenOn(PtyTerminal& pty) {
  int error = -1;
  auto console = OpenTerminalConsoleOn(pty.slave(), error);
  // ASSERT macros can only be used in functions returning void, so this is an EXPECT and callers
  // check the returned pointer themselves.
  EXPECT_EQ(error, kTerminalOk);
  return console;
}

// The console opened on a pty as an xterm-256color that answers the start-up
// queries; `before` holds the pty's modes from before the console took it.
class ConsoleOnPty : public ::testing::Test {
 protected:
  ConsoleOnPty() = default;
  explicit ConsoleOnPty(std::string reply) : pty(std::move(reply)) {}
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    before = ModesOf(pty.slave());
    console = OpenOn(pty);
    ASSERT_TRUE(console);
  }

  // Members are destroyed in reverse order: the console first, while the pty it has to restore is
  // still open, then the pty, and last TERM gets its old value back.
  ScopedTerm term{"xterm-256color"};
  PtyTerminal pty;
  termios before{};
  std::unique_ptr<TerminalConsole> console;
};

// A terminal that also answers the kitty keyboard query.
class ConsoleOnKittyPty : public ConsoleOnPty {
 protected:
  // The first sequence answers the kitty query and the second is the DA1 reply. The default reply
  // of PtyTerminal has only the DA1 part, which is how the base fixture stands for a terminal
  // without the protocol.
  ConsoleOnKittyPty() : ConsoleOnPty("\x1b[?0u\x1b[?62c") {}
};

TEST_F(ConsoleOnPty, TurnsModesOnAndGivesTheTerminalBackExactly) {
  EXPECT_FALSE(console->kitty_keyboard());
  EXPECT_TRUE(console->HasMouse());
  EXPECT_TRUE(console->HasColour());
  EXPECT_EQ(console->colour_mode(), platform::ColourMode::kVga256);
  ASSERT_TRUE(pty.WaitFor("\x1b[>4;2m"));
  std::string out = pty.Output();
  EXPECT_TRUE(Has(out, "\x1b[?1049h"));
  EXPECT_TRUE(Has(out, kMouseOn));
  EXPECT_LT(out.find("\x1b[?1049h"), out.find(kMouseOn)) << "modes go on in the alternate screen";
  EXPECT_LT(out.find("\x1b[?1049h"), out.find(kKeypadOn)) << "keypad application mode (smkx)";
  const termios raw = ModesOf(pty.slave());
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  pty.TakeOutput();

  console.reset();
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049l"));
  out = pty.Output();
  EXPECT_TRUE(Has(out, "\x1b[>4m"));
  EXPECT_TRUE(Has(out, kMouseOff));
  EXPECT_LT(out.find(kMouseOff), out.find("\x1b[?1049l"))
      << "modes go off before the screen is left";
  EXPECT_LT(out.find(kKeypadOff), out.find("\x1b[?1049l")) << "keypad mode off (rmkx)";
  EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before));
}

TEST_F(ConsoleOnKittyPty, KittyProtocolIsPushedWhenAnsweredAndGivesHeldModifiers) {
  EXPECT_TRUE(console->kitty_keyboard());
  ASSERT_TRUE(pty.WaitFor("\x1b[>27u"));
  EXPECT_FALSE(Has(pty.Output(), "\x1b[>4;2m"));
  EXPECT_TRUE(console->Shift().known);

  // Left Ctrl pressed on its own, then Enter with Ctrl held; the 5 is 1 plus the Ctrl bit, 4. The
  // first gives an event for the modifier alone, the second the key word 0x1C0A.
  pty.Type("\x1b[57442;5u\x1b[13;5u");
  platform::InputEvent e;
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kModifiers);
  EXPECT_TRUE(console->Shift().ctrl);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.key, 0x1C0A);
  pty.TakeOutput();

  console.reset();
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049l"));
  EXPECT_TRUE(Has(pty.Output(), "\x1b[<u"));
}

TEST_F(ConsoleOnPty, PresentSendsVgaColoursGlyphsAndOnlyWhatChanged) {
  // The start-up sequences must be out of the way, or they would be counted as part of the first
  // frame.
  pty.Settle();
  pty.TakeOutput();

  Screen screen;
  screen.PutString(1, 1, "AB", Attr(15, 1));
  screen.PutChar(3, 1, 0x10, Attr(15, 1));  // the right triangle
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("\xe2\x96\xba"));
  pty.Settle();  // the rest of this frame, so that none of it is taken for the next one
  std::string out = pty.TakeOutput();
  EXPECT_TRUE(Has(out, "38;5;231")) << "white";
  EXPECT_TRUE(Has(out, "48;5;19")) << "blue";
  EXPECT_TRUE(Has(out, "AB"));

  console->Present(screen);  // nothing moved: nothing sent
  pty.Settle();
  EXPECT_EQ(pty.TakeOutput(), "");

  screen.PutChar(40, 12, 'Z', 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("Z"));
  pty.Settle();
  out = pty.TakeOutput();
  EXPECT_LT(out.size(), 100u) << "one cell, not the screen";

  // Bit 7: a bright background while blinking is off, blink on dark while on.
  screen.SetBlink(false);
  // 0xCE has the background nibble 0xC and the foreground 0xE, yellow. With blinking off all four
  // background bits count, giving 12, light red. With blinking on the top bit means blink and 0xC
  // & 7 = 4 is left, red.
  screen.PutChar(1, 2, 'B', 0xCE);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("B"));
  pty.Settle();
  out = pty.TakeOutput();
  EXPECT_TRUE(Has(out, "48;5;203")) << "light red background";
  EXPECT_TRUE(Has(out, "38;5;227")) << "yellow";
  // Only the blink setting changes and no cell is written, yet the next Present has to send the
  // cell again because its attribute now means something else.
  screen.SetBlink(true);
  console->Present(screen);
  // The redraw may be slow to come on a busy machine: wait for it, not a pause.
  ASSERT_TRUE(pty.WaitFor("48;5;124"));
  pty.Settle();
  out = pty.TakeOutput();
  EXPECT_TRUE(Has(out, "48;5;124")) << "red background";
  EXPECT_TRUE(Has(out, "\x1b[5m") || Has(out, "\x1b[0;5m"))
      << "blinking: " << ::testing::PrintToString(out);
}

TEST_F(ConsoleOnPty, GlyphCellsReachTheTerminalAsTheirCharacters) {
  pty.Settle();
  pty.TakeOutput();

  Screen screen;
  screen.Put(1, 1, GlyphCell(U'\u65E5', 0, 0x07));  // 日, a wide character
  screen.Put(2, 1, WideTailCell(0x07));
  screen.Put(3, 1, GlyphCell(U'e', U'\u0301', 0x07));
  screen.Put(4, 1, GlyphCell(U'\u20AC', 0, 0x07));  // €
  screen.PutChar(5, 1, 'Q', 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("Q"));
  pty.Settle();
  std::string out = pty.TakeOutput();
  EXPECT_TRUE(Has(out,
                  "\xe6\x97\xa5"
                  "e\xcc\x81\xe2\x82\xac"))
      << ::testing::PrintToString(out);

  // The second half written over: the first shows its CP437 byte, not half
  // of a character the terminal would then draw across the next cell.
  screen.PutChar(2, 1, 'Z', 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("Z"));
  pty.Settle();
  out = pty.TakeOutput();
  EXPECT_TRUE(Has(out, "?Z")) << ::testing::PrintToString(out);
  EXPECT_FALSE(Has(out, "\xe6\x97\xa5"));
}

TEST_F(ConsoleOnPty, PollDecodesWaitsForEscAndTimesOut) {
  platform::InputEvent e;

  int64_t t0 = Ms();
  EXPECT_FALSE(console->Poll(e, 0));
  EXPECT_FALSE(console->Poll(e, 60));
  // 5 ms less than the timeout, to allow for rounding to whole milliseconds.
  EXPECT_GE(Ms() - t0, 55);

  // Ctrl+Left and a left press at column 7, row 3, sent in one write. Each Poll has to return one
  // event and keep the rest for the next call.
  pty.Type("\x1b[1;5D\x1b[<0;7;3M");
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kKey);
  EXPECT_EQ(e.key, 0x7300);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kMouse);
  EXPECT_EQ(e.col, 7);
  EXPECT_EQ(e.row, 3);
  EXPECT_EQ(e.buttons, platform::kMouseLeft);

  t0 = Ms();
  // A lone Esc could be the start of a sequence, so it is reported only after kEscWaitMs has
  // passed without more bytes. If another byte follows in time, as with q below, the two become
  // one Alt key.
  pty.Type("\x1b");
  ASSERT_TRUE(console->Poll(e, 2000));
  const int64_t took = Ms() - t0;
  EXPECT_EQ(e.key, 0x011B);
  EXPECT_GE(took, TerminalConsole::kEscWaitMs - 5);
  EXPECT_LT(took, 500);

  pty.Type("\x1bq");  // within the wait: Alt+Q
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.key, 0x1000);
}

TEST_F(ConsoleOnPty, ResizeRedrawsAndTooSmallShowsTheNotice) {
  Screen screen;
  screen.PutString(10, 5, "HELLO", 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("HELLO"));
  pty.Settle();
  pty.TakeOutput();

  platform::InputEvent e;
  pty.SetSize(60, 20);
  // The pty is opened with O_NOCTTY and is not this process's controlling terminal, so changing
  // its size sends no signal here. The test raises SIGWINCH itself.
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kResize);
  ASSERT_TRUE(pty.WaitFor("The screen needs a terminal of 80 x 25."));
  EXPECT_TRUE(pty.WaitFor("This one has 60 x 20."));

  pty.TakeOutput();
  pty.SetSize(100, 30);
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kResize);
  // Present is not called again, so the console has to redraw from the last screen it was given.
  EXPECT_TRUE(pty.WaitFor("HELLO")) << "the screen again, drawn before the resize is reported";
}

// Behind the notice nothing can be seen, so keys and clicks there do
// nothing, and none of them is held back for later.
TEST_F(ConsoleOnPty, KeysDoNothingWhileTheTooSmallNoticeIsShown) {
  Screen screen;
  console->Present(screen);
  platform::InputEvent e;
  pty.SetSize(60, 20);
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  ASSERT_EQ(e.kind, platform::EventKind::kResize);

  // Down, q, a click with its release, and a lone Esc at the end. Esc would be reported only after
  // its own wait, hence the long poll. That x is the first key after the terminal grows again
  // shows that nothing was queued.
  pty.Type("\x1b[Bq\x1b[<0;5;5M\x1b[<0;5;5m\x1b");
  EXPECT_FALSE(console->Poll(e, 400)) << "an event of kind " << static_cast<int>(e.kind);

  pty.SetSize(80, 25);
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kResize);
  pty.Type("x");
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kKey);
  EXPECT_EQ(e.key & 0xFF, 'x');
}

TEST_F(ConsoleOnPty, SuspendHandsTheTerminalOverAndResumeTakesItBack) {
  Screen screen;
  screen.PutString(1, 1, "PROGRAM", 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("PROGRAM"));
  pty.Settle();
  pty.TakeOutput();

  console->Suspend();
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049l"));
  EXPECT_TRUE(Has(pty.Output(), kMouseOff));
  EXPECT_TRUE(Has(pty.Output(), kKeypadOff)) << "the child gets the keypad as it was";
  EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before));
  pty.Settle();
  pty.TakeOutput();
  console->Present(screen);  // the child has the terminal: nothing drawn
  console->Bell();
  pty.Settle();
  EXPECT_EQ(pty.TakeOutput(), "");

  console->Resume();
  ASSERT_TRUE(pty.WaitFor("PROGRAM"));
  const std::string out = pty.Output();
  EXPECT_TRUE(Has(out, "\x1b[?1049h"));
  EXPECT_TRUE(Has(out, kMouseOn));
  EXPECT_TRUE(Has(out, kKeypadOn));
  EXPECT_EQ(ModesOf(pty.slave()).c_lflag & ICANON, 0u);
}

// The child starts on a cleared normal screen, not on what the last child
// left there: the clear comes after the switch back from the program's
// screen, and again at every hand-over.
TEST_F(ConsoleOnPty, TheChildIsHandedAClearedScreen) {
  Screen screen;
  screen.PutString(1, 1, "PROGRAM", 0x07);
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("PROGRAM"));
  for (int child = 1; child <= 2; ++child) {
    SCOPED_TRACE(child);
    pty.Settle();
    pty.TakeOutput();
    console->Suspend();
    ASSERT_TRUE(pty.WaitFor("\x1b[?1049l"));
    pty.Settle();
    const std::string out = pty.TakeOutput();
    const size_t normal = out.find("\x1b[?1049l");
    EXPECT_NE(out.find("\x1b[H\x1b[2J", normal), std::string::npos) << out;
    console->Resume();
    ASSERT_TRUE(pty.WaitFor("PROGRAM"));
  }
}

// A question after a child: the screen's text goes over the child's output
// (blank cells write nothing), the keys are read raw, the drawing stays off
// until Resume.
TEST_F(ConsoleOnPty, ShowOverChildWritesTheTextAndReadsKeysWhileHandedOver) {
  console->Suspend();
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049l"));
  pty.Settle();
  pty.TakeOutput();

  Screen screen;
  screen.PutString(20, 25, "Press R \x1A", 0x0F);
  console->ShowOverChild(screen);
  pty.Settle();
  // The question's keys in keypad mode: its Enter is the keypad's too.
  EXPECT_EQ(pty.TakeOutput(), "\x1b[25;20HPress R \xE2\x86\x92" + std::string(kKeypadOn));
  EXPECT_EQ(ModesOf(pty.slave()).c_lflag & ICANON, 0u);
  pty.Type("r\x1bOM");
  platform::InputEvent e;
  ASSERT_TRUE(console->Poll(e, 2000));
  EXPECT_EQ(e.key & 0xFF, 'r');
  ASSERT_TRUE(console->Poll(e, 2000));
  EXPECT_EQ(e.key, 0x1C0D);
  console->Present(screen);  // still the child's screen: nothing drawn
  pty.Settle();
  EXPECT_EQ(pty.TakeOutput(), "");

  console->Resume();
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h"));
}

// A program that ends at the question after a child leaves the keypad as
// the child had it.
TEST_F(ConsoleOnPty, EndingAtTheQuestionAfterAChildTurnsKeypadModeOff) {
  console->Suspend();
  Screen screen;
  screen.PutString(1, 25, "Press a key", 0x07);
  console->ShowOverChild(screen);
  ASSERT_TRUE(pty.WaitFor(kKeypadOn));
  pty.Settle();
  pty.TakeOutput();
  console.reset();
  pty.Settle();
  EXPECT_EQ(pty.Output(), kKeypadOff);
  EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before));
}

TEST(TerminalConsole, TerminalTypesGiveColoursAndMouse) {
  struct Case {
    const char* term;
    platform::ColourMode mode;
    bool mouse;
  };
  const Case cases[] = {
      {"xterm-256color", platform::ColourMode::kVga256, true},
      {"xterm", platform::ColourMode::kAnsi8, true},
      {"linux", platform::ColourMode::kAnsi8, true},  // kmous: with gpm, the console reports clicks
      {"vt100", platform::ColourMode::kMono, false},
  };
  for (const auto& c : cases) {
    ScopedTerm term(c.term);
    PtyTerminal pty;
    ASSERT_TRUE(pty.ok());
    auto console = OpenOn(pty);
    ASSERT_TRUE(console) << c.term;
    EXPECT_EQ(console->colour_mode(), c.mode) << c.term;
    EXPECT_EQ(console->HasColour(), c.mode != platform::ColourMode::kMono) << c.term;
    EXPECT_EQ(console->HasMouse(), c.mouse) << c.term;
    console.reset();
    pty.Settle();
    EXPECT_EQ(pty.Output().find(kMouseOn) != std::string::npos, c.mouse) << c.term;
  }
}

// NO_COLOR, set and not empty, gives the monochrome screen in any terminal;
// the highlights are then drawn as black on light grey, which goes out as
// reverse video.
TEST(TerminalConsole, NoColourGivesTheMonochromeScreen) {
  struct Case {
    const char* no_colour;  // null: unset
    platform::ColourMode mode;
  };
  const Case cases[] = {
      {"1", platform::ColourMode::kMono},
      {"", platform::ColourMode::kVga256},
      {nullptr, platform::ColourMode::kVga256},
  };
  const char* old = getenv("NO_COLOR");
  const std::string saved = old != nullptr ? old : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no_colour != nullptr ? c.no_colour : "(unset)");
    if (c.no_colour != nullptr) {
      setenv("NO_COLOR", c.no_colour, 1);
    } else {
      unsetenv("NO_COLOR");
    }
    ScopedTerm term("xterm-256color");
    PtyTerminal pty;
    ASSERT_TRUE(pty.ok());
    auto console = OpenOn(pty);
    ASSERT_TRUE(console);
    EXPECT_EQ(console->colour_mode(), c.mode);
    EXPECT_EQ(console->HasColour(), c.mode != platform::ColourMode::kMono);
    if (c.mode == platform::ColourMode::kMono) {
      pty.Settle();
      pty.TakeOutput();
      Screen screen;
      screen.PutString(10, 5, "HIGHLIGHT", Attr(0, 7));
      console->Present(screen);
      ASSERT_TRUE(pty.WaitFor("HIGHLIGHT"));
      const std::string out = pty.Output();
      EXPECT_TRUE(Has(out, "\x1b[0;7mHIGHLIGHT") || Has(out, "\x1b[7mHIGHLIGHT"))
          << "reverse video: " << out;
      EXPECT_FALSE(Has(out, "\x1b[38;5;")) << "no colours";
    }
  }
  if (old != nullptr) {
    setenv("NO_COLOR", saved.c_str(), 1);
  } else {
    unsetenv("NO_COLOR");
  }
}

// TERM=xterm-kitty where the database lacks kitty's entry: the screen of
// xterm-256color, and kitty's keyboard protocol once it answers.
TEST(TerminalConsole, KittyWithoutItsEntryRunsAsXterm256Color) {
  ScopedTerm term("xterm-kitty");
  PtyTerminal pty("\x1b[?0u\x1b[?62c");
  ASSERT_TRUE(pty.ok());
  auto console = OpenOn(pty);
  ASSERT_TRUE(console);
  EXPECT_EQ(console->colour_mode(), platform::ColourMode::kVga256);
  EXPECT_TRUE(console->kitty_keyboard());
  EXPECT_TRUE(console->HasMouse());
  ASSERT_TRUE(pty.WaitFor("\x1b[>27u"));
  pty.Type("\x1b[13;5u");
  platform::InputEvent e;
  do {
    ASSERT_TRUE(console->Poll(e, 1000));
  } while (e.kind != platform::EventKind::kKey);
  EXPECT_EQ(e.key, 0x1C0A);
}

TEST(TerminalConsole, OpeningFailsCleanly) {
  int fds[2];
  // A pipe is a valid descriptor but not a terminal, which sets this failure apart from an unknown
  // type.
  ASSERT_EQ(pipe(fds), 0);
  int error = 0;
  EXPECT_EQ(OpenTerminalConsoleOn(fds[0], error), nullptr);
  EXPECT_EQ(error, kNoTerminal);
  EXPECT_FALSE(TerminalErrorText(error).empty());
  close(fds[0]);
  close(fds[1]);

  ScopedTerm term("no-such-terminal-type");
  PtyTerminal pty;
  ASSERT_TRUE(pty.ok());
  const termios before = ModesOf(pty.slave());
  EXPECT_EQ(OpenTerminalConsoleOn(pty.slave(), error), nullptr);
  EXPECT_EQ(error, kUnknownTerminalType);
  EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before));
  // Overrides TERM on top of the first ScopedTerm. They are undone in reverse order, so the
  // original value returns last. The console opened below is a temporary and closes at the end of
  // its statement.
  ScopedTerm good("xterm");
  EXPECT_NE(OpenTerminalConsoleOn(pty.slave(), error), nullptr)
      << "a failed open leaves nothing behind";
}

// A terminal type that cannot show the screen is refused before anything
// reaches the terminal: no byte sent, the modes as they were, and one line
// for the program to print.
TEST(TerminalConsole, UnusableTerminalTypesAreRefusedUntouched) {
  struct Case {
    const char* term;
    int error;
  };
  const Case cases[] = {
      {"dumb", kTerminalCannotPlaceCursor},
      {"no-such-terminal-type", kUnknownTerminalType},
      {"", kUnknownTerminalType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    ScopedTerm term(c.term);
    PtyTerminal pty;
    ASSERT_TRUE(pty.ok());
    const termios before = ModesOf(pty.slave());
    // Starts as success, so a refusal that forgot to set the error would be noticed.
    int error = kTerminalOk;
    EXPECT_EQ(OpenTerminalConsoleOn(pty.slave(), error), nullptr);
    EXPECT_EQ(error, c.error);
    const std::string_view why = TerminalErrorText(error);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string_view::npos);
    EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before));
    // Gives bytes sent late a chance to arrive, since an empty output right after the call would
    // prove little.
    pty.Settle();
    EXPECT_EQ(pty.Output(), "");
  }
}

// Looking up another type while a screen is open leaves that screen its own.
TEST_F(ConsoleOnPty, CheckingATerminalTypeKeepsTheOpenScreen) {
  pty.Settle();
  pty.TakeOutput();
  // This lookup must not replace the terminal entry the open console draws with; if it did, the
  // text or its colours below would be missing.
  EXPECT_EQ(platform::CheckTermType("dumb"), platform::TermTypeCheck::kCannotPlaceCursor);
  Screen screen;
  screen.PutString(30, 10, "STILL DRAWN", Attr(15, 1));
  console->Present(screen);
  ASSERT_TRUE(pty.WaitFor("STILL DRAWN"));
  EXPECT_TRUE(Has(pty.Output(), "48;5;19")) << "the colours of xterm-256color";
}

// The mouse as the entry tells it (kmous, XM), whatever the name looks like;
// xterm-kitty is read as xterm-256color where the database lacks it.
TEST(TerminalConsole, MouseByTerminalType) {
  for (const char* t : {"xterm", "xterm-256color", "tmux-256color", "screen-256color", "screen",
                        "linux", "xterm-kitty"}) {
    EXPECT_TRUE(TerminalTakesMouse(t)) << t;
  }
  for (const char* t : {"dumb", "vt100", "vt220", "", "ansi", "xterm-no-such-variant"})
    EXPECT_FALSE(TerminalTakesMouse(t)) << t;
}

// A child process opens the console and leaves in one of these ways; the
// terminal must be back as it was found each time.
enum class Ending { kExit, kTerm, kAbort, kSegv, kInt };

void RunChild(int slave, Ending ending) {
  int error = 0;
  auto console = OpenTerminalConsoleOn(slave, error);
  // 99 means the console did not open and 98 that the chosen ending did not end the process.
  // Neither is the 3 the parent expects, and _exit keeps the child from running the test program's
  // own exit handlers.
  if (!console) _exit(99);
  switch (ending) {
    case Ending::kExit:
      // exit() does not unwind the stack, so the local console's destructor does not run. The same
      // holds for the signals and abort, so restoring the terminal has to work without it.
      exit(3);
    case Ending::kTerm:
      raise(SIGTERM);
      break;
    case Ending::kAbort:
      abort();
    case Ending::kSegv:
      raise(SIGSEGV);
      break;
    case Ending::kInt:
      raise(SIGINT);
      break;
  }
  _exit(98);
}

TEST(TerminalConsole, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char* name;
    Ending ending;
    int signal;  // 0: exit code 3
  };
  const Case cases[] = {
      {"exit()", Ending::kExit, 0},       {"SIGTERM", Ending::kTerm, SIGTERM},
      {"abort", Ending::kAbort, SIGABRT}, {"SIGSEGV", Ending::kSegv, SIGSEGV},
      {"SIGINT", Ending::kInt, SIGINT},
  };
  ScopedTerm term("xterm-256color");
  for (const auto& c : cases) {
    PtyTerminal pty("\x1b[?62c", /*reader_thread=*/false);  // no thread may run across fork
    ASSERT_TRUE(pty.ok());
    const termios before = ModesOf(pty.slave());
    fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) RunChild(pty.slave(), c.ending);
    int status = 0;
    pid_t done = 0;
    const int64_t give_up = Ms() + 10000;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && Ms() < give_up) pty.Pump(5);
    if (done == 0) kill(pid, SIGKILL);
    ASSERT_EQ(done, pid) << c.name << ": the child hung";
    for (int i = 0; i < 20; ++i) pty.Pump(5);
    if (c.signal == 0) {
      ASSERT_TRUE(WIFEXITED(status)) << c.name;
      EXPECT_EQ(WEXITSTATUS(status), 3) << c.name;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " status " << status;
      EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
    }
    ASSERT_TRUE(pty.WaitFor("\x1b[?1049l")) << c.name;
    const std::string out = pty.Output();
    EXPECT_LT(out.find("\x1b[?1049h"), out.rfind("\x1b[?1049l")) << c.name;
    EXPECT_TRUE(Has(out, kMouseOff)) << c.name;
    EXPECT_TRUE(Has(out, kKeypadOff)) << c.name << ": keypad mode off";
    EXPECT_TRUE(Has(out, "\x1b[?25h")) << c.name << ": cursor shown";
    EXPECT_TRUE(SameModes(ModesOf(pty.slave()), before)) << c.name;
  }
}

}  // namespace
}  // namespace screenkit

namespace screenkit {
namespace {

TEST(ScreenSizeSetting, ReadsColumnsByRows) {
  struct Case {
    std::string_view text;
    bool read;
    ScreenSize size;
  };
  const Case cases[] = {
      {"80x25", true, {80, 25}},
      {"120X40", true, {120, 40}},
      {"200x60", true, {200, 60}},
      {"40x10", true, {80, 25}},
      {"9999x9999", true, {Screen::kMaxCols, Screen::kMaxRows}},
      {"", false, {}},
      {"80", false, {}},
      {"x25", false, {}},
      {"80x", false, {}},
      {"80x25x", false, {}},
      {"-80x25", false, {}},
      {"80 x 25", false, {}},
      {"123456x25", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    ScreenSize size{1, 1};
    EXPECT_EQ(ParseScreenSize(c.text, size), c.read);
    if (c.read) {
      EXPECT_EQ(size, c.size);
    }
  }
}

// The screen takes the terminal's size (never less than 80 x 25), and what
// is drawn beyond column 80 and row 25 reaches the terminal.
TEST_F(ConsoleOnPty, TheScreenTakesTheTerminalsSize) {
  EXPECT_EQ(console->Size(), (ScreenSize{80, 25}));
  platform::InputEvent e;
  pty.SetSize(120, 40);
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kResize);
  EXPECT_EQ(console->Size(), (ScreenSize{120, 40}));

  Screen screen(console->Size());
  screen.PutString(105, 39, "FAR CORNER", 0x07);
  pty.TakeOutput();
  console->Present(screen);
  EXPECT_TRUE(pty.WaitFor("FAR CORNER"));

  pty.SetSize(60, 20);
  raise(SIGWINCH);
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(console->Size(), (ScreenSize{80, 25})) << "the notice is shown, the screen stays";
}

// DOS_SCREEN=80x25 keeps the design's screen in a larger terminal, at its
// top left, through resizes.
TEST(TerminalConsoleSize, DosScreenKeepsTheDesignsSize) {
  ScopedTerm term{"xterm-256color"};
  setenv("DOS_SCREEN", "80x25", 1);
  PtyTerminal pty;
  ASSERT_TRUE(pty.ok());
  pty.SetSize(200, 60);
  auto console = OpenOn(pty);
  unsetenv("DOS_SCREEN");
  ASSERT_TRUE(console);
  EXPECT_EQ(console->Size(), (ScreenSize{80, 25}));
  pty.SetSize(150, 50);
  raise(SIGWINCH);
  platform::InputEvent e;
  ASSERT_TRUE(console->Poll(e, 1000));
  EXPECT_EQ(e.kind, platform::EventKind::kResize);
  EXPECT_EQ(console->Size(), (ScreenSize{80, 25}));
}

}  // namespace
}  // namespace screenkit
