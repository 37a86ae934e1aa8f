// DOS attributes of host files: read-only from the write bits (files) or the
// user.DOSATTRIB extended attribute (directories), hidden, system and archive
// from that attribute, hidden also for dot-names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/dos/errors.h"

namespace platform {

// The extended attribute that holds the DOS attributes (Samba's name).
inline constexpr const char* kDosAttribXattr = "user.DOSATTRIB";

// The attribute bits of a user.DOSATTRIB value in either form Samba writes:
// the text "0x.." (with or without a terminating zero) or the binary NDR
// form of versions 3 to 5 (whose leading text is used for other versions).
// False when the value is neither.
bool ParseDosAttrib(std::string_view value, uint32_t& attr);

// The short text form written here: "0x%x", without a terminating zero.
std::string FormatDosAttrib(uint32_t attr);

// The process's file creation mask.
mode_t ProcessUmask();

struct AttributeRules {
  bool hide_dotfiles = true;  // a name beginning with '.' counts as hidden
  mode_t umask = 022;         // masks the write bits given back on clearing read-only
  bool user_xattrs = true;    // false: act as on file systems without user xattrs
};

class AttributeStore {
 public:
  explicit AttributeStore(AttributeRules rules = {});

  // The attributes of the entry `host_name` of the directory `host_dir`
  // (open as `dir_fd`, or -1) from what the host knows of it: `st` is the
  // entry's own status (its target's for a link to a file).
  uint8_t Of(const std::string& host_dir, int dir_fd, const std::string& host_name,
             const struct stat& st);

  // The attributes of a host path (links followed). A DOS error code.
  DosError Read(const std::string& host_path, uint8_t& attr);

  // Sets read-only, hidden, system and archive to exactly those of `attr`
  // (the directory and volume bits are ignored). Error 5 when a bit cannot be
  // set as asked, as for hidden or system where the file system takes no
  // user xattrs; what could be set is set.
  DosError Write(const std::string& host_path, uint8_t attr);

  const AttributeRules& rules() const { return rules_; }

  // Takes over what a copy of this store has learnt of the file systems
  // (one used on another thread meanwhile).
  void Learn(const AttributeStore& copy);

 private:
  enum class XattrState { kPresent, kAbsent, kUnsupported };
  XattrState ReadXattr(const std::string& host_dir, int dir_fd, const std::string& host_name,
                       uint64_t device, uint32_t& value);
  uint8_t Compose(const struct stat& st, std::string_view host_name, XattrState state,
                  uint32_t value) const;

  AttributeRules rules_;
  std::unordered_set<uint64_t> no_xattr_devices_;  // file systems that refused user xattrs
  bool xattr_at_ = true;  // the host reads xattrs relative to a directory descriptor
};

}  // namespace platform
