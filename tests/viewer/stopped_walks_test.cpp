// Esc during a long walk, in the whole viewer: every walk that a key starts
// (the first draw, paging, the ends of the file, a search, go to line, the
// scroll bar, the high-bit switch, hexadecimal mode back to text) stopped
// while it runs. After the stop the window is the one before the key, with
// its place, modes and screen, and the top and bottom rows show the lines at
// TopPos and BottomPos; a stopped first draw has no window to go back to and
// ends the viewer, as Esc does as a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer_harness.h"

namespace lumapage {
namespace {

using screenkit::Screen;
using testing::BorrowedSource;
using testing::ProgramFixture;
namespace keys = testing::keys;

constexpr uint16_t kCtrlQ = keys::kCtrlQ;
constexpr uint16_t kF = 0x2166;
constexpr uint16_t kCtrlJ = 0x240A;
constexpr uint16_t kL = 0x264C;
constexpr uint16_t kH = 0x2368;

// A file made of runs of one byte and of texts, read fast at any size; it
// counts the bytes read.
class PieceSource final : public PageSource {
 public:
  PieceSource& Run(int64_t n, char byte) {
    pieces_.push_back({n, byte, {}});
    return *this;
  }
  PieceSource& Text(std::string text) {
    const auto n = static_cast<int64_t>(text.size());
    pieces_.push_back({n, 0, std::move(text)});
    return *this;
  }
  PieceSource& ShortLines(int count, const std::string& tag) {
    for (int i = 1; i <= count; ++i) Text(tag + " " + std::to_string(i) + "\r\n");
    return *this;
  }

  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override {
    auto* out = static_cast<uint8_t*>(buf);
    done = 0;
    int64_t at = 0;
    for (const Piece& p : pieces_) {
      const auto want = static_cast<int64_t>(offset + done);
      if (done == n) break;
      if (want < at + p.n) {
        const auto k = static_cast<size_t>(std::min<int64_t>(at + p.n - want, n - done));
        if (p.text.empty()) {
          std::memset(out + done, p.byte, k);
        } else {
          std::memcpy(out + done, p.text.data() + (want - at), k);
        }
        done += k;
      }
      at += p.n;
    }
    bytes_read_ += done;
    return kOk;
  }
  ViewerStatus Size(uint64_t& size) override {
    size = 0;
    for (const Piece& p : pieces_) size += static_cast<uint64_t>(p.n);
    return kOk;
  }
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  struct Piece {
    int64_t n;
    char byte;
    std::string text;
  };
  std::vector<Piece> pieces_;
  uint64_t bytes_read_ = 0;
};

// What a window row shows of the text line at `pos`: its bytes up to the
// line end, at most 78 of them, then blanks; blank beyond the end.
std::string TextRowAt(PieceSource& source, int64_t pos) {
  std::string row(78, ' ');
  uint64_t size = 0;
  (void)source.Size(size);  // always kOk
  if (pos < 0 || static_cast<uint64_t>(pos) >= size) return row;
  char bytes[78];
  size_t got = 0;
  (void)source.ReadAt(static_cast<uint64_t>(pos), bytes, sizeof bytes, got);  // always kOk
  for (size_t i = 0; i < got && bytes[i] != '\r' && bytes[i] != '\n'; ++i) row[i] = bytes[i];
  return row;
}

// The window as a Call step sees it.
struct Seen {
  bool taken = false;
  Screen screen;
  int64_t top_pos = 0;
  int64_t top_line = 0;
  int64_t bottom_pos = 0;
  uint16_t options = 0;
  int64_t horiz_offset = 0;
};

TEST(StoppedWalks, EscLeavesTheWindowBeforeTheKey) {
  constexpr int64_t kLong = int64_t{64} << 20;  // a line that takes many polls to walk
  struct Case {
    const char* what;
    std::function<void(PieceSource&)> content;
    // Keys whose walks run to their end, then the key whose walk is stopped.
    std::function<void(screenkit::HeadlessConsole&)> before;
    std::function<void(screenkit::HeadlessConsole&)> walk;
    bool hex = false;    // the window before is in hexadecimal mode
    bool mouse = false;  // the walk is a press of the left button, let go after the Esc
    bool ends = false;   // no window stands before the key: the viewer ends
    // `content` is the file that F3 chooses, opened over a short one.
    bool new_file = false;
  };
  auto key = [](uint16_t k) { return [k](screenkit::HeadlessConsole& c) { c.Key(k); }; };
  auto nothing = [](screenkit::HeadlessConsole&) {};
  // 30 short lines, one of 64 MB, then short ones again.
  auto long_line_31 = [](PieceSource& s) {
    s.ShortLines(30, "Line").Run(kLong, 'x').Text("\r\n").ShortLines(30, "After");
  };
  const std::vector<Case> cases = {
      {"the first draw: the viewer ends",
       [](PieceSource& s) { s.Run(int64_t{6} << 30, '\0').Text("\nSECOND LINE\nthird line\n"); },
       nothing, nothing, /*hex=*/false, /*mouse=*/false, /*ends=*/true},
      {"the draw of a new file: the old one is closed, the viewer ends",
       [](PieceSource& s) { s.Run(int64_t{6} << 30, '\0').Text("\nSECOND LINE\n"); }, nothing,
       key(keys::kF3), /*hex=*/false, /*mouse=*/false, /*ends=*/true, /*new_file=*/true},
      {"PgDn: its redraw meets the long line", long_line_31, nothing, key(keys::kPgDn)},
      {"Down: the new bottom line is the long one",
       [](PieceSource& s) {
         s.ShortLines(20, "Line").Run(kLong, 'x').Text("\r\n").ShortLines(30, "After");
       },
       nothing, key(keys::kDown)},
      {"Up: the line above is the long one, passed in bulk by go to line",
       [](PieceSource& s) {
         s.ShortLines(25, "Line").Run(kLong, 'x').Text("\r\n").ShortLines(40, "After");
       },
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlJ, kL}).Type("28").Key(keys::kEnter).Key(keys::kUp);
       },
       key(keys::kUp)},
      {"PgUp: the long line above, passed in bulk by go to line",
       [](PieceSource& s) {
         s.ShortLines(25, "Line").Run(kLong, 'x').Text("\r\n").ShortLines(40, "After");
       },
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlJ, kL}).Type("30").Key(keys::kEnter);
       },
       key(keys::kPgUp)},
      {"Ctrl+PgUp: the first lines walked long ago, forgotten since",
       [](PieceSource& s) {
         for (int i = 0; i < 21; ++i) s.Run(int64_t{1} << 20, 'a').Text("\r\n");
         for (int i = 0; i < 100; ++i) s.Run(int64_t{100} << 10, 'b').Text("\r\n");
         s.ShortLines(30, "End");
       },
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlJ, kL}).Type("110").Key(keys::kEnter);
         for (int i = 0; i < 5; ++i) c.Key(keys::kPgUp);
       },
       key(keys::kCtrlPgUp)},
      {"Ctrl+PgDn: the line count", long_line_31, nothing, key(keys::kCtrlPgDn)},
      {"search beyond the long line",
       [](PieceSource& s) { s.ShortLines(30, "Line").Run(kLong, 'x').Text("\r\nneedle\r\n"); },
       nothing,
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlQ, kF}).Type("needle").Key(keys::kEnter).Key(keys::kEnter);
       }},
      {"go to a line beyond the long line", long_line_31, nothing,
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlJ, kL}).Type("40").Key(keys::kEnter);
       }},
      {"scroll bar in the middle of the long line", long_line_31, nothing,
       [](screenkit::HeadlessConsole& c) { c.Mouse(80, 13, platform::kMouseLeft); },
       /*hex=*/false, /*mouse=*/true},
      {"scroll bar at its bottom: the line count", long_line_31, nothing,
       [](screenkit::HeadlessConsole& c) { c.Mouse(80, 22, platform::kMouseLeft); },
       /*hex=*/false, /*mouse=*/true},
      {"high bits stripped: the lines are cut anew",
       [](PieceSource& s) {
         s.ShortLines(5, "Line").Run(kLong, 'x').Text("\r\n").ShortLines(30, "After");
       },
       [](screenkit::HeadlessConsole& c) { c.Key(keys::kDown); },
       [](screenkit::HeadlessConsole& c) {
         c.Keys({kCtrlQ, kH});
       }},
      {"hexadecimal mode back to text at the end of the file", long_line_31,
       [](screenkit::HeadlessConsole& c) { c.Key(keys::kBackspace).Key(keys::kCtrlPgDn); },
       key(keys::kBackspace), /*hex=*/true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    PieceSource source;
    c.content(source);
    PieceSource old_file;
    old_file.ShortLines(30, "Old");
    f.program->SetOpener([&](const std::string& name, std::unique_ptr<PageSource>& out) {
      const bool old = c.new_file && name.find("NEXT") == std::string::npos;
      out = std::make_unique<BorrowedSource>(old ? static_cast<PageSource&>(old_file) : source);
      return kOk;
    });
    if (c.new_file) {
      f.Put("NEXT.TXT", "x");
      f.program->SetSelectNewFile([](const PromptOptions&, std::string& name) {
        name = "C:\\NEXT.TXT";
        return true;
      });
    }
    Seen before;
    Seen after;
    auto take = [&f](Seen& seen) {
      return [&f, &seen](const Screen& screen) {
        const FileBrowser& b = *f.program->browser();
        seen = {true, screen, b.TopPos(), b.TopLine(), b.BottomPos(), b.options(), b.HorizOffset()};
      };
    };
    c.before(f.console);
    if (!c.ends) f.console.Call(take(before));
    c.walk(f.console);
    // Typed while the walk runs; had the walk ended first, the Esc would
    // quit and the last step would never be reached.
    f.console.Wait(0).Key(keys::kEsc);
    if (c.mouse) f.console.Mouse(80, 13, 0);
    f.console.Call(take(after));
    EXPECT_EQ(f.Run({"LONG.TXT"}), 0);
    if (c.ends) {
      // The draw had begun and the viewer ended long before its walk would
      // have; the screen is left cleared.
      EXPECT_FALSE(after.taken);
      EXPECT_GT(source.bytes_read(), 0u);
      EXPECT_LT(source.bytes_read(), uint64_t{1} << 30);
      EXPECT_EQ(f.screen().RowText(1), std::string(80, ' '));
      continue;
    }
    ASSERT_TRUE(before.taken);
    ASSERT_TRUE(after.taken) << "the walk was not stopped";
    EXPECT_EQ(after.screen.Snapshot(), before.screen.Snapshot());
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(after.screen.AttrAt(col, row), before.screen.AttrAt(col, row))
            << col << "," << row;
      }
    }
    EXPECT_EQ(after.top_pos, before.top_pos);
    EXPECT_EQ(after.top_line, before.top_line);
    EXPECT_EQ(after.bottom_pos, before.bottom_pos);
    EXPECT_EQ(after.options, before.options);
    EXPECT_EQ(after.horiz_offset, before.horiz_offset);
    EXPECT_EQ(after.screen.RowText(1, 26, 47), "L U M A P A G E   2.0 ");
    const std::string row = "Row: " + std::to_string(after.top_line);
    EXPECT_EQ(after.screen.RowText(1, 58, 57 + static_cast<int>(row.size())), row);
    // The vertical invariants: the top row shows the line (row) at TopPos,
    // the bottom row the one at BottomPos.
    if (c.hex) {
      char offset[16];
      std::snprintf(offset, sizeof offset, "%07llX",
                    static_cast<unsigned long long>(after.top_pos));
      EXPECT_EQ(after.screen.RowText(3, 2, 8), offset);
      std::snprintf(offset, sizeof offset, "%07llX",
                    static_cast<unsigned long long>(after.bottom_pos));
      EXPECT_EQ(after.screen.RowText(23, 2, 8), offset);
    } else {
      EXPECT_EQ(after.screen.RowText(3, 2, 79), TextRowAt(source, after.top_pos));
      EXPECT_EQ(after.screen.RowText(23, 2, 79), TextRowAt(source, after.bottom_pos));
    }
  }
}

}  // namespace
}  // namespace lumapage
