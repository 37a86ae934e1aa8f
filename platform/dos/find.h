// Directory search as DOS does it: the 11-character pattern of a name, the
// attribute mask, and the listing of one host directory.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace platform {

class AttributeStore;
class NameCache;

// The 11-character form (8 name + 3 extension) of the last component of a
// search: '*' fills the rest of its part with '?', text beyond 8 or 3
// characters is dropped, no dot means a blank extension. Case is folded.
std::string FcbPattern(std::string_view component);

// The 11-character form of a DOS name ("." and ".." as they are).
std::string FcbName(std::string_view dos_name);

// '?' of the pattern matches any character, a padding blank included.
bool FcbMatch(std::string_view pattern11, std::string_view name11);

// True when an entry with `attr` is returned for `mask`: read-only and
// archive never exclude; directory, hidden, system and volume label bits must
// each be in the mask.
bool MaskAdmits(uint8_t mask, uint8_t attr);

// A host time in local time.
DosTime LocalDosTime(time_t t);

// The entries of a host directory that match `pattern11` and `mask`, in the
// host's order. `dir_fd` is the directory already open (read from its start
// when open for reading, else used to open it), or -1 to open it by name. A
// directory that is not a drive root lists "." and ".." first; `parent_st`
// is then the status of its parent, nullptr for a root.
// A link to a file is listed as that file; links to directories, dangling
// links and special files are not listed. A mask of exactly 08h asks for the
// volume label only, which no drive has. Returns 0 (the list may be empty),
// 3 when the directory cannot be found, or the DOS error of opening it.
// The listing is kept compact: the records of the matches, their names in
// `table` (the directory's name table).
DosError ListDirectory(const std::string& host_dir, int dir_fd, const struct stat* parent_st,
                       std::string_view pattern11, uint8_t mask, NameCache& names,
                       AttributeStore& attrs, std::shared_ptr<const NameTable>& table,
                       ListedRuns& out);
// Match `m` of a compact listing made whole.
FindData ListedFindData(const NameTable& table, const ListedMatch& m);

}  // namespace platform
