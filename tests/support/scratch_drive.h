// A scratch directory as drive C of a host DOS that starts there.
#pragma once

#include <string>

#include "platform/settings.h"
#include "support/scratch_dir.h"

namespace test_support {

// The host DOS makes the process's working directory follow its current
// directory, so the one the test started in is put back before the
// directory goes.
class ScratchDrive : public ScratchDir {
 public:
  // `more_drives`: further entries of the drive map ("D=/dev").
  platform::Settings DosSettings(const std::string& more_drives = "") const {
    platform::Settings settings;
    settings.drives = "C=" + path() + (more_drives.empty() ? "" : ";" + more_drives);
    settings.start_directory = path();
    return settings;
  }

 private:
  KeepWorkingDirectory keep_cwd_;
};

}  // namespace test_support
