// The walk of a drive straight on the host's directories: each directory is
// opened once, its entries read with getdents64 and classified by their
// d_type (a stat only where the type does not tell, and for directories),
// the attributes read and the DOS names computed with the same code the DOS
// directory search uses. Several threads share
// the directories to read; every directory keeps its children sorted by DOS
// name, so the tree read out depth first is in tree order whatever thread
// read what.
//
// A directory is opened without following a link and only while it is the
// directory its parent listed (device and inode); one on another file system
// is entered when that is a local one, and listed but never entered when it
// is a pseudo, network or FUSE one (judged by its type); and no directory is
// entered twice, so a bind mount of a directory into itself is walked once.
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/dos.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_tree.h"
#include "platform/dos/name_cache.h"
#include "platform/dos/names.h"
#include "platform/dos/parallel.h"
#include "shelfwise/panes/tree_walk.h"
#include "shelfwise/panes/walk_progress.h"

namespace shelfwise {
namespace {

constexpr int kMaxThreads = 8;
constexpr size_t kDirentBufferBytes = 64 * 1024;

struct Node {
  std::string dos_path;
  std::string host_path;
  platform::HostId id;          // what its parent listed under its name
  std::vector<Node*> children;  // sorted by DOS path once the node is read
};

// What one thread reuses from directory to directory.
struct Scratch {
  std::vector<char> dirents = std::vector<char>(kDirentBufferBytes);
  std::vector<std::string> names;
  std::vector<unsigned char> types;
  std::vector<uint64_t> inodes;
  std::deque<Node> nodes;  // the nodes this thread has made; addresses stay put
  // The DOS search's own reading of attributes, one per thread (it keeps
  // what it has learnt of the file systems).
  platform::AttributeStore attrs;
};

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

class HostWalker {
 public:
  explicit HostWalker(int threads) : scratch_(threads) {}
  ~HostWalker() {
    if (root_fd_ >= 0) close(root_fd_);
  }
  HostWalker(const HostWalker&) = delete;
  HostWalker& operator=(const HostWalker&) = delete;

  // Walks from `root`, open as `root_fd` (which the walker now owns), until
  // every directory is read or the progress stops it.
  void Run(Node& root, int root_fd, const WalkOptions& options, bool& stopped) {
    ProgressGate gate(options);
    root_ = &root;
    root_fd_ = root_fd;
    entered_.Enter(root.id);
    queue_.push_back(&root);
    pending_ = 1;
    if (scratch_.size() == 1) {
      while (Node* node = Take()) {
        Read(*node, scratch_[0]);
        if (!gate.Tick(Counts())) {
          stopped = true;
          break;
        }
      }
    } else {
      std::vector<std::thread> threads;
      for (size_t i = 0; i < scratch_.size(); ++i) {
        threads.emplace_back([this, i] { Work(scratch_[i]); });
      }
      const auto wait = std::max(options.progress_interval, std::chrono::milliseconds(1));
      std::unique_lock<std::mutex> lock(mutex_);
      while (!done_cv_.wait_for(lock, wait, [this] { return pending_ == 0; })) {
        lock.unlock();
        const bool go_on = gate.Tick(Counts());
        lock.lock();
        if (!go_on) {
          stopped = true;
          stop_ = true;
          work_cv_.notify_all();
          break;
        }
      }
      lock.unlock();
      for (std::thread& t : threads) t.join();
    }
    gate.Final(Counts());
  }

  // What the large directories' readings learnt of their files' extended
  // attributes (taken once the walk is over).
  std::vector<platform::XattrMemo> TakeMemos() { return std::move(memos_); }

  WalkCounts Counts() const {
    return WalkCounts{directories_.load(std::memory_order_relaxed),
                      files_.load(std::memory_order_relaxed)};
  }

 private:
  // The next directory to read, or nullptr when the walk is over (single
  // thread only).
  Node* Take() {
    if (queue_.empty()) return nullptr;
    Node* node = queue_.back();
    queue_.pop_back();
    return node;
  }

  void Work(Scratch& scratch) {
    for (;;) {
      Node* node = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_cv_.wait(lock, [this] { return stop_ || !queue_.empty() || pending_ == 0; });
        if (stop_ || queue_.empty()) return;
        node = queue_.back();
        queue_.pop_back();
      }
      Read(*node, scratch);
      std::lock_guard<std::mutex> lock(mutex_);
      --pending_;
      if (pending_ == 0) {
        work_cv_.notify_all();
        done_cv_.notify_all();
      }
    }
  }

  // Reads one directory: its children become nodes (and are queued when
  // the walk may enter them), its files are counted.
  void Read(Node& node, Scratch& s) {
    int fd;
    if (&node == root_) {
      fd = root_fd_;  // the drive's root, opened as the drive map names it
      root_fd_ = -1;
    } else {
      // Never through a link, and only while it is the directory listed.
      fd = platform::OpenDirectoryAt(AT_FDCWD, node.host_path.c_str(), &node.id);
    }
    if (fd < 0) return;  // listed, but without children
    ReadEntries(fd, s);

    const dev_t device = static_cast<dev_t>(node.id.device);
    // A large directory's entries are classified on several threads, each
    // run with its own copy of the attribute reader; the runs keep their
    // directories in order.
    const size_t runs = platform::RunsFor(s.names.size());
    // What a large directory's reading learns of its files' extended
    // attributes is handed on to the listing that follows (XattrMemo).
    const bool remember = runs > 1;
    const int64_t read_ns = platform::RealTimeNs();
    struct RunResult {
      std::vector<size_t> dirs;
      std::vector<struct stat> dir_stats;
      int64_t files = 0;
      std::vector<platform::XattrMemo::Known> known;
    };
    std::vector<RunResult> results(runs);
    std::vector<platform::AttributeStore> run_attrs(runs > 1 ? runs : 0, s.attrs);
    platform::ForEachRun(s.names.size(), runs, [&](size_t r, size_t begin, size_t end) {
      platform::AttributeStore& attrs = runs > 1 ? run_attrs[r] : s.attrs;
      RunResult& result = results[r];
      for (size_t i = begin; i < end; ++i) {
        const char* name = s.names[i].c_str();
        struct stat st {};
        bool is_dir = false;
        bool is_link = false;
        switch (s.types[i]) {
          case DT_DIR:
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0 ||
                !S_ISDIR(st.st_mode)) {
              continue;
            }
            is_dir = true;
            break;
          case DT_REG:
            break;
          case DT_LNK:
            // A link counts only when it leads to a file.
            if (fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            is_link = true;
            break;
          case DT_UNKNOWN:
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
              if (fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
              is_link = true;
            } else if (S_ISDIR(st.st_mode)) {
              is_dir = true;
            } else if (!S_ISREG(st.st_mode)) {
              continue;
            }
            break;
          default:  // devices, pipes and sockets are not listed
            continue;
        }
        if (!is_dir && !is_link) {
          // A plain file: only its type and device matter to the attributes.
          st.st_mode = S_IFREG | S_IRUSR;
          st.st_dev = device;
        }
        const bool plain = remember && s.types[i] == DT_REG;
        platform::XattrMemo::Known known;
        const uint8_t attr = attrs.Of(node.host_path, fd, s.names[i], st, plain ? &known : nullptr);
        if (plain && known.inode != 0) {
          known.inode = s.inodes[i];
          result.known.push_back(known);
        }
        if (attr & platform::kAttrSystem) continue;
        if (is_dir) {
          result.dirs.push_back(i);
          result.dir_stats.push_back(st);
        } else {
          ++result.files;
        }
      }
    });
    for (const platform::AttributeStore& learnt : run_attrs) s.attrs.Learn(learnt);
    std::vector<size_t> dirs;
    std::vector<struct stat> dir_stats;
    int64_t files = 0;
    platform::XattrMemo memo;
    for (RunResult& result : results) {
      dirs.insert(dirs.end(), result.dirs.begin(), result.dirs.end());
      dir_stats.insert(dir_stats.end(), result.dir_stats.begin(), result.dir_stats.end());
      files += result.files;
      memo.known.insert(memo.known.end(), result.known.begin(), result.known.end());
      result.known = std::vector<platform::XattrMemo::Known>();
    }
    if (remember) {
      memo.device = node.id.device;
      memo.directory_inode = node.id.inode;
      memo.read_ns = read_ns;
      std::lock_guard<std::mutex> lock(memo_mutex_);
      memos_.push_back(std::move(memo));
    }
    std::vector<Node*> queued;
    if (!dirs.empty()) {
      const platform::NameTable table(s.names);
      const bool at_root = node.dos_path.size() == 3;
      node.children.reserve(dirs.size());
      for (size_t k = 0; k < dirs.size(); ++k) {
        const std::string& host_name = s.names[dirs[k]];
        Node& child = s.nodes.emplace_back();
        child.dos_path = node.dos_path;
        if (!at_root) child.dos_path += '\\';
        child.dos_path += *table.DosName(host_name);
        child.host_path = JoinHost(node.host_path, host_name);
        child.id = platform::HostId::Of(dir_stats[k]);
        node.children.push_back(&child);
        // Another file system is part of the drive when it is a local one;
        // a directory seen before (a bind mount) is listed, not walked again.
        if (platform::MountOf(fd, host_name.c_str(), dir_stats[k], node.id.device) !=
                platform::MountKind::kNotEntered &&
            entered_.Enter(child.id)) {
          queued.push_back(&child);
        }
      }
      std::sort(node.children.begin(), node.children.end(),
                [](const Node* a, const Node* b) { return a->dos_path < b->dos_path; });
    }
    close(fd);
    node.host_path = std::string();  // no longer needed
    directories_.fetch_add(static_cast<int64_t>(dirs.size()), std::memory_order_relaxed);
    files_.fetch_add(files, std::memory_order_relaxed);
    if (queued.empty()) return;
    if (scratch_.size() == 1) {
      queue_.insert(queue_.end(), queued.begin(), queued.end());
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.insert(queue_.end(), queued.begin(), queued.end());
    pending_ += queued.size();
    if (queued.size() == 1) {
      work_cv_.notify_one();
    } else {
      work_cv_.notify_all();
    }
  }

  // The names and d_types of a directory's entries, "." and ".." left out.
  static void ReadEntries(int fd, Scratch& s) {
    s.names.clear();
    s.types.clear();
    s.inodes.clear();
    for (;;) {
      const ssize_t n = getdents64(fd, s.dirents.data(), s.dirents.size());
      if (n <= 0) break;
      for (ssize_t pos = 0; pos < n;) {
        const auto* e = reinterpret_cast<const struct dirent64*>(s.dirents.data() + pos);
        pos += e->d_reclen;
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        s.names.emplace_back(name);
        s.types.push_back(e->d_type);
        s.inodes.push_back(e->d_ino);
      }
    }
  }

  std::vector<Scratch> scratch_;
  Node* root_ = nullptr;
  int root_fd_ = -1;
  platform::EnteredDirectories entered_;

  std::mutex mutex_;
  std::condition_variable work_cv_;
  std::condition_variable done_cv_;
  std::vector<Node*> queue_;  // read last in, first out: the walk stays narrow
  size_t pending_ = 0;        // queued or being read
  bool stop_ = false;

  std::mutex memo_mutex_;
  std::vector<platform::XattrMemo> memos_;

  std::atomic<int64_t> directories_{0};
  std::atomic<int64_t> files_{0};
};

int ThreadCount(int asked) {
  if (asked > 0) return std::min(asked, 64);
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxThreads);
}

// The tree read out depth first, children in their sorted order. The paths
// are copied rather than moved: made afresh one after the other they lie in
// tree order in memory too, where the threads left them scattered.
void CollectPaths(Node& root, std::vector<std::string>& paths) {
  std::vector<Node*> stack = {&root};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    paths.push_back(node->dos_path);
    node->dos_path = std::string();
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      stack.push_back(*it);
    }
  }
}

}  // namespace

platform::DosError WalkHostDrive(const std::string& host_root, char letter,
                                 const WalkOptions& options, DriveWalk& out) {
  out = DriveWalk();
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return platform::DosError::kInvalidDrive;
  const int fd = open(host_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return err == ENOENT || err == ENOTDIR ? platform::DosError::kPathNotFound
                                           : platform::DosErrorFromErrno(err);
  }
  struct stat root_st {};
  if (fstat(fd, &root_st) != 0) {
    const int err = errno;
    close(fd);
    return platform::DosErrorFromErrno(err);
  }

  Node root;
  root.dos_path = std::string{letter, ':', '\\'};
  root.host_path = host_root;
  root.id = platform::HostId::Of(root_st);
  {
    HostWalker walker(ThreadCount(options.threads));
    walker.Run(root, fd, options, out.stopped);
    out.counts = walker.Counts();
    out.xattr_memos = walker.TakeMemos();
    out.paths.reserve(static_cast<size_t>(out.counts.directories) + 1);
    CollectPaths(root, out.paths);
  }
  // The threads' arenas hold what they read of the directories; it is all
  // free now, and goes back to the system rather than staying resident.
  malloc_trim(0);
  return platform::DosError::kNone;
}

}  // namespace shelfwise
