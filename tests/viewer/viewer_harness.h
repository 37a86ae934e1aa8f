// Two ways to run the viewer headless: a browser window alone over bytes in
// memory (its operations called directly), and the whole program over files
// in a scratch directory mapped as drive C, driven by scripted keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "platform/dos/dos.h"
#include "platform/settings.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/viewer/kit.h"
#include "support/scratch_drive.h"
#include "viewer/program.h"
#include "viewer/viewer_colours.h"
#include "viewer/window/browser.h"

namespace lumapage::testing {

namespace keys {
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kF3 = 0x3D00;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kCtrlRight = 0x7400;
inline constexpr uint16_t kCtrlPgDn = 0x7600;
inline constexpr uint16_t kCtrlPgUp = 0x8400;
inline constexpr uint16_t kCtrlBreak = 0x0000;
inline constexpr uint16_t kCtrlK = 0x250B;
inline constexpr uint16_t kCtrlQ = 0x1011;
}  // namespace keys

// "Line 1" CR LF ... "Line n" CR LF.
inline std::string NumberedLines(int count, const char* line_end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + line_end;
  return text;
}

// The line starts as a walk from offset 0 numbers them: start k+1 follows
// start k while start k lies before the last byte; from the last line the
// walk goes to the end of the file.
inline std::vector<int64_t> LineStarts(const std::string& text) {
  const int64_t last = static_cast<int64_t>(text.size()) - 1;
  std::vector<int64_t> walk;
  for (int64_t s : EveryLineStart(text)) {
    walk.push_back(s);
    if (s >= last) break;
  }
  if (walk.back() < last) walk.push_back(last + 1);
  return walk;
}

// The kit on a scripted console.
struct KitParts {
  // A terminal of another size than 80 x 25, as the kit finds it at start.
  void SetScreenSize(screenkit::ScreenSize size) {
    console.SetSize(size);
    kit.screen().Resize(size);
  }

  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  screenkit::ViewerKit kit{console, clock, speaker};
};

// A browser as the viewer sets it up, over `memory`, drawn and current.
struct BrowserFixture : KitParts {
  explicit BrowserFixture(std::string content,
                          uint64_t buffer_size = uint64_t{kMaxPages} * kPageCost) {
    memory.Replace(std::move(content));
    created = browser.Create(2, 3, 79, 23, ViewerColours, screenkit::kWindowFramed, buffer_size);
    browser.AddScrollBar(true, 1, 100);
    browser.AddScrollBar(false, 1, 100);
    browser.OptionsOff(kOptionPageArrows);
    browser.SetErrorProc([this](uint8_t, int& code, const std::string& message) {
      errors.push_back({code, message});
    });
    browser.SetOpener([this](const std::string&, std::unique_ptr<PageSource>& out) {
      out = std::make_unique<BorrowedSource>(memory);
      return kOk;
    });
    browser.OpenFile("TEST.TXT");
    browser.SetScrollRanges();
    browser.Draw();
  }

  // Window row 1-21 as text, columns 2-79.
  std::string Row(int row) const { return kit.screen().RowText(row + 2, 2, 79); }
  uint8_t RowAttr(int row, int col = 1) const { return kit.screen().AttrAt(col + 1, row + 2); }

  MemorySource memory;
  FileBrowser browser{kit};
  ViewerStatus created = kOk;
  std::vector<ReportedError> errors;
};

// The whole program over files in a scratch directory, which is drive C and
// the current directory.
struct ProgramFixture : KitParts {
  // `more_drives`: further entries of the drive map ("D=/dev").
  explicit ProgramFixture(const std::string& more_drives = "") {
    platform::Settings settings = dir.DosSettings(more_drives);
    settings.printer.clear();
    dos = platform::MakeHostDos(settings);
    program = std::make_unique<ViewerProgram>(kit, *dos);
  }

  // Writes a file into the scratch directory; returns its host path.
  std::string Put(const std::string& name, const std::string& bytes) {
    dir.File(name, bytes);
    return dir.Path(name);
  }

  int Run(std::vector<std::string> args) { return program->Run(args); }

  const screenkit::Screen& screen() const { return console.screen(); }
  std::string Row(int row) const { return console.screen().RowText(row); }
  std::string Row(const screenkit::Screen& s, int row) const { return s.RowText(row); }

  test_support::ScratchDrive dir;
  std::unique_ptr<platform::Dos> dos;
  std::unique_ptr<ViewerProgram> program;
};

}  // namespace lumapage::testing

namespace lumapage::testing {

// The text without its trailing blanks.
inline std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace lumapage::testing
