/*
 * Works out the DOS attributes of a host file from its mode bits, its name and an extended
 * attribute, and changes them. Reading the xattr and composing the result are separate steps, so
 * that a listing can replace the costly first step with a memo of an earlier reading while the
 * second uses the entry's current status. The store also remembers which devices refuse user
 * xattrs and whether the host has the directory-relative call, and does not try those again.
 * Writing changes the mode bits and the xattr in an order that keeps the file writable as long as
 * needed, then reads everything back to decide success.
 */
#include "platform/dos/attributes.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/fd.h"
#include "platform/dos/path.h"

namespace platform {
namespace {

// A file changed this shortly before a reading may change again within the
// same tick of the file system's clock without moving its change time.
constexpr int64_t kMemoMarginNs = 100'000'000;

// The bits a caller may set and the only ones taken from a stored value; the directory bit comes
// from the file's status instead.
constexpr uint32_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
constexpr uint32_t kValidAttrib = 0x1;  // the valid-fields flag of the attribute word

// Little-endian, whatever the host's byte order: 03 00 gives 3. The caller checks that the bytes
// are there; `width` is at most 4.
uint32_t Le(std::string_view bytes, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width; ++i) {
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return v;
}

bool ParseHexText(std::string_view text, uint32_t& attr) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  // Eight digits fill 32 bits, so the shifts below lose nothing. A bare "0x" is refused, and
  // `attr` is left alone on failure.
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint32_t>(d);
  }
  attr = v;
  return true;
}

// A host path as its directory and its name.
void SplitHostPath(const std::string& path, std::string& dir, std::string& name) {
  dir = HostDirectoryOf(path);
  name = LastHostName(path);
}

// getxattrat(2) (Linux 6.13): the xattr of a name relative to a directory
// descriptor, which spares a walk of the whole path for every entry of a
// listing. Its number is the same on every architecture of the unified table.
long GetXattrAt(int dir_fd, const char* name, const char* attr, void* value, size_t size) {
  // The kernel reads this structure by its layout, so the order and widths of the fields must
  // stay.
  struct Args {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
  } args{reinterpret_cast<uintptr_t>(value), static_cast<uint32_t>(size), 0};
  constexpr long kGetXattrAt = 464;
  // The 0 after the name means that links are followed, as getxattr does. On failure syscall
  // returns -1 and sets errno, so callers can treat both calls alike.
  return syscall(kGetXattrAt, dir_fd, name, 0, attr, &args, sizeof args);
}

}  // namespace

bool ParseDosAttrib(std::string_view value, uint32_t& attr) {
  size_t nul = value.find('\0');
  std::string_view text = value.substr(0, nul);
  if (nul != std::string_view::npos) {
    // Binary form: the text, then the version twice (16 and 32 bits), then
    // for versions 3 to 5 the valid-fields flags and the attribute word.
    std::string_view rest = value.substr(nul + 1);
    // 14 bytes are 2 + 4 for the two versions, 4 for the flags and 4 for the attributes, at
    // offsets 0, 2, 6 and 10.
    if (rest.size() >= 14) {
      uint32_t version = Le(rest, 0, 2);
      if (version >= 3 && version <= 5 && Le(rest, 2, 4) == version) {
        if (Le(rest, 6, 4) & kValidAttrib) {
          attr = Le(rest, 10, 4);
          return true;
        }
      }
    }
  }
  // Also reached by a text with just a terminating zero, and by a binary form whose version or
  // flags do not fit.
  return ParseHexText(text, attr);
}

std::string FormatDosAttrib(uint32_t attr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", attr);
  return buf;
}

mode_t ProcessUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) {
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
  }
  // umask() tells the old mask only by setting a new one, so it is put back at once; /proc is
  // asked first because reading it changes nothing.
  mode_t old = umask(022);
  umask(old);
  return old;
}

AttributeStore::AttributeStore(AttributeRules rules) : rules_(rules) {}

// Tries the call relative to the directory first and the full path second. A missing, unreadable
// or unparsable value counts as absent; only ENOTSUP marks the whole device as unsupported.
AttributeStore::XattrState AttributeStore::ReadXattr(const std::string& host_dir, int dir_fd,
                                                     const std::string& host_name, uint64_t device,
                                                     uint32_t& value) {
  if (!rules_.user_xattrs || no_xattr_devices_.count(device) != 0) return XattrState::kUnsupported;
  char buf[256];
  ssize_t n = -1;
  bool done = false;
  if (dir_fd >= 0 && xattr_at_) {
    n = GetXattrAt(dir_fd, host_name.c_str(), kDosAttribXattr, buf, sizeof buf);
    if (n < 0 && errno == ENOSYS) {
      // The kernel lacks the call: this store uses paths from now on.
      xattr_at_ = false;
    } else {
      // ERANGE means the value is larger than `buf`; the path branch then fetches it with a buffer
      // of the right size. Other errors are final.
      done = n >= 0 || errno != ERANGE;
    }
  }
  std::vector<char> big;
  if (!done) {
    std::string path = host_dir == "/" ? "/" + host_name : host_dir + "/" + host_name;
    n = getxattr(path.c_str(), kDosAttribXattr, buf, sizeof buf);
    if (n < 0 && errno == ERANGE) {
      ssize_t size = getxattr(path.c_str(), kDosAttribXattr, nullptr, 0);
      if (size > 0) {
        big.resize(static_cast<size_t>(size));
        n = getxattr(path.c_str(), kDosAttribXattr, big.data(), big.size());
      }
    }
  }
  if (n < 0) {
    if (errno == ENOTSUP) {
      no_xattr_devices_.insert(device);
      return XattrState::kUnsupported;
    }
    return XattrState::kAbsent;
  }
  std::string_view bytes(big.empty() ? buf : big.data(), static_cast<size_t>(n));
  return ParseDosAttrib(bytes, value) ? XattrState::kPresent : XattrState::kAbsent;
}

uint8_t AttributeStore::Compose(const struct stat& st, std::string_view host_name, XattrState state,
                                uint32_t value) const {
  bool is_dir = S_ISDIR(st.st_mode);
  uint8_t attr = state == XattrState::kPresent ? static_cast<uint8_t>(value & kSettable) : 0;
  if (is_dir) {
    attr |= kAttrDirectory;
  } else {
    // For a file the stored read-only bit is dropped and the owner's write bit decides. A
    // directory keeps the stored one.
    attr = static_cast<uint8_t>(attr & ~kAttrReadOnly);
    if ((st.st_mode & S_IWUSR) == 0) attr |= kAttrReadOnly;
    // A plain file without a stored value counts as not yet archived: mode 0444 and no xattr gives
    // read-only and archive.
    if (state != XattrState::kPresent) attr |= kAttrArchive;
  }
  bool dot_entry = host_name == "." || host_name == "..";
  // Added on top of the stored value, so clearing hidden in the xattr does not show a dot-name.
  if (rules_.hide_dotfiles && !dot_entry && !host_name.empty() && host_name[0] == '.') {
    attr |= kAttrHidden;
  }
  return attr;
}

uint32_t XattrMemo::NameHash(std::string_view name) {
  // std::hash is stable only within one run of the program, so these hashes must not be saved to
  // disk.
  return static_cast<uint32_t>(std::hash<std::string_view>()(name));
}

void AttributeStore::Remember(XattrMemo memo) {
  constexpr size_t kMemos = 4;
  // A new reading replaces the older memo of the same directory.
  std::erase_if(memos_, [&](const std::shared_ptr<const XattrMemo>& m) {
    return m->device == memo.device && m->directory_inode == memo.directory_inode;
  });
  // FromMemo searches by halves and needs this order.
  std::sort(memo.known.begin(), memo.known.end());
  memo.known.shrink_to_fit();
  memos_.insert(memos_.begin(), std::make_shared<const XattrMemo>(std::move(memo)));
  // The oldest goes; whoever still holds its shared pointer can go on using it.
  if (memos_.size() > kMemos) memos_.pop_back();
}

std::shared_ptr<const XattrMemo> AttributeStore::MemoOf(const struct stat& dir_st) const {
  for (const auto& m : memos_) {
    if (m->device == dir_st.st_dev && m->directory_inode == dir_st.st_ino) return m;
  }
  return nullptr;
}

bool AttributeStore::FromMemo(const XattrMemo& memo, const std::string& host_name,
                              const struct stat& st, uint8_t& attr, XattrMemo::Known* found) const {
  if (!S_ISREG(st.st_mode) || st.st_dev != memo.device) return false;
  const int64_t changed_ns =
      static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  // Changed since (or within the clock's tick before) the reading: ask again.
  if (changed_ns >= memo.read_ns - kMemoMarginNs) return false;
  XattrMemo::Known key;
  key.inode = st.st_ino;
  key.name_hash = XattrMemo::NameHash(host_name);
  const auto it = std::lower_bound(memo.known.begin(), memo.known.end(), key);
  // lower_bound gives the first entry not below the key, which may belong to another file, so both
  // parts are compared.
  if (it == memo.known.end() || it->inode != key.inode || it->name_hash != key.name_hash) {
    return false;
  }
  if (found != nullptr) *found = *it;
  const bool present = (it->value & XattrMemo::kPresentBit) != 0;
  attr = Compose(st, host_name, present ? XattrState::kPresent : XattrState::kAbsent,
                 it->value & ~XattrMemo::kPresentBit);
  return true;
}

void AttributeStore::Learn(const AttributeStore& copy) {
  // Knowledge only adds up: devices are joined, and the relative call stays off once either store
  // found it missing. Memos are not taken over.
  no_xattr_devices_.insert(copy.no_xattr_devices_.begin(), copy.no_xattr_devices_.end());
  xattr_at_ = xattr_at_ && copy.xattr_at_;
}

uint8_t AttributeStore::Of(const std::string& host_dir, int dir_fd, const std::string& host_name,
                           const struct stat& st, XattrMemo::Known* known) {
  uint32_t value = 0;
  XattrState state = ReadXattr(host_dir, dir_fd, host_name, st.st_dev, value);
  if (known != nullptr) {
    known->name_hash = XattrMemo::NameHash(host_name);
    // The low byte holds all the bits Compose uses. The present bit tells an xattr with no
    // attributes set from no xattr at all.
    known->value = state == XattrState::kPresent ? ((value & 0xFF) | XattrMemo::kPresentBit) : 0;
    known->inode = state == XattrState::kUnsupported ? 0 : 1;  // the caller sets the inode
  }
  return Compose(st, host_name, state, value);
}

DosError AttributeStore::Read(const std::string& host_path, uint8_t& attr) {
  struct stat st {};
  if (stat(host_path.c_str(), &st) != 0) return DosErrorForPath(errno, host_path);
  std::string dir;
  std::string name;
  SplitHostPath(host_path, dir, name);
  attr = Of(dir, -1, name, st);
  return DosError::kNone;
}

// Settles what the mode should become, writes the xattr only when mode and name alone do not give
// the wanted bits, and compares the outcome with the request at the end.
DosError AttributeStore::Write(const std::string& host_path, uint8_t attr) {
  // Every step acts on the one file the path named when the change began,
  // through its descriptor's name, so that a link put in its place meanwhile
  // is not followed to another file.
  const Fd held(open(host_path.c_str(), O_PATH | O_CLOEXEC));
  if (held.get() < 0) return DosErrorForPath(errno, host_path);
  const std::string fd_dir = "/proc/self/fd";
  const std::string fd_name = std::to_string(held.get());
  // An O_PATH descriptor opens without read or write permission on the file, but fchmod and
  // fsetxattr refuse it, so the calls below go through its name in /proc.
  const std::string at = fd_dir + "/" + fd_name;
  struct stat st {};
  // Where /proc cannot be used, the path itself serves.
  const bool through_fd = stat(at.c_str(), &st) == 0;
  if (!through_fd && stat(host_path.c_str(), &st) != 0) return DosErrorForPath(errno, host_path);
  const std::string& target = through_fd ? at : host_path;
  const uint8_t want = static_cast<uint8_t>(attr & kSettable);
  const bool is_dir = S_ISDIR(st.st_mode);
  std::string dir;
  std::string name;
  // `name` stays the real one even when the descriptor is used, since Compose looks for its
  // leading dot.
  SplitHostPath(host_path, dir, name);
  // Where the attribute is read: the descriptor's name, else the path.
  const std::string& xattr_dir = through_fd ? fd_dir : dir;
  const std::string& xattr_name = through_fd ? fd_name : name;

  // Read-only of a file lives in its write bits.
  mode_t mode = st.st_mode & 07777;
  mode_t new_mode = mode;
  if (!is_dir) {
    bool read_only = (mode & S_IWUSR) == 0;
    // All three write bits go: 0644 becomes 0444.
    if ((want & kAttrReadOnly) && !read_only) new_mode = mode & ~static_cast<mode_t>(0222);
    if (!(want & kAttrReadOnly) && read_only) {
      // Write comes back for the owner, and for others where they may read and the umask allows
      // it: 0444 becomes 0644 with umask 022 and 0664 with umask 002.
      new_mode = mode | S_IWUSR | (((mode & 0444) >> 1) & ~rules_.umask);
    }
  }
  auto apply_mode = [&]() -> DosError {
    if (new_mode == mode) return DosError::kNone;
    if (chmod(target.c_str(), new_mode) != 0) return DosErrorFromErrno(errno);
    st.st_mode = (st.st_mode & ~static_cast<mode_t>(07777)) | new_mode;
    return DosError::kNone;
  };
  // Clearing read-only comes first and setting it last, so that the xattr
  // is written while the file is still writable.
  DosError result = DosError::kNone;
  if (!(want & kAttrReadOnly)) result = apply_mode();

  uint32_t value = 0;
  XattrState state = ReadXattr(xattr_dir, -1, xattr_name, st.st_dev, value);
  // The status as it will be once a pending chmod is done. Without it, setting read-only would
  // look unmet here and cause a needless xattr.
  struct stat predicted = st;
  if (!is_dir) {
    predicted.st_mode = (st.st_mode & ~static_cast<mode_t>(07777)) | new_mode;
  }
  // A file without an xattr that is to have just the archive bit already matches, so nothing is
  // written.
  if ((Compose(predicted, name, state, value) & kSettable) != want &&
      state != XattrState::kUnsupported) {
    std::string text = FormatDosAttrib(want | (is_dir ? kAttrDirectory : 0));
    if (setxattr(target.c_str(), kDosAttribXattr, text.data(), text.size(), 0) != 0) {
      if (errno == ENOTSUP) {
        // Not an error yet: the mode alone may satisfy the request, which the comparison at the
        // end finds out.
        no_xattr_devices_.insert(st.st_dev);
      } else if (result == DosError::kNone) {
        result = DosErrorFromErrno(errno);
      }
    }
  }
  if (want & kAttrReadOnly) {
    DosError err = apply_mode();
    // The mode is changed even after a failed xattr, but the first error is the one returned.
    if (result == DosError::kNone) result = err;
  }
  if (Failed(result)) return result;
  struct stat now_st {};
  if (stat(target.c_str(), &now_st) != 0) return DosErrorForPath(errno, host_path);
  const XattrState now_state = ReadXattr(xattr_dir, -1, xattr_name, now_st.st_dev, value);
  const uint8_t now = Compose(now_st, name, now_state, value);
  // Catches what could not take effect, such as hidden on a device without user xattrs, or
  // clearing hidden on a dot-name while those are hidden by rule.
  return (now & kSettable) == want ? DosError::kNone : DosError::kAccessDenied;
}

}  // namespace platform
