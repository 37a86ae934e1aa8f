/*
 * Turns environment variables into a Settings value and reports the drive entries that cannot be
 * used. The variables come through a lookup function, so the overload without arguments only plugs
 * in std::getenv. A variable that is found replaces a default in Settings; start_directory is not
 * read here and keeps its default.
 */
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dos/drives.h"

namespace platform {
namespace {

// A variable's value, or nullptr when it is unset or empty.
const char* NonEmpty(const EnvironmentLookup& env, const char* name) {
  const char* value = env(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

bool IsOnPath(const std::string& program, const std::string& path_list) {
  size_t start = 0;
  // The bound is <= so that an empty last entry is tried too: for "/bin:" start reaches 5, the
  // size, and the working directory is searched. An empty list likewise means one look there.
  while (start <= path_list.size()) {
    size_t end = path_list.find(':', start);
    if (end == std::string::npos) end = path_list.size();
    // An empty entry stands for the working directory.
    std::string candidate = end > start ? path_list.substr(start, end - start) : std::string(".");
    candidate += '/';
    candidate += program;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

Settings LoadSettings(const EnvironmentLookup& env) {
  Settings s;
  if (const char* drives = NonEmpty(env, "DOS_DRIVES")) s.drives = drives;
  if (const char* printer = env("DOS_PRINTER")) {
    s.printer = printer;  // set but empty: no printer
  } else {
    const char* path = env("PATH");
    s.printer = IsOnPath("lp", path != nullptr ? path : "/usr/bin:/bin") ? "|lp" : "";
  }
  if (const char* comspec = NonEmpty(env, "COMSPEC")) {
    s.comspec = comspec;
  } else if (const char* shell = NonEmpty(env, "SHELL")) {
    s.comspec = shell;
  }
  // Only the exact value 0 turns hiding off; a variable that is set but empty leaves it on.
  if (const char* hide = env("DOS_HIDE_DOTFILES")) s.hide_dotfiles = std::string(hide) != "0";
  return s;
}

void ReportUnusableSettings(const Settings& settings, const char* program, std::FILE* out) {
  for (const std::string& line : UnusableDriveEntries(settings.drives)) {
    std::fprintf(out, "%s: %s\n", program, line.c_str());
  }
}

Settings LoadSettings() {
  return LoadSettings([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
