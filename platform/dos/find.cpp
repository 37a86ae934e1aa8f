#include "platform/dos/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/attributes.h"
#include "platform/dos/errors.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/names.h"
#include "platform/dos/parallel.h"

namespace platform {
namespace {}  // namespace

std::string FcbPattern(std::string_view component) {
  std::string out(11, ' ');
  if (component == "." || component == "..") {
    out.replace(0, component.size(), component);
    return out;
  }
  size_t i = 0;
  size_t pos = 0;
  for (; i < component.size() && component[i] != '.'; ++i) {
    char c = DosUpper(component[i]);
    if (c == '*') {
      while (pos < 8) out[pos++] = '?';
    } else if (pos < 8) {
      out[pos++] = c;
    }
  }
  if (i < component.size()) {
    pos = 8;
    for (++i; i < component.size() && component[i] != '.'; ++i) {
      char c = DosUpper(component[i]);
      if (c == '*') {
        while (pos < 11) out[pos++] = '?';
      } else if (pos < 11) {
        out[pos++] = c;
      }
    }
  }
  return out;
}

// Case is not folded here, unlike in FcbPattern, so a lower-case name would miss an upper-case
// pattern. "README.TXT" has its dot at 6 and becomes "README", two blanks, "TXT"; without a dot
// the npos is cut to 8.
std::string FcbName(std::string_view dos_name) {
  std::string out(11, ' ');
  if (dos_name == "." || dos_name == "..") {
    out.replace(0, dos_name.size(), dos_name);
    return out;
  }
  size_t dot = dos_name.find('.');
  std::string_view base = dos_name.substr(0, std::min<size_t>(dot, 8));
  out.replace(0, base.size(), base);
  if (dot != std::string_view::npos) {
    std::string_view ext = dos_name.substr(dot + 1, 3);
    out.replace(8, ext.size(), ext);
  }
  return out;
}

bool FcbMatch(std::string_view pattern11, std::string_view name11) {
  if (pattern11.size() != 11 || name11.size() != 11) return false;
  for (size_t i = 0; i < 11; ++i) {
    if (pattern11[i] != '?' && pattern11[i] != name11[i]) return false;
  }
  return true;
}

bool MaskAdmits(uint8_t mask, uint8_t attr) {
  constexpr uint8_t kExclusive = kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;
  // A hidden directory searched with only the directory bit in the mask leaves the hidden bit over
  // and is refused.
  return (attr & kExclusive & ~mask) == 0;
}

namespace {

DosTime FromTm(const struct tm& tm) {
  DosTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  return d;
}

}  // namespace

// Files of one directory mostly share a few quarter hours, and localtime_r
// takes the time zone's lock on every call, which the threads of a large
// listing would queue for. So each thread keeps the quarter hour it saw
// last, with its offset from UTC where that stayed the same throughout (no
// change of the clocks inside it), and a time in it is counted from there.
DosTime LocalDosTime(time_t t) {
  constexpr time_t kQuarter = 900;
  struct QuarterHour {
    time_t start = 1;  // no quarter starts there: nothing is kept yet
    bool steady = false;
    struct tm tm {};
  };
  thread_local QuarterHour kept;
  const time_t start = t - ((t % kQuarter) + kQuarter) % kQuarter;
  if (start != kept.start) {
    kept.start = start;
    struct tm last {};
    localtime_r(&start, &kept.tm);
    const time_t end = start + kQuarter - 1;
    localtime_r(&end, &last);
    kept.steady =
        last.tm_gmtoff == kept.tm.tm_gmtoff && kept.tm.tm_sec == 0 && kept.tm.tm_min % 15 == 0;
  }
  if (!kept.steady) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return FromTm(tm);
  }
  DosTime d = FromTm(kept.tm);
  const int into = static_cast<int>(t - start);
  d.minute += into / 60;
  d.second = into % 60;
  return d;
}

FindData ListedFindData(const NameTable& table, const ListedMatch& m) {
  FindData d;
  if (m.entry == ListedMatch::kDotEntry || m.entry == ListedMatch::kDotDotEntry) {
    d.name = d.host_name = m.entry == ListedMatch::kDotEntry ? "." : "..";
  } else {
    const NameTable::Entry& e = table.entries()[m.entry];
    d.name = e.dos;
    d.host_name = e.host;
  }
  d.attr = m.attr;
  d.size = m.size;
  d.time = LocalDosTime(static_cast<time_t>(m.mtime));
  return d;
}

DosError ListDirectory(const std::string& host_dir, int dir_fd, const struct stat* parent_st,
                       std::string_view pattern11, uint8_t mask, NameCache& names,
                       AttributeStore& attrs, std::shared_ptr<const NameTable>& table,
                       ListedRuns& out) {
  out.clear();
  out.emplace_back();  // "." and ".."
  table.reset();
  int64_t stat_ns = RealTimeNs();
  // The caller's descriptor is read again from its start when it is open
  // for reading (lseek fails on one opened for its path only).
  const bool own_fd = dir_fd < 0 || lseek(dir_fd, 0, SEEK_SET) != 0;
  int fd = !own_fd       ? dir_fd
           : dir_fd >= 0 ? openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    return err == ENOENT || err == ENOTDIR ? DosError::kPathNotFound : DosErrorFromErrno(err);
  }
  struct stat dir_st {};
  std::vector<DirectoryEntry> raw;
  int err = fstat(fd, &dir_st) != 0 ? errno : ReadDirectoryEntries(fd, raw);
  if (err != 0 || mask == kAttrVolume) {  // a mask of 08h: the volume label only, and there is none
    if (own_fd) close(fd);
    return DosErrorFromErrno(err);
  }
  // The names are copied for the table only when it has to be built, and
  // the copy is let go before the entries are stat'ed.
  table = names.Peek(dir_st);
  if (!table) {
    std::vector<std::string> host_names;
    host_names.reserve(raw.size());
    for (const auto& e : raw) host_names.push_back(e.name);
    table = names.GetOrBuild(dir_st, stat_ns, host_names);
    if (RunsFor(raw.size()) > 1) {
      // What building a large table took besides the table (the copy of
      // the names, its working lists) goes back to the system before the
      // runs take room of their own.
      host_names = std::vector<std::string>();
      malloc_trim(0);
    }
  }

  const bool want_dirs = (mask & kAttrDirectory) != 0;
  if (parent_st != nullptr && want_dirs) {
    if (FcbMatch(pattern11, FcbName("."))) {
      out.front().push_back(
          ListedMatch{ListedMatch::kDotEntry, kAttrDirectory, 0, dir_st.st_mtime});
    }
    if (FcbMatch(pattern11, FcbName(".."))) {
      out.front().push_back(
          ListedMatch{ListedMatch::kDotDotEntry, kAttrDirectory, 0, parent_st->st_mtime});
    }
  }
  const bool skip_dotnames = attrs.rules().hide_dotfiles && (mask & kAttrHidden) == 0;
  // The entries are stat'ed (and their attributes read) in runs, on several
  // threads for a large directory, each run with its own copy of what the
  // attribute reader has learnt; the runs are put together in order.
  const size_t runs = RunsFor(raw.size());
  // What the last reading of this directory learnt of its files' extended
  // attributes stands for every file unchanged since; a large directory's
  // reading without one leaves what it learnt for the next.
  const std::shared_ptr<const XattrMemo> memo = attrs.MemoOf(dir_st);
  const bool remember = runs > 1 && !memo;
  XattrMemo learnt;
  learnt.device = dir_st.st_dev;
  learnt.directory_inode = dir_st.st_ino;
  learnt.read_ns = RealTimeNs();
  std::vector<std::vector<XattrMemo::Known>> run_known(remember ? runs : 0);
  // What a run keeps of an entry it admits, its name by its number in the
  // table, put together in order once every run is done.
  std::vector<std::vector<ListedMatch>> found(runs);
  std::vector<AttributeStore> run_attrs(runs > 1 ? runs : 0, attrs);
  std::vector<char> denied(runs, 0);
  ForEachRun(raw.size(), runs, [&](size_t r, size_t begin, size_t end) {
    AttributeStore& reader = runs > 1 ? run_attrs[r] : attrs;
    std::vector<ListedMatch>& into = found[r];
    into.reserve(end - begin);
    if (remember) run_known[r].reserve(end - begin);
    for (size_t k = begin; k < end; ++k) {
      const DirectoryEntry& e = raw[k];
      if (e.type == DT_DIR && !want_dirs) continue;
      if (skip_dotnames && e.name[0] == '.') continue;
      const int64_t entry = table->EntryOf(e.name);
      if (entry < 0 ||
          !FcbMatch(pattern11, FcbName(table->entries()[static_cast<size_t>(entry)].dos)))
        continue;
      struct stat st {};
      bool known_plain = e.type == DT_REG || e.type == DT_DIR;
      if (fstatat(fd, e.name.c_str(), &st, known_plain ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        // The directory can be read but not searched: nothing in it can be listed.
        if (errno == EACCES) {
          denied[r] = 1;
          return;
        }
        continue;
      }
      if (!known_plain) {
        // A link counts only when it leads to a file; fstatat has followed it.
        struct stat own {};
        if (fstatat(fd, e.name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISLNK(own.st_mode) && !S_ISREG(st.st_mode)) continue;
      }
      if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
      if (S_ISDIR(st.st_mode) && !want_dirs) continue;
      uint8_t attr = 0;
      const bool plain = e.type == DT_REG && S_ISREG(st.st_mode);
      XattrMemo::Known known;
      if (plain && memo && reader.FromMemo(*memo, e.name, st, attr, &known)) {
        if (remember) run_known[r].push_back(known);  // it holds on into the new memo
      } else {
        attr = reader.Of(host_dir, fd, e.name, st, remember && plain ? &known : nullptr);
        if (remember && plain && known.inode != 0) {
          known.inode = st.st_ino;
          run_known[r].push_back(known);
        }
      }
      if (!MaskAdmits(mask, attr)) continue;
      into.push_back(ListedMatch{static_cast<uint32_t>(entry), attr,
                                 S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size),
                                 st.st_mtime});
    }
  });
  for (const AttributeStore& copy : run_attrs) attrs.Learn(copy);
  if (remember) {
    size_t known = 0;
    for (const auto& run : run_known) known += run.size();
    learnt.known.reserve(known);
    for (auto& run : run_known) {
      learnt.known.insert(learnt.known.end(), run.begin(), run.end());
      run = std::vector<XattrMemo::Known>();
    }
    attrs.Remember(std::move(learnt));
  }
  if (std::find(denied.begin(), denied.end(), 1) != denied.end()) {
    if (own_fd) close(fd);
    out.clear();
    return DosError::kAccessDenied;
  }
  // The runs are kept as they are, to be let go one by one as they are handed out.
  for (auto& run : found) out.push_back(std::move(run));
  if (runs > 1) {
    // The runs' threads and the names read are done with: what their
    // arenas held goes back to the system rather than staying resident.
    raw = std::vector<DirectoryEntry>();
    malloc_trim(0);
  }
  if (own_fd) close(fd);
  return DosError::kNone;
}

}  // namespace platform
