/*
 * Plays tones through the console's KDMKTONE ioctl while a descriptor is held, and rings the bell
 * otherwise. The constructor keeps the descriptor only if the terminal answers a console request;
 * the first refused tone closes it for good, so later sounds go straight to the bell.
 */
#include "platform/bios/speaker.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

// The timer chip's input clock: the tone period is counted in its cycles.
constexpr int kTimerHz = 1193180;

}  // namespace

RealSpeaker::RealSpeaker(Clock& clock, std::function<void()> bell, bool use_console)
    : clock_(clock), bell_(std::move(bell)) {
  if (!use_console) return;
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  int kb_type = 0;
  if (ioctl(fd, KDGKBTYPE, &kb_type) == 0) {
    console_fd_ = fd;
  } else {
    close(fd);
  }
}

RealSpeaker::~RealSpeaker() {
  if (console_fd_ >= 0) {
    ioctl(console_fd_, KDMKTONE, 0);
    close(console_fd_);
  }
}

bool RealSpeaker::Sound(int hz, int ms) {
  // Low 16 bits: the period, 440 Hz giving 1193180 / 440 = 2711; high 16: the milliseconds. Play
  // passes only hz above 0, so the division holds.
  const int period = std::clamp(kTimerHz / hz, 1, 0xFFFF);
  const unsigned long arg =
      (static_cast<unsigned long>(std::min(ms, 0xFFFF)) << 16) | static_cast<unsigned long>(period);
  return ioctl(console_fd_, KDMKTONE, arg) == 0;
}

void RealSpeaker::Play(std::span<const Tone> tones) {
  bool rang = false;
  for (const Tone& tone : tones) {
    const int ms = std::max(0, tone.ms);
    if (tone.hz > 0 && ms > 0) {
      if (console_fd_ >= 0 && !Sound(tone.hz, ms)) {
        // Not allowed to make tones here: the bell from now on.
        close(console_fd_);
        console_fd_ = -1;
      }
      if (console_fd_ < 0 && !rang) {
        if (bell_) bell_();
        rang = true;
      }
    }
    // KDMKTONE returns at once; without this wait the next tone would cut this one off.
    if (ms > 0) clock_.SleepMs(ms);
  }
  if (console_fd_ >= 0) ioctl(console_fd_, KDMKTONE, 0);
}

}  // namespace platform
