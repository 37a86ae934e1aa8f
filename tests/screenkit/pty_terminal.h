// A pseudo terminal for tests of the terminal backend: the program side is
// `slave()`, and what the program writes is collected from the other side,
// which also answers the start-up queries as a terminal would.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace screenkit::testing {

class PtyTerminal {
 public:
  // `reply` answers the kitty query and DA1 ("CSI ? u CSI c"). Without a
  // reader thread (for tests that fork) the test calls Pump itself.
  explicit PtyTerminal(std::string reply = "\x1b[?62;22c", bool reader_thread = true)
      : reply_(std::move(reply)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    SetSize(80, 25);
    if (reader_thread) reader_ = std::thread([this] { ReadLoop(); });
  }
  ~PtyTerminal() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  int slave() const { return slave_; }
  bool ok() const { return slave_ >= 0; }

  void Type(std::string_view bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  void SetSize(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }

  std::string Output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  std::string TakeOutput() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string out;
    out.swap(output_);
    return out;
  }
  // Waits until the output holds `text`.
  bool WaitFor(std::string_view text, int ms = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits until nothing more was written for `quiet_ms`.
  void Settle(int quiet_ms = 60) {
    size_t size = Output().size();
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(quiet_ms));
      const size_t now = Output().size();
      if (now == size) return;
      size = now;
    }
  }

  // Takes in what the program wrote within `ms`, answering the queries.
  void Pump(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    seen_.append(buffer, static_cast<size_t>(n));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buffer, static_cast<size_t>(n));
    }
    if (seen_.find("\x1b[c") != std::string::npos) {
      seen_.clear();
      if (!reply_.empty()) Type(reply_);
    } else if (seen_.size() > 64) {
      seen_.erase(0, seen_.size() - 8);
    }
  }

 private:
  void ReadLoop() {
    while (!stop_) Pump(10);
  }

  int master_ = -1;
  int slave_ = -1;
  std::string reply_;
  std::string seen_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::thread reader_;
};

// Sets TERM for a test and puts the old value back.
class ScopedTerm {
 public:
  explicit ScopedTerm(const char* term) {
    const char* old = getenv("TERM");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TERM", term, 1);
  }
  ~ScopedTerm() {
    if (had_) {
      setenv("TERM", old_.c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace screenkit::testing
