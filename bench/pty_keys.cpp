// A program as it is used: started in an 80 x 25 pseudo-terminal, given its
// first screen, then keys; the time from the keys to the moment its output
// shows a text. For bench/run:
//
//   pty_keys [--before KEYS] TEXT KEYS PROGRAM [ARG...]
//       prints the microseconds from writing KEYS to TEXT appearing in the
//       output; exit 1 when TEXT does not appear within 60 s. The keys given
//       with --before are typed first, untimed (the text of a prompt, say,
//       so that KEYS is the Enter that starts the work).
//   pty_keys --start TEXT [--without GONE] PROGRAM [ARG...]
//                                         prints the microseconds from the
//                                         start of PROGRAM until its screen
//                                         shows TEXT on some row and GONE
//                                         (a window that is still open) on
//                                         none; exit 1 when that takes 60 s
//   pty_keys --start-rss TEXT [--without GONE] PROGRAM [ARG...]
//                                         the same, followed by the peak
//                                         resident size of PROGRAM in KB
//                                         (VmHWM) at that moment
//
// The first screen is taken as drawn once the output has been quiet for
// 100 ms, and so is the screen after the keys typed first. The output is
// kept as a screen of characters by the few moves and erasures a screen
// library sends (enough to read the status line), and TEXT is looked for on
// the top row; the program then gets Esc.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The characters of an 80 x 25 terminal (one byte a cell; any character
// beyond ASCII shows as '?'), kept from the bytes written to it.

class Screen {
 public:
  void Feed(const std::string& bytes) {
    for (char ch : bytes) Put(static_cast<unsigned char>(ch));
    fed_ += bytes.size();
  }
  uint64_t fed() const { return fed_; }
  std::string Row(int row) const { return std::string(cells_[static_cast<size_t>(row)]); }
  // What a terminal answers to the queries fed so far (taken once).
  std::string TakeReplies() { return std::move(replies_); }

 private:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  int Param(size_t i, int fallback) const {
    return i < params_.size() && params_[i] > 0 ? params_[i] : fallback;
  }
  void Write(char ch) {
    if (col_ >= kCols) return;
    cells_[static_cast<size_t>(row_)][static_cast<size_t>(col_)] = ch;
    last_ = ch;
    ++col_;
  }
  void Erase(int from, int to) {
    std::string& line = cells_[static_cast<size_t>(row_)];
    for (int c = std::max(from, 0); c < std::min(to, kCols); ++c)
      line[static_cast<size_t>(c)] = ' ';
  }
  void Clamp() {
    row_ = std::clamp(row_, 0, kRows - 1);
    col_ = std::clamp(col_, 0, kCols);
  }
  void Csi(unsigned char final) {
    switch (final) {
      case 'H':
      case 'f':
        row_ = Param(0, 1) - 1;
        col_ = Param(1, 1) - 1;
        break;
      case 'G':
      case '`':
        col_ = Param(0, 1) - 1;
        break;
      case 'd':
        row_ = Param(0, 1) - 1;
        break;
      case 'A':
        row_ -= Param(0, 1);
        break;
      case 'B':
        row_ += Param(0, 1);
        break;
      case 'C':
        col_ += Param(0, 1);
        break;
      case 'D':
        col_ -= Param(0, 1);
        break;
      case 'b':
        for (int i = Param(0, 1); i > 0; --i) Write(last_);
        break;
      case 'X':
        Erase(col_, col_ + Param(0, 1));
        break;
      case 'K':
        if (Param(0, 0) == 0) Erase(col_, kCols);
        if (Param(0, 0) == 1) Erase(0, col_ + 1);
        if (Param(0, 0) == 2) Erase(0, kCols);
        break;
      case 'J':
        if (Param(0, 0) == 2) {
          for (std::string& line : cells_) line.assign(kCols, ' ');
        } else {
          Erase(col_, kCols);
          for (int r = row_ + 1; r < kRows; ++r) cells_[static_cast<size_t>(r)].assign(kCols, ' ');
        }
        break;
      case 'c':  // the primary device attributes: those of a VT220, as xterm's
        if (!private_) replies_ += "\x1b[?62;22c";
        break;
      default:  // colours, modes and the like do not move the cursor
        break;
    }
    Clamp();
  }
  void Put(unsigned char ch) {
    switch (state_) {
      case kText:
        if (ch == 0x1b) {
          state_ = kEscape;
        } else if (ch == '\r') {
          col_ = 0;
        } else if (ch == '\n') {
          row_ = std::min(row_ + 1, kRows - 1);
        } else if (ch == '\b') {
          col_ = std::max(col_ - 1, 0);
        } else if (ch >= 0x20 && ch < 0x7f) {
          Write(static_cast<char>(ch));
        } else if (ch >= 0xc0) {
          Write('?');  // the first byte of a UTF-8 character; the rest take no cell
        }
        break;
      case kEscape:
        if (ch == '[') {
          state_ = kCsi;
          params_.assign(1, 0);
          private_ = false;
        } else if (ch == ']') {
          state_ = kString;
        } else if (ch == '(' || ch == ')' || ch == '#') {
          state_ = kCharset;
        } else {
          state_ = kText;
        }
        break;
      case kCharset:
        state_ = kText;
        break;
      case kString:  // up to BEL or ESC \.
        if (ch == 0x07 || ch == '\\') state_ = kText;
        break;
      case kCsi:
        if (ch == '?' || ch == '>' || ch == '=' || ch == '<') {
          private_ = true;
        } else if (ch >= '0' && ch <= '9') {
          params_.back() = params_.back() * 10 + (ch - '0');
        } else if (ch == ';') {
          params_.push_back(0);
        } else if (ch >= 0x40 && ch <= 0x7e) {
          Csi(ch);
          state_ = kText;
        }
        break;
    }
  }

  enum State { kText, kEscape, kCharset, kString, kCsi };
  State state_ = kText;
  std::vector<int> params_;
  bool private_ = false;  // a CSI with a private marker (?, >, =, <)
  std::string replies_;
  uint64_t fed_ = 0;
  std::vector<std::string> cells_ = std::vector<std::string>(kRows, std::string(kCols, ' '));
  int row_ = 0;
  int col_ = 0;
  char last_ = ' ';
};

// Reads what the program writes for up to `ms` milliseconds, answering its
// queries as a terminal would; false at its end.
bool ReadFor(int fd, int ms, Screen& screen) {
  struct pollfd p = {fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return true;
  char buf[65536];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  if (got <= 0) return false;
  screen.Feed(std::string(buf, static_cast<size_t>(got)));
  const std::string replies = screen.TakeReplies();
  if (!replies.empty())
    (void)!::write(fd, replies.data(), replies.size());  // a lost one only delays
  return true;
}

// Reads until the output has been quiet for 100 ms.
void ReadUntilQuiet(int fd, Screen& screen) {
  for (uint64_t before = ~uint64_t{0}; before != screen.fed();) {
    before = screen.fed();
    if (!ReadFor(fd, 100, screen)) break;
  }
}

bool ScreenShows(const Screen& screen, const std::string& text, const std::string& gone) {
  bool shown = false;
  for (int row = 0; row < 25; ++row) {
    const std::string line = screen.Row(row);
    if (!gone.empty() && line.find(gone) != std::string::npos) return false;
    if (line.find(text) != std::string::npos) shown = true;
  }
  return shown;
}

// Ends the program: Esc, then a kill when it is still there.
void EndProgram(pid_t pid, int fd, Screen& screen) {
  (void)!::write(fd, "\x1b", 1);  // Esc leaves; the kill below ends it otherwise
  for (int i = 0; i < 50 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    if (!ReadFor(fd, 20, screen)) break;
  }
  if (::waitpid(pid, nullptr, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(fd);
}

pid_t StartInPty(char** argv, int& fd) {
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = ::forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("pty_keys: forkpty");
    return -1;
  }
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::execvp(argv[0], argv);
    std::perror("pty_keys: exec");
    _exit(127);
  }
  return pid;
}

// The peak resident size of a process in KB, or -1.
long PeakRssKb(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return -1;
  long kb = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kb;
}

// The time from the start until the screen is complete (and the peak
// resident size then, with_rss).
int TimeStart(int argc, char** argv, bool with_rss) {
  int at = 2;
  if (at >= argc) return 2;
  const std::string text = argv[at++];
  std::string gone;
  if (at + 1 < argc && std::string(argv[at]) == "--without") {
    gone = argv[at + 1];
    at += 2;
  }
  if (at >= argc) return 2;
  Screen screen;
  int fd = -1;
  const auto start = Clock::now();
  const pid_t pid = StartInPty(argv + at, fd);
  if (pid < 0) return 1;
  bool seen = false;
  while (!seen && Clock::now() - start < std::chrono::seconds(60)) {
    if (!ReadFor(fd, 1000, screen)) break;
    seen = ScreenShows(screen, text, gone);
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const long rss_kb = seen && with_rss ? PeakRssKb(pid) : -1;
  EndProgram(pid, fd, screen);
  if (!seen) {
    std::fprintf(stderr, "pty_keys: \"%s\" did not appear%s%s; the screen:\n", text.c_str(),
                 gone.empty() ? "" : " without ", gone.c_str());
    for (int row = 0; row < 25; ++row) std::fprintf(stderr, "%s\n", screen.Row(row).c_str());
    return 1;
  }
  if (with_rss) {
    std::printf("%lld %ld\n", static_cast<long long>(us.count()), rss_kb);
  } else {
    std::printf("%lld\n", static_cast<long long>(us.count()));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--start" || std::string(argv[1]) == "--start-rss")) {
    const int rc = TimeStart(argc, argv, std::string(argv[1]) == "--start-rss");
    if (rc == 2) {
      std::fprintf(stderr, "usage: pty_keys --start TEXT [--without GONE] PROGRAM [ARG...]\n");
    }
    return rc;
  }
  std::string first;
  if (argc >= 3 && std::strcmp(argv[1], "--before") == 0) {
    first = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: pty_keys [--before KEYS] TEXT KEYS PROGRAM [ARG...]\n");
    return 2;
  }
  const std::string text = argv[1];
  std::string keys = argv[2];
  if (keys == "ctrl-pgdn") keys = "\x1b[6;5~";
  if (keys == "pgdn") keys = "\x1b[6~";
  int fd = -1;
  const pid_t pid = StartInPty(argv + 3, fd);
  if (pid < 0) return 1;
  Screen screen;
  ReadUntilQuiet(fd, screen);  // the first screen
  if (!first.empty()) {
    if (::write(fd, first.data(), first.size()) != static_cast<ssize_t>(first.size())) return 1;
    ReadUntilQuiet(fd, screen);
  }
  const auto start = Clock::now();
  if (::write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return 1;
  bool seen = false;
  while (!seen && Clock::now() - start < std::chrono::seconds(60)) {
    if (!ReadFor(fd, 1000, screen)) break;
    seen = screen.Row(0).find(text) != std::string::npos;
  }
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  EndProgram(pid, fd, screen);
  if (!seen) {
    std::fprintf(stderr, "pty_keys: \"%s\" did not appear; the top row: %s\n", text.c_str(),
                 screen.Row(0).c_str());
    return 1;
  }
  std::printf("%lld\n", static_cast<long long>(us.count()));
  return 0;
}
