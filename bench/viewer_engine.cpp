// One operation of the viewer's browser engine on a host file, as a whole
// process, for bench/run:
//
//   viewer_engine gen FILE SIZE LINE [DATA]  writes SIZE bytes of lines of LINE
//                                            bytes (letters, CR, LF); with DATA,
//                                            only the first DATA bytes are
//                                            written and the rest is a hole
//   viewer_engine count FILE                 the line total (Ctrl+PgDn's count)
//   viewer_engine count_rss FILE             the same, with the peak RSS:
//                                            "lines N rss_kb K"
//   viewer_engine open FILE                  open and the first screen's 21 rows,
//                                            written to standard output
//   viewer_engine page FILE                  PgDn from the start to the end and
//                                            PgUp back; prints the peak RSS
//   viewer_engine moves FILE N               N x (PgDn, PgUp, Down, Up) at the
//                                            start and at the end of the file
//   viewer_engine pgdn FILE                  the first screen, then PgDn:
//                                            "us T", the microseconds of
//                                            that PgDn
//
// The window moves as the browser's vertical navigation moves it: a page is
// 20 lines, each move redraws its rows.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "viewer/engine/file_buffer.h"
#include "viewer/engine/page_source.h"

namespace {

using lumapage::FileBuffer;
using lumapage::kOk;
using lumapage::RowText;
using lumapage::ViewerStatus;

constexpr int kRows = 21;
constexpr int kWidth = 78;

// The window over the file and what was drawn last.
struct Window {
  FileBuffer buffer;
  std::vector<RowText> rows = std::vector<RowText>(kRows);
  uint64_t drawn = 0;
  ViewerStatus rc = kOk;

  lumapage::WindowPlace& place() { return buffer.place; }
  lumapage::LineReader& cursor() { return buffer.cursor(); }
  void Check(ViewerStatus code) {
    if (code != kOk && rc == kOk) rc = code;
  }

  void DrawRow(int row) {
    Check(buffer.FormatRowAtCursor(0, rows[static_cast<size_t>(row)]));
    ++drawn;
  }
  void DrawContents() {
    buffer.SetCursorToTop();
    for (int row = 0; row < kRows; ++row) {
      if (row == kRows - 1) place().bottom_pos = cursor().cur_pos();
      DrawRow(row);
      if (!buffer.hex_mode()) Check(cursor().NextLine());
    }
  }
  void PageDown() {
    if (place().top_pos >= buffer.last_pos()) return;
    buffer.SetCursorToTop();
    for (int i = 0; i < kRows - 1; ++i) {
      if (cursor().cur_pos() < buffer.last_pos()) {
        Check(cursor().NextLine());
        ++place().top_line;
      } else if (place().line_total == 0) {
        place().line_total = place().top_line;
      }
    }
    place().top_pos = cursor().cur_pos();
    DrawContents();
  }
  void PageUp() {
    if (place().top_pos <= 0) return;
    buffer.SetCursorToTop();
    for (int i = 0; i < kRows - 1; ++i) {
      if (cursor().cur_pos() > 0) {
        Check(cursor().PrevLine());
        --place().top_line;
      }
    }
    place().top_pos = cursor().cur_pos();
    DrawContents();
  }
  void LineDown() {
    if (place().top_pos >= buffer.last_pos()) return;
    buffer.SetCursorToTop();
    Check(cursor().NextLine());
    ++place().top_line;
    place().top_pos = cursor().cur_pos();
    buffer.SetCursorToBottom();
    Check(cursor().NextLine());
    place().bottom_pos = cursor().cur_pos();
    DrawRow(kRows - 1);
  }
  void LineUp() {
    if (place().top_pos <= 0) return;
    int64_t old_bottom = place().bottom_pos;
    buffer.SetCursorToTop();
    Check(cursor().PrevLine());
    --place().top_line;
    place().top_pos = cursor().cur_pos();
    DrawRow(0);
    if (old_bottom >= buffer.last_pos()) {
      buffer.SetCursorToTop();
      for (int i = 0; i < kRows - 1; ++i) Check(cursor().NextLine());
    } else {
      buffer.SetCursorToBottom();
      Check(cursor().PrevLine());
    }
    place().bottom_pos = cursor().cur_pos();
  }
  void ToEnd() {
    Check(buffer.CountLines());
    place().top_pos = buffer.last_pos();
    place().top_line = place().line_total;
    PageUp();
  }
};

bool OpenWindow(Window& w, const std::string& path) {
  if (w.buffer.Create(uint64_t{lumapage::kMaxPages} * lumapage::kPageCost, kWidth) != kOk) {
    std::fprintf(stderr, "viewer_engine: no memory for the page cache\n");
    return false;
  }
  lumapage::EngineHooks hooks;
  hooks.report_error = [](ViewerStatus code, const std::string& message) {
    std::fprintf(stderr, "viewer_engine: %s (%d)\n", message.c_str(), lumapage::Code(code));
  };
  w.buffer.SetHooks(std::move(hooks));
  w.buffer.SetOpener([path](const std::string&, std::unique_ptr<lumapage::PageSource>& out) {
    return lumapage::HostFileSource::Open(path, out);
  });
  return w.buffer.OpenFile(path) == kOk;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

long PeakRssKb() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Generate(const char* path, uint64_t size, size_t line, uint64_t data) {
  if (line < 2) line = 2;
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  // A block of whole lines, written again and again. Its size is a multiple
  // of the page size and about 4 MiB, as cp and dd write: the kernel then
  // caches the file in large pieces, as it does a file read from disk, and
  // the passes are timed on the cache a user's warm file has.
  const size_t unit = std::lcm(line, size_t{4096}) / line;  // lines of a whole number of pages
  const size_t lines_per_block = unit * std::max<size_t>(1, (size_t{4} << 20) / (unit * line));
  std::string block;
  for (size_t i = 0; i < lines_per_block; ++i) {
    // Lines as the host's text files end them: LF alone.
    block.append(line - 1, static_cast<char>('a' + i % 26));
    block += '\n';
  }
  uint64_t to_write = std::min(size, data);
  for (uint64_t done = 0; done < to_write;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), to_write - done));
    ssize_t got = ::write(fd, block.data(), n);
    if (got <= 0) {
      ::close(fd);
      return 1;
    }
    done += static_cast<uint64_t>(got);
  }
  int rc = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : 1;
  ::close(fd);
  return rc;
}

int Count(const std::string& path, bool rss) {
  Window w;
  if (!OpenWindow(w, path)) return 1;
  w.Check(w.buffer.CountLines());
  if (rss) {
    std::printf("lines %lld rss_kb %ld\n", static_cast<long long>(w.place().line_total),
                PeakRssKb());
  } else {
    std::printf("%lld\n", static_cast<long long>(w.place().line_total));
  }
  return w.rc == kOk ? 0 : 1;
}

int Open(const std::string& path) {
  Window w;
  if (!OpenWindow(w, path)) return 1;
  w.DrawContents();
  std::string screen;
  for (const RowText& row : w.rows) {
    screen.append(row.begin(), row.begin() + kWidth);
    screen += "\r\n";
  }
  std::fwrite(screen.data(), 1, screen.size(), stdout);
  return w.rc == kOk ? 0 : 1;
}

int Page(const std::string& path) {
  Window w;
  if (!OpenWindow(w, path)) return 1;
  auto start = std::chrono::steady_clock::now();
  w.DrawContents();
  long downs = 0;
  long ups = 0;
  while (w.rc == kOk && w.place().top_pos < w.buffer.last_pos()) {
    w.PageDown();
    ++downs;
  }
  while (w.rc == kOk && w.place().top_pos > 0) {
    w.PageUp();
    ++ups;
  }
  std::printf("pgdn %ld pgup %ld lines %lld seconds %.3f rows %llu buffers %d rss_kb %ld\n", downs,
              ups, static_cast<long long>(w.place().line_total), Seconds(start),
              static_cast<unsigned long long>(w.drawn), w.buffer.page_buffers(), PeakRssKb());
  return w.rc == kOk && w.place().top_line == 1 ? 0 : 1;
}

// Microseconds per round of PgDn, PgUp, Down, Up where the window stands.
double Round(Window& w, int n) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    w.PageDown();
    w.PageUp();
    w.LineDown();
    w.LineUp();
  }
  return Seconds(start) * 1e6 / n;
}

int Moves(const std::string& path, int n) {
  Window w;
  if (!OpenWindow(w, path)) return 1;
  // A page into the file, and a page before its end, so that every move has
  // room both ways.
  w.DrawContents();
  w.PageDown();
  const lumapage::WindowPlace start = w.place();
  w.ToEnd();
  w.PageUp();
  const lumapage::WindowPlace end = w.place();
  // Blocks at the two places in turn, so that drifts of the machine fall on both.
  const int blocks = 10;
  double at_start = 0;
  double at_end = 0;
  for (int b = 0; b < blocks; ++b) {
    w.place() = start;
    w.DrawContents();
    at_start += Round(w, std::max(1, n / blocks)) / blocks;
    w.place() = end;
    w.DrawContents();
    at_end += Round(w, std::max(1, n / blocks)) / blocks;
  }
  std::printf("start_us %.3f end_us %.3f end_line %lld\n", at_start, at_end,
              static_cast<long long>(end.top_line));
  return w.rc == kOk ? 0 : 1;
}

// The first screen, then the first PgDn from it, timed: what the user waits
// for after the first screen has come up.
int PageDownAfterFirstScreen(const std::string& path) {
  Window w;
  if (!OpenWindow(w, path)) return 1;
  w.DrawContents();
  auto start = std::chrono::steady_clock::now();
  w.PageDown();
  const double us = Seconds(start) * 1e6;
  std::printf("us %.3f top_line %lld\n", us, static_cast<long long>(w.place().top_line));
  return w.rc == kOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "gen" && (argc == 5 || argc == 6)) {
    uint64_t size = std::strtoull(argv[3], nullptr, 10);
    uint64_t data = argc == 6 ? std::strtoull(argv[5], nullptr, 10) : size;
    return Generate(argv[2], size, std::strtoul(argv[4], nullptr, 10), data);
  }
  if ((command == "count" || command == "count_rss") && argc == 3) {
    return Count(argv[2], command == "count_rss");
  }
  if (command == "open" && argc == 3) return Open(argv[2]);
  if (command == "page" && argc == 3) return Page(argv[2]);
  if (command == "moves" && argc == 4) return Moves(argv[2], std::max(1, std::atoi(argv[3])));
  if (command == "pgdn" && argc == 3) return PageDownAfterFirstScreen(argv[2]);
  std::fprintf(stderr,
               "usage: viewer_engine gen FILE SIZE LINE [DATA] | count[_rss] FILE | open FILE |"
               " page FILE | moves FILE N | pgdn FILE\n");
  return 2;
}
