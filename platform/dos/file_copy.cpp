#include "platform/dos/file_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/dos.h"
#include "platform/dos/fd.h"
#include "platform/dos/path.h"

namespace platform {
namespace {

// Temporary names: a dot-name, so that a leftover is hidden, holding the
// process that writes it, so that the cleanup knows a live copy from a dead
// one: ".swcopy-<pid>-<n>.tmp".
constexpr const char* kTempPrefix = ".swcopy-";
constexpr const char* kTempSuffix = ".tmp";
// A journal: ".swcopy-<pid>.dirs", the directories separated by NULs (a
// host name may hold any other byte).
constexpr const char* kJournalSuffix = ".dirs";

std::atomic<unsigned> temp_counter{0};

DosError CopyError(int err) {
  if (IsDiskFullErrno(err) || err == EFBIG) return DosError::kDiskFull;
  return DosErrorFromErrno(err);
}

// The target's directory held open, so that the look for the target, the
// temporary file and the rename are made in it by their last names alone:
// one walk of the path per file instead of one for each of them.
struct TargetDirectory {
  explicit TargetDirectory(const std::string& target)
      : fd(open(HostDirectoryOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
        error(fd.get() < 0 ? errno : 0),
        leaf(LastHostName(target)) {}
  Fd fd;
  int error;  // of the open, when it failed
  std::string leaf;
};

// Gives the temporary file the target's name unless something holds that
// name already (EEXIST). File systems without a no-replace rename take a
// hard link, which never replaces either.
int PlaceWithoutReplacing(const TargetDirectory& dir, const std::string& temp) {
  const int at = dir.fd.get();
  if (renameat2(at, temp.c_str(), at, dir.leaf.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (linkat(at, temp.c_str(), at, dir.leaf.c_str(), 0) != 0) return errno;
  unlinkat(at, temp.c_str(), 0);
  return 0;
}

// Moves all bytes, in chunks with a stop check between them: through
// copy_file_range while the kernel takes it for these files, else read and
// write. 0, an errno value, or -1 for a stop.
int CopyBytes(int from, int to, uint64_t size, const CopyControl& control, uint64_t& copied) {
  const size_t chunk = control.chunk_bytes > 0 ? control.chunk_bytes : size_t{1} << 20;
  bool kernel_copy = true;
  std::vector<char> buffer;
  copied = 0;
  for (;;) {
    if (control.stop && control.stop()) return -1;
    size_t want = chunk;
    if (kernel_copy) {
      // The size asked for never matters to the end: a short count or 0 says where it is.
      ssize_t moved = copy_file_range(from, nullptr, to, nullptr, want, 0);
      if (moved > 0) {
        copied += static_cast<uint64_t>(moved);
        continue;
      }
      if (moved == 0) {
        // 0 also comes from file systems that give nothing through it (some
        // pseudo files); read on to be sure the end is the end.
        if (copied >= size) return 0;
        kernel_copy = false;
      } else if (errno == EINTR) {
        continue;
      } else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
                 errno == EPERM) {
        kernel_copy = false;
      } else {
        return errno;
      }
    }
    if (buffer.empty()) buffer.resize(std::min<size_t>(chunk, size_t{1} << 20));
    size_t chunk_done = 0;
    while (chunk_done < chunk) {
      ssize_t got = read(from, buffer.data(), std::min(buffer.size(), chunk - chunk_done));
      if (got < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (got == 0) return 0;
      for (size_t put_total = 0; put_total < static_cast<size_t>(got);) {
        ssize_t put = write(to, buffer.data() + put_total, static_cast<size_t>(got) - put_total);
        if (put < 0) {
          if (errno == EINTR) continue;
          return errno;
        }
        if (put == 0) return ENOSPC;
        put_total += static_cast<size_t>(put);
      }
      copied += static_cast<uint64_t>(got);
      chunk_done += static_cast<size_t>(got);
    }
  }
}

// The DOS attributes go with the copy; a target file system that takes no
// user xattrs keeps only what the mode bits say. The copy must still be
// writable by its owner: the host sets no attribute of a file its owner may
// not write, not even through a handle open for writing. 0, or the errno
// value of a failure to keep them.
int CopyDosAttributes(int from, int to) {
  char value[256];
  ssize_t length = fgetxattr(from, kDosAttribXattr, value, sizeof value);
  if (length < 0) return 0;
  if (fsetxattr(to, kDosAttribXattr, value, static_cast<size_t>(length), 0) == 0) return 0;
  return errno == ENOTSUP ? 0 : errno;
}

// The mode bits a copy is given: never a set-id bit, unless the copy is a
// moved file that kept its owner.
mode_t KeptMode(int from, int to, const struct stat& st, const CopyControl& control) {
  if (!control.as_move) return st.st_mode & 01777;
  CopyUserAttributes(from, to);
  // Not being root, the file stays the mover's own, without the set-id bits.
  const bool owner_kept = fchown(to, st.st_uid, st.st_gid) == 0;
  return st.st_mode & (owner_kept ? 07777 : 01777);
}

CopyResult Fail(DosError error) { return CopyResult{error, false}; }

// The process's mask for new files, read once (this program never changes
// it); all bits when it cannot be read, so that the mode is always set.
mode_t CreationMask() {
  static const mode_t mask = [] {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return mode_t{0777};
    mode_t found = 0777;
    char line[256];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        found = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(status);
    return found;
  }();
  return mask;
}

// A source that is not the file planned, or that changed under its copy.
CopyResult Changed() {
  CopyResult result{DosError::kGeneralFailure, false};
  result.changed = true;
  return result;
}

CopyResult CopyLink(int from_dir, const std::string& from, const TargetDirectory& to,
                    const struct stat& st, const CopyControl& control) {
  struct stat now;
  if (fstatat(from_dir, from.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return Fail(DosErrorForPath(errno, from));
  }
  if (!S_ISLNK(now.st_mode) || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
    return Changed();
  }
  std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
  ssize_t length = readlinkat(from_dir, from.c_str(), target.data(), target.size());
  if (length < 0) return Fail(DosErrorForPath(errno, from));
  if (static_cast<size_t>(length) >= target.size()) return Fail(DosError::kGeneralFailure);
  target[static_cast<size_t>(length)] = '\0';
  // symlink(2) itself never replaces a name and makes the link whole at once.
  if (symlinkat(target.data(), to.fd.get(), to.leaf.c_str()) != 0) {
    return Fail(errno == EEXIST ? DosError::kFileExists : CopyError(errno));
  }
  if (control.as_move) {
    // Not being root, the link is the mover's.
    (void)fchownat(to.fd.get(), to.leaf.c_str(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // A link's time is no data.
    (void)utimensat(to.fd.get(), to.leaf.c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  return {};
}

CopyResult CopyRegular(int from_dir, const std::string& from, const struct stat& planned,
                       const TargetDirectory& to, const CopyControl& control) {
  const int no_follow = control.follow_link ? 0 : O_NOFOLLOW;
  Fd src(openat(from_dir, from.c_str(), O_RDONLY | O_CLOEXEC | no_follow | O_NOCTTY));
  if (src.get() < 0) {
    // A link, a directory or a device in the file's place.
    if (errno == ELOOP || errno == ENXIO || errno == ENODEV) return Changed();
    return Fail(DosErrorForPath(errno, from));
  }
  struct stat st;
  if (fstat(src.get(), &st) != 0) return Fail(DosErrorFromErrno(errno));
  if (st.st_dev != planned.st_dev || st.st_ino != planned.st_ino) return Changed();
  if (!S_ISREG(st.st_mode)) return Fail(DosError::kAccessDenied);

  // Writable by its owner until the attributes are set; the mode comes last.
  const mode_t created = (st.st_mode & 0777) | S_IWUSR;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%u%s", kTempPrefix, static_cast<long>(getpid()),
                  temp_counter.fetch_add(1), kTempSuffix);
    temp = name;
    fd = openat(to.fd.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                created);
    if (fd < 0 && errno != EEXIST) return Fail(CopyError(errno));
  }
  if (fd < 0) return Fail(DosError::kAccessDenied);
  Fd dst(fd);
  auto discard = [&](CopyResult result) {
    unlinkat(to.fd.get(), temp.c_str(), 0);
    return result;
  };

  uint64_t copied = 0;
  int err = CopyBytes(src.get(), dst.get(), static_cast<uint64_t>(st.st_size), control, copied);
  if (err == -1) return discard(CopyResult{DosError::kNone, true});
  if (err != 0) {
    return discard(Fail(CopyError(err)));
  }
  struct stat done_st;
  if (fstat(dst.get(), &done_st) != 0) return discard(Fail(DosErrorFromErrno(errno)));
  // A source that changed size under the copy is not copied whole.
  if (copied != static_cast<uint64_t>(st.st_size) || done_st.st_size != st.st_size) {
    return discard(Changed());
  }
  if (!control.as_move) {
    if (err = CopyDosAttributes(src.get(), dst.get()); err != 0) {
      return discard(Fail(CopyError(err)));
    }
  }
  // The owner before the mode: a change of owner clears the set-id bits.
  const mode_t mode = KeptMode(src.get(), dst.get(), st, control);
  // Created with the source's permission bits (and the owner's write bit), a
  // copy needs them set again only where they differ from the source's: the
  // write bit added, bits the mask of new files took away, the sticky bit;
  // set-user/group-ID bits go only with a moved file that kept its owner.
  if ((control.as_move || (created & ~CreationMask()) != (st.st_mode & 01777)) &&
      fchmod(dst.get(), mode) != 0) {
    return discard(Fail(DosErrorFromErrno(errno)));
  }
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (futimens(dst.get(), times) != 0) return discard(Fail(DosErrorFromErrno(errno)));
  if (err = dst.Release(); err != 0) return discard(Fail(CopyError(err)));
  if (err = PlaceWithoutReplacing(to, temp); err != 0) {
    return discard(Fail(err == EEXIST ? DosError::kFileExists : CopyError(err)));
  }
  return {};
}

DosError Identity(const std::string& host_path, struct stat& st) {
  if (stat(host_path.c_str(), &st) != 0) return DosErrorForPath(errno, host_path);
  return DosError::kNone;
}

}  // namespace

void CopyUserAttributes(int from_fd, int to_fd) {
  ssize_t size = flistxattr(from_fd, nullptr, 0);
  if (size <= 0) return;
  std::vector<char> names(static_cast<size_t>(size));
  size = flistxattr(from_fd, names.data(), names.size());
  if (size <= 0) return;
  std::vector<char> value;
  for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(&names[at]) + 1) {
    const char* name = &names[at];
    if (std::strncmp(name, "user.", 5) != 0) continue;
    ssize_t length = fgetxattr(from_fd, name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length) + 1);
    length = fgetxattr(from_fd, name, value.data(), value.size());
    if (length < 0) continue;
    // A target file system that takes no such attribute does without.
    (void)fsetxattr(to_fd, name, value.data(), static_cast<size_t>(length), 0);
  }
}

CopyResult CopyHostFile(const std::string& host_from, const std::string& host_to,
                        const CopyControl& control) {
  struct stat st;
  if (lstat(host_from.c_str(), &st) != 0) return Fail(DosErrorForPath(errno, host_from));
  return CopyHostFile(host_from, st, host_to, control);
}

CopyResult CopyHostFile(const std::string& host_from, const struct stat& st,
                        const std::string& host_to, const CopyControl& control) {
  return CopyHostFileAt(AT_FDCWD, host_from, st, host_to, control);
}

CopyResult CopyHostFileAt(int from_dir, const std::string& host_from, const struct stat& st,
                          const std::string& host_to, const CopyControl& control) {
  const TargetDirectory to(host_to);
  // A target whose directory is missing gives 3, not 2.
  if (to.fd.get() < 0) return Fail(DosErrorForPath(to.error, host_to));
  struct stat existing;
  if (fstatat(to.fd.get(), to.leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    return Fail(DosError::kFileExists);
  }
  if (errno != ENOENT) return Fail(DosErrorForPath(errno, host_to));
  if (S_ISLNK(st.st_mode)) return CopyLink(from_dir, host_from, to, st, control);
  if (!S_ISREG(st.st_mode)) return Fail(DosError::kAccessDenied);
  if (control.journal != nullptr) control.journal->Note(HostDirectoryOf(host_to));
  return CopyRegular(from_dir, host_from, st, to, control);
}

CopyResult CopyFile(Dos& dos, const std::string& from, const std::string& to,
                    const CopyControl& control) {
  std::string host_from;
  std::string host_to;
  if (DosError e = dos.ResolvePath(from, host_from); Failed(e)) return Fail(e);
  DosError e = dos.ResolvePath(to, host_to);
  if (e == DosError::kNone) return Fail(DosError::kFileExists);
  if (e != DosError::kFileNotFound) return Fail(e);
  return CopyHostFile(host_from, host_to, control);
}

namespace {

// Calls `gone` with each name of `host_dir` of the form prefix, process,
// `after`, ..., `suffix` whose process is neither this one nor alive.
template <typename Gone>
void ForEachOfDeadProcess(const std::string& host_dir, char after, const char* suffix_text,
                          Gone gone) {
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return;
  const size_t prefix = std::strlen(kTempPrefix);
  const size_t suffix = std::strlen(suffix_text);
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, kTempPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, suffix_text) != 0) {
      continue;
    }
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix, &end, 10);
    if (end == name.c_str() + prefix || *end != after || pid <= 0) continue;
    // A copy still running (of this process or another) keeps its file.
    if (pid == static_cast<long>(getpid())) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    gone(dirfd(dir), name);
  }
  closedir(dir);
}

std::string JournalPath(const std::string& host_dir) {
  return host_dir + "/" + kTempPrefix + std::to_string(getpid()) + kJournalSuffix;
}

}  // namespace

void RemoveCopyLeftovers(const std::string& host_dir) {
  ForEachOfDeadProcess(host_dir, '-', kTempSuffix, [](int dir_fd, const std::string& name) {
    (void)unlinkat(dir_fd, name.c_str(), 0);  // gone already is as good
  });
}

CopyJournal::CopyJournal(const std::string& host_dir) {
  if (host_dir.empty()) return;
  path_ = JournalPath(host_dir);
  fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
}

CopyJournal::~CopyJournal() {
  if (fd_ < 0) return;
  close(fd_);
  (void)unlink(path_.c_str());  // a journal left behind only costs the next start a look
}

void CopyJournal::Note(const std::string& host_target_dir) {
  if (fd_ < 0 || host_target_dir == last_) return;
  last_ = host_target_dir;
  const std::string record = host_target_dir + '\0';
  // A record that cannot be written leaves that directory's leftover to the
  // user; the copy itself is whole or absent either way.
  (void)!write(fd_, record.data(), record.size());
}

void RemoveKilledCopies(const std::string& host_dir) {
  ForEachOfDeadProcess(host_dir, '.', kJournalSuffix, [](int dir_fd, const std::string& name) {
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      std::string text;
      char buffer[4096];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
      }
      close(fd);
      for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) RemoveCopyLeftovers(text.substr(at, end - at));
        at = end + 1;
      }
    }
    (void)unlinkat(dir_fd, name.c_str(), 0);  // gone already is as good
  });
}

DosError SameHostFile(const std::string& host_a, const std::string& host_b, bool& same) {
  same = false;
  struct stat a;
  struct stat b;
  if (DosError e = Identity(host_a, a); Failed(e)) return e;
  if (DosError e = Identity(host_b, b); Failed(e)) return e;
  same = a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  return DosError::kNone;
}

DosError SameFile(Dos& dos, const std::string& a, const std::string& b, bool& same) {
  same = false;
  std::string host_a;
  std::string host_b;
  if (DosError e = dos.ResolvePath(a, host_a); Failed(e)) return e;
  if (DosError e = dos.ResolvePath(b, host_b); Failed(e)) return e;
  return SameHostFile(host_a, host_b, same);
}

DosError DirectoryInside(const std::string& host_outer, const std::string& host_inner,
                         bool& inside) {
  inside = false;
  struct stat outer;
  if (DosError e = Identity(host_outer, outer); Failed(e)) return e;
  int fd = open(host_inner.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorForPath(errno, host_inner);
  // Up by "..", which the kernel takes on the directory itself, not on the
  // path that led to it, until the root (its own parent).
  for (;;) {
    struct stat here;
    if (fstat(fd, &here) != 0) {
      int err = errno;
      close(fd);
      return DosErrorFromErrno(err);
    }
    if (here.st_dev == outer.st_dev && here.st_ino == outer.st_ino) {
      inside = true;
      break;
    }
    int parent = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
      int err = errno;
      close(fd);
      return DosErrorFromErrno(err);
    }
    struct stat up;
    bool root = fstat(parent, &up) == 0 && up.st_dev == here.st_dev && up.st_ino == here.st_ino;
    close(fd);
    fd = parent;
    if (root) break;
  }
  close(fd);
  return DosError::kNone;
}

DosError DirectoryInside(Dos& dos, const std::string& outer, const std::string& inner,
                         bool& inside) {
  inside = false;
  std::string host_outer;
  std::string host_inner;
  if (DosError e = dos.ResolvePath(outer, host_outer); Failed(e)) return e;
  if (DosError e = dos.ResolvePath(inner, host_inner); Failed(e)) return e;
  return DirectoryInside(host_outer, host_inner, inside);
}

}  // namespace platform
