/*
 * Asks the questions of the disk-changing options on one highlighted line, watches for Esc while
 * they work, and turns DOS directories and list tags into host paths and entry numbers. Questions
 * and progress text share that line, so each new text wipes the one before. The key checks read
 * the same keyboard, so looking for Esc also uses up keys typed ahead.
 */
#include "shelfwise/commands/file_ops_steps.h"

#include <sys/statvfs.h>

#include <cctype>

#include "platform/dos/dos.h"
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/tagging.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

constexpr int kPromptRow = 23;

uint8_t Upper(uint8_t k) { return (k >= 'a' && k <= 'z') ? static_cast<uint8_t>(k - 32) : k; }

}  // namespace

void PromptLine(ShelfState& s, std::string_view text) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kHighlightFg);
  const int bg = Colour(s, ColourRole::kHighlightBg);
  // In the prompt frame, which moves down with the key line.
  const screenkit::ScopedOrigin below(kit, Layout(s).Bottom());
  kit.ClearArea(2, kPromptRow, 79, kPromptRow, fg, bg);
  kit.PutCentred(kPromptRow, fg, bg, text.substr(0, 76));
}

bool AskYes(ShelfState& s, std::string_view question) {
  PromptLine(s, question);
  for (;;) {
    const uint8_t k = Upper(s.machine.kit.ReadKey());
    if (k == 'Y') return true;
    if (k == 'N' || k == key::kEsc || k == key::kMouseRightButton) return false;
  }
}

bool AskBegin(ShelfState& s) {
  PromptLine(s, "Press F2 to begin or Esc to abort");
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    // Enter too: the prompt frame's key line offers it.
    if (k == key::kF2 || k == key::kEnter) return true;
    if (k == key::kEsc || k == key::kMouseRightButton) return false;
  }
}

bool EscWaiting(ShelfState& s) {
  auto& kit = s.machine.kit;
  while (kit.KeyPressed()) {
    // Keys typed after the Esc stay waiting for whoever reads next.
    if (kit.ReadKey() == key::kEsc) return true;
  }
  return false;
}

bool GoOn(ShelfState& s) {
  PromptLine(s, "Esc stops, any other key goes on with the next file");
  return s.machine.kit.ReadKey() != key::kEsc;
}

void ProgressLine::Show(std::string_view text) {
  const Clock::time_point now = Clock::now();
  // A text that comes too soon is dropped, not kept for later, so the last one of a run may never
  // appear.
  if (now - drawn_ < kInterval) return;
  drawn_ = now;
  PromptLine(s_, text);
}

bool ProgressLine::Stopped() {
  // The answer is kept because EscWaiting has already used up the Esc: another look at the
  // keyboard would not find it.
  if (stopped_) return true;
  const Clock::time_point now = Clock::now();
  if (now - looked_ < look_every_) return false;
  looked_ = now;
  stopped_ = EscWaiting(s_);
  return stopped_;
}

uint64_t Footprint(const struct stat& st) {
  // With blocks of 4096 bytes, a size of 1 gives 4096, 4096 stays 4096, 4097 gives 8192 and an
  // empty file 0.
  return S_ISREG(st.st_mode) ? (static_cast<uint64_t>(st.st_size) + 4095) / 4096 * 4096 : 0;
}

bool EnoughSpace(const std::string& host_dir, uint64_t bytes) {
  struct statvfs vfs {};
  if (statvfs(host_dir.c_str(), &vfs) != 0) return true;
  // f_bavail leaves out blocks reserved for the superuser and counts in units of f_frsize, not
  // f_bsize.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize >= bytes;
}

bool HostDirectory(ShelfState& s, const std::string& dos_dir, std::string& host) {
  if (const platform::DosError err = s.machine.dos.ResolvePath(dos_dir, host); Failed(err)) {
    ShowError(s, dos_dir, err);
    return false;
  }
  // RenameListedFiles appends a host name directly to this result.
  if (host.empty() || host.back() != '/') host += '/';
  return true;
}

void TagByHostName(ShelfState& s, const std::set<std::string>& host_names) {
  ClearAllTags(s);
  for (int i = 1; i <= s.FileCount; ++i) {
    if (host_names.contains(s.FileEntries[static_cast<size_t>(i - 1)].host_name))
      SetTag(s, i, true);
  }
}

std::vector<int> ChosenEntries(const ShelfState& s, int answer) {
  // The tagged entries are returned as a copy, so tags changed later do not disturb a caller's
  // loop.
  return answer == kTaggedFiles ? s.TaggedList : std::vector<int>{s.FilePane.PaneCurrent};
}

bool PathWithin(const std::string& path, const std::string& dir) {
  // The closing backslashes keep the match to whole components: C:\WORKSHOP is not within C:\WORK,
  // but C:\WORK is within itself.
  std::string p = WithBackslash(path), d = WithBackslash(dir);
  if (p.size() < d.size()) return false;
  for (size_t i = 0; i < d.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(p[i])) !=
        std::toupper(static_cast<unsigned char>(d[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace shelfwise
