#include "platform/bios/speaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kTimerHz = 1193180;

// The Linux console answers KDGETMODE; other terminals do not.
int OpenLinuxConsole() {
  int fd = open("/dev/tty", O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  int mode = 0;
  if (ioctl(fd, KDGETMODE, &mode) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

RealSpeaker::RealSpeaker(Clock& clock, std::function<void()> bell)
    : clock_(clock), bell_(std::move(bell)), console_fd_(OpenLinuxConsole()) {}

RealSpeaker::~RealSpeaker() {
  if (console_fd_ >= 0) close(console_fd_);
}

void RealSpeaker::Play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  if (console_fd_ < 0 && bell_) bell_();
  for (const Tone& t : tones) {
    if (console_fd_ >= 0 && t.hz > 0 && t.ms > 0) {
      const unsigned long arg = (static_cast<unsigned long>(t.ms) << 16) |
                                static_cast<unsigned long>(kTimerHz / t.hz);
      ioctl(console_fd_, KDMKTONE, arg);
    }
    clock_.SleepMs(t.ms);
  }
}

}  // namespace platform
