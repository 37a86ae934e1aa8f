// The prompt-line steps the disk-changing options share: the questions
// they ask on the prompt line and the Esc that stops them between files.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/path.h"
#include "shelfwise/state/state.h"

namespace shelfwise {

// Writes `text` centred on the prompt line.
void PromptLine(ShelfState& s, std::string_view text);

// Y goes on; N, Esc and the right button abandon.
bool AskYes(ShelfState& s, std::string_view question);

// F2 or Enter begins, Esc and the right button abandon.
bool AskBegin(ShelfState& s);

// True when an Esc is among the keys waiting (the others are used up).
bool EscWaiting(ShelfState& s);

// After a failure: Esc ends the operation, any other key goes on.
bool GoOn(ShelfState& s);

// The progress of a long operation on the prompt line (the current file and
// the counts). The line is drawn at most every 50 ms, and Esc looked for at
// most every `look_every`, so that a tree of many small files is not slowed
// by the screen or the terminal. An operation that also looks between the
// chunks of one file looks more often than it draws.
class ProgressLine {
 public:
  explicit ProgressLine(ShelfState& s,
                        std::chrono::milliseconds look_every = std::chrono::milliseconds(50))
      : s_(s), look_every_(look_every) {}
  // Draws `text`, unless the line was drawn a moment ago.
  void Show(std::string_view text);
  // True once Esc was pressed.
  bool Stopped();

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kInterval = std::chrono::milliseconds(50);
  ShelfState& s_;
  Clock::duration look_every_;
  Clock::time_point drawn_{};
  Clock::time_point looked_{};
  bool stopped_ = false;
};

// Bytes a copy of the entry takes on its target, in whole blocks: a regular
// file's size rounded up; anything else nothing.
uint64_t Footprint(const struct stat& st);

// True unless the host file system of `host_dir` is known to have less than
// `bytes` free; one that cannot tell lets the copy itself find a full disk.
bool EnoughSpace(const std::string& host_dir, uint64_t bytes);

// True when the DOS path `path` is `dir` or lies below it (case ignored).
bool PathWithin(const std::string& path, const std::string& dir);

// A DOS directory as DOS takes it and a message names it: without its
// trailing backslash, but for a root; and the last component of a host path.
using platform::LastHostName;
using platform::WithoutBackslash;

// The host path of the DOS directory `dos_dir`, ending in '/'; false when
// it cannot be resolved, the error shown with `dos_dir` as its subject.
bool HostDirectory(ShelfState& s, const std::string& dos_dir, std::string& host);

// After the list is read again: exactly the entries of these host names are
// tagged, so that tags follow the files, not their places in the list.
void TagByHostName(ShelfState& s, const std::set<std::string>& host_names);

// The entries an option acts on after the tag question: the tagged ones
// (`answer` kTaggedFiles) or the highlighted one.
std::vector<int> ChosenEntries(const ShelfState& s, int answer);

}  // namespace shelfwise
