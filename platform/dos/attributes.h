// DOS attributes of host files: read-only from the write bits (files) or the
// user.DOSATTRIB extended attribute (directories), hidden, system and archive
// from that attribute, hidden also for dot-names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

// What one reading of a large directory learnt of its plain files'
// user.DOSATTRIB, for the next reading of the same directory: a file whose
// inode is the one read then and whose status has not changed since (its
// change time is older than the reading) has the same extended attributes,
// since setting or removing one moves the change time. Entries are known
// by inode and a hash of their name, so that one inode number the host
// gives two files (in the listing and in their status) is never taken for
// the other.
struct XattrMemo {
  uint64_t device = 0;
  uint64_t directory_inode = 0;
  int64_t read_ns = 0;  // RealTimeNs before the first attribute was read
  struct Known {
    uint64_t inode = 0;
    uint32_t name_hash = 0;
    uint32_t value = 0;  // the attribute bits; kPresentBit when there was an xattr
    bool operator<(const Known& o) const {
      return inode != o.inode ? inode < o.inode : name_hash < o.name_hash;
    }
  };
  static constexpr uint32_t kPresentBit = 0x80000000u;
  std::vector<Known> known;  // sorted once remembered
  static uint32_t NameHash(std::string_view name);
};

class AttributeStore {
 public:
  explicit AttributeStore(AttributeRules rules = {});

  // The attributes of the entry `host_name` of the directory `host_dir`
  // (open as `dir_fd`, or -1) from what the host knows of it: `st` is the
  // entry's own status (its target's for a link to a file).
  // `known`, when given, receives what the read of the xattr gave, for a
  // memo: its name hash and value, and an inode of 1 that the caller puts
  // the entry's inode in (0 when the file system keeps no xattrs: nothing
  // to remember).
  uint8_t Of(const std::string& host_dir, int dir_fd, const std::string& host_name,
             const struct stat& st, XattrMemo::Known* known = nullptr);

  // The attributes of a host path (links followed). A DOS error code.
  DosError Read(const std::string& host_path, uint8_t& attr);

  // Sets read-only, hidden, system and archive to exactly those of `attr`
  // (the directory and volume bits are ignored). Error 5 when a bit cannot be
  // set as asked, as for hidden or system where the file system takes no
  // user xattrs; what could be set is set.
  DosError Write(const std::string& host_path, uint8_t attr);

  const AttributeRules& rules() const { return rules_; }

  // Keeps what a reading of a directory learnt, for its next listing (one
  // memo a directory, the latest few directories).
  void Remember(XattrMemo memo);
  // The memo of the directory whose status is `dir_st`, or nullptr.
  std::shared_ptr<const XattrMemo> MemoOf(const struct stat& dir_st) const;
  // The attributes of an entry from a memo when it still holds for the
  // entry's status `st`: true with `attr` set, else false (ask with Of).
  // `found` receives the memo's entry.
  bool FromMemo(const XattrMemo& memo, const std::string& host_name, const struct stat& st,
                uint8_t& attr, XattrMemo::Known* found = nullptr) const;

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
  std::vector<std::shared_ptr<const XattrMemo>> memos_;  // the latest first
  std::unordered_set<uint64_t> no_xattr_devices_;        // file systems that refused user xattrs
  bool xattr_at_ = true;  // the host reads xattrs relative to a directory descriptor
};

}  // namespace platform
