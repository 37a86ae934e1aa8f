// Removing host files and whole host directories for Delete: a link is
// removed as a link and never followed, nothing is removed across a mount
// point, and hidden, system and dot-named files go with
// their directory. A directory is checked whole before anything in it is
// removed, so a refusal found then changes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shelfwise/services/message_code.h"

namespace shelfwise {

struct RemoveCounts {
  int64_t files = 0;        // files and links removed
  int64_t directories = 0;  // directories removed
};

struct RemoveOptions {
  // Called before each removal with the host path about to go and the
  // counts so far; false stops between files.
  std::function<bool(const std::string& host_path, const RemoveCounts&)> progress;
  // A failure that shows itself only while removing: the entry's name and
  // its message code (for an entry that something else took the place of
  // since the walk, the whole message, with kSubjectIsMessage); false ends
  // the operation, true goes on with the next.
  std::function<bool(const std::string& name, MessageCode code)> failed;
  // A test's stand-in for the host refusing a removal: the errno it gives
  // for that host path, or 0 to let the removal happen.
  std::function<int(const std::string& host_path)> fault;
};

struct RemoveResult {
  MessageCode code = MessageCode::kNone;  // of a refusal before anything changed
  std::string subject;                    // the name it concerns
  bool stopped = false;                   // the progress or a failure ended the operation early
  RemoveCounts counts;
};

// Removes one file or link (never a directory). A read-only file is refused
// with 5, as DOS refuses it.
RemoveResult RemoveHostFile(const std::string& host_path, const RemoveOptions& options);

// Removes the directory `host_path` with everything in it.
RemoveResult RemoveHostTree(const std::string& host_path, const RemoveOptions& options);

}  // namespace shelfwise
