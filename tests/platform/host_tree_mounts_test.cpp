// Which mounted file systems a walk of host trees enters: judged by the file
// system's type, on the magic numbers themselves and on real mounts inside a
// scratch directory; and a walk that keeps no tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/dos/host_tree.h"
#include "support/run_as.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

TEST(FileSystemEntered, PseudoNetworkAndFuseFileSystemsAreNeverEntered) {
  const struct {
    const char* name;
    int64_t type;
    bool entered;
  } cases[] = {
      {"proc", PROC_SUPER_MAGIC, false},
      {"sysfs", SYSFS_MAGIC, false},
      {"devpts", DEVPTS_SUPER_MAGIC, false},
      {"cgroup", CGROUP_SUPER_MAGIC, false},
      {"cgroup2", CGROUP2_SUPER_MAGIC, false},
      {"securityfs", SECURITYFS_MAGIC, false},
      {"debugfs", DEBUGFS_MAGIC, false},
      {"tracefs", TRACEFS_MAGIC, false},
      {"bpf", BPF_FS_MAGIC, false},
      {"pstore", PSTOREFS_MAGIC, false},
      {"configfs", 0x62656570, false},
      {"fusectl", 0x65735543, false},
      {"mqueue", 0x19800202, false},
      {"hugetlbfs", HUGETLBFS_MAGIC, false},
      {"binfmt_misc", BINFMTFS_MAGIC, false},
      {"autofs", AUTOFS_SUPER_MAGIC, false},
      {"efivarfs", EFIVARFS_MAGIC, false},
      {"nfs", NFS_SUPER_MAGIC, false},
      {"smb", SMB_SUPER_MAGIC, false},
      {"cifs", static_cast<int64_t>(CIFS_SUPER_MAGIC), false},
      {"smb3", static_cast<int64_t>(SMB2_SUPER_MAGIC), false},
      {"fuse", FUSE_SUPER_MAGIC, false},
      {"ext4", EXT4_SUPER_MAGIC, true},
      {"xfs", XFS_SUPER_MAGIC, true},
      {"btrfs", BTRFS_SUPER_MAGIC, true},
      {"overlayfs", OVERLAYFS_SUPER_MAGIC, true},
      {"vfat", MSDOS_SUPER_MAGIC, true},
      {"tmpfs", TMPFS_MAGIC, true},  // on a device that is no devtmpfs
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileSystemEntered(c.type, /*device=*/0xFFFF'FFF0u), c.entered) << c.name;
  }
}

// The mount of a directory: none on the same file system, a local one
// entered, proc listed only; by the open parent and by the path alike.
TEST(MountOf, ByTheTypeOfRealMounts) {
  test_support::ScratchDir t;
  ASSERT_TRUE(t.ok());
  t.Dir("plain");
  t.Dir("tmp");
  t.Dir("procfs");
  test_support::AsRoot([&] {
    ASSERT_EQ(mount("none", t.Path("tmp").c_str(), "tmpfs", 0, "size=1m"), 0) << strerror(errno);
    const int proc = test_support::MountProc(t.Path("procfs"));
    ASSERT_EQ(proc, 0) << strerror(proc);
    struct stat top {};
    ASSERT_EQ(stat(t.path().c_str(), &top), 0);
    const int dir_fd = open(t.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir_fd, 0);
    const struct {
      const char* name;
      MountKind kind;
    } cases[] = {{"plain", MountKind::kNone},
                 {"tmp", MountKind::kLocal},
                 {"procfs", MountKind::kNotEntered}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      struct stat st {};
      ASSERT_EQ(fstatat(dir_fd, c.name, &st, AT_SYMLINK_NOFOLLOW), 0);
      EXPECT_EQ(MountOf(dir_fd, c.name, st, top.st_dev), c.kind);
      EXPECT_EQ(MountOf(t.Path(c.name), st, top.st_dev), c.kind);
    }
    close(dir_fd);
  });
}

// A devtmpfs says it is a tmpfs: it is told by its device.
TEST(FileSystemEntered, DevtmpfsIsNotEnteredThoughItSaysTmpfs) {
  std::ifstream table("/proc/self/mountinfo");
  bool dev_is_devtmpfs = false;
  for (std::string line; std::getline(table, line);) {
    const size_t dash = line.find(" - ");
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (point == "/dev" && dash != std::string::npos) {
      dev_is_devtmpfs = line.compare(dash + 3, 9, "devtmpfs ") == 0;
    }
  }
  struct statfs fs {};
  struct stat st {};
  if (!dev_is_devtmpfs || statfs("/dev", &fs) != 0 || stat("/dev", &st) != 0) {
    GTEST_SKIP() << "no devtmpfs on /dev here";
  }
  EXPECT_EQ(static_cast<int64_t>(fs.f_type), TMPFS_MAGIC);
  EXPECT_FALSE(FileSystemEntered(static_cast<int64_t>(fs.f_type), st.st_dev));
  EXPECT_TRUE(FileSystemEntered(static_cast<int64_t>(fs.f_type), st.st_dev + 1));
}

// Every entry with the path of its directory, as the visitor is handed it.
class PathRecorder : public HostTreeVisitor {
 public:
  WalkStep Entry(const HostTree& tree, size_t dir, int, const HostTreeEntry& entry) override {
    const std::string in = tree.Relative(dir);
    seen.insert(in.empty() ? entry.name : in + "/" + entry.name);
    return WalkStep::kTake;
  }
  std::multiset<std::string> seen;
};

// Without the tree kept, the visitor is handed the same entries with the
// same paths, and what stays at the end is the top and what lies in it
// beside the directories walked.
TEST(WalkHostTree, AWalkThatKeepsNoTreeHandsOverTheSameEntries) {
  test_support::ScratchDir t;
  ASSERT_TRUE(t.ok());
  for (const char* d : {"a", "a/b", "a/b/c", "a/d", "e", "e/f"}) t.Dir(d);
  for (const char* f : {"top", "a/x", "a/b/c/y", "a/d/z", "e/f/w"}) t.File(f);
  t.Link("a", "e/link");
  PathRecorder kept, let_go;
  HostTree kept_tree, let_go_tree;
  HostWalkOptions options;
  ASSERT_EQ(WalkHostTree(t.path(), options, kept, kept_tree).error, 0);
  options.keep_tree = false;
  ASSERT_EQ(WalkHostTree(t.path(), options, let_go, let_go_tree).error, 0);
  EXPECT_EQ(let_go.seen, kept.seen);
  EXPECT_EQ(kept.seen.size(), 12u);
  EXPECT_EQ(kept_tree.entries.size(), 13u);
  ASSERT_EQ(let_go_tree.entries.size(), 2u);  // the top and "top"
  EXPECT_EQ(let_go_tree.entries[1].name, "top");
}

}  // namespace
}  // namespace platform
