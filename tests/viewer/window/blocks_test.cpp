// Markers and blocks: setting, clearing and going to the ten markers, the
// block's begin and end marks, hiding it, its colours, and writing it to a
// file (in chunks of 1024 bytes, masked while high bits are stripped, never
// onto the console or the file being viewed) or to the printer.
#include "viewer/window/blocks.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/host_dos.h"
#include "platform/printer.h"
#include "support/run_as.h"
#include "support/time_limit.h"
#include "viewer/window/key_table.h"
#include "viewer_harness.h"

namespace lumapage {
namespace {

using test_support::ReadFile;
using testing::BrowserFixture;
using testing::NumberedLines;
using testing::ProgramFixture;
using testing::ReportedError;
using testing::Trimmed;
namespace keys = testing::keys;

// The DOS layer with the writes it is asked for recorded, and faults to set.
class RecordingDos final : public platform::HostDos {
 public:
  using HostDos::HostDos;
  platform::DosError Write(int handle, const void* buffer, size_t count, size_t& done) override {
    writes.push_back(count);
    if (Failed(write_result)) return write_result;
    // A disk of `room` bytes: the write that reaches its end falls short.
    const size_t taken = std::min(count, room - std::min(room, written));
    const platform::DosError rc = HostDos::Write(handle, buffer, taken, done);
    written += done;
    return rc;
  }
  // The close that puts a written block in place.
  platform::DosError CommitReplacement(int handle) override {
    if (!Failed(close_result)) return HostDos::CommitReplacement(handle);
    (void)HostDos::Close(handle);  // a commit that fails leaves the target as it was
    return close_result;
  }
  std::vector<size_t> writes;
  size_t room = SIZE_MAX;
  size_t written = 0;
  platform::DosError write_result = platform::DosError::kNone;
  platform::DosError close_result = platform::DosError::kNone;
};

// A browser over bytes in memory, with a scratch directory as drive C for
// the blocks it writes and a file-name prompt that answers `target`.
struct BlockFixture : BrowserFixture {
  explicit BlockFixture(std::string content, const std::string& more_drives = "")
      : BrowserFixture(std::move(content)) {
    dos = std::make_unique<RecordingDos>(dir.DosSettings(more_drives));
    browser.SetDos(dos.get());
    browser.SetPrinter(&printer);
    browser.SetFileNameHook(
        [this](const FileNameOptions& options, const std::string&, std::string& name) {
          ++prompts;
          EXPECT_EQ(options.code, kWriteBlockPromptCode);
          EXPECT_EQ(options.prompt, "File to write to: ");
          EXPECT_TRUE(options.upper && options.trim && options.writing);
          EXPECT_FALSE(options.must_exist);
          EXPECT_EQ(options.max_length, 79);
          name = target;
          return !target.empty();
        });
  }
  // Marks lines [from, to) of the window's walk as the block.
  void MarkLines(int64_t from, int64_t to) {
    ASSERT_EQ(browser.GoToLine(from), kOk);
    ASSERT_EQ(browser.BlockBeginAtTop(), kOk);
    ASSERT_EQ(browser.GoToLine(to - 1), kOk);
    ASSERT_EQ(browser.BlockEndAtTop(), kOk);
  }

  test_support::ScratchDrive dir;
  std::unique_ptr<RecordingDos> dos;
  platform::FakePrinter printer;
  std::string target = "OUT.TXT";
  int prompts = 0;
};

// The names in a host directory.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(d);
  }
  return names;
}

TEST(Markers, SetClearAndGoTo) {
  BrowserFixture f(NumberedLines(100));
  ASSERT_EQ(f.browser.GoToLine(10), kOk);
  ASSERT_EQ(f.browser.ToggleMarker(0), kOk);
  EXPECT_EQ(f.Row(1), "0ine 10" + std::string(71, ' '));
  EXPECT_EQ(f.RowAttr(1), 0x0F);  // the digit in the marker colour
  EXPECT_EQ(f.RowAttr(1, 2), 0x30);
  ASSERT_EQ(f.browser.GoToLine(60), kOk);
  ASSERT_EQ(f.browser.GoToMarker(0), kOk);
  EXPECT_EQ(f.browser.TopLine(), 10);
  EXPECT_EQ(Trimmed(f.Row(2)), "Line 11");
  // Again with line 10 at the top: the marker goes.
  ASSERT_EQ(f.browser.ToggleMarker(0), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "Line 10");
  ASSERT_EQ(f.browser.GoToLine(60), kOk);
  ASSERT_EQ(f.browser.GoToMarker(0), kOk);
  EXPECT_EQ(f.browser.TopLine(), 60);

  // A marker set elsewhere moves; markers without keys work too.
  ASSERT_EQ(f.browser.GoToLine(10), kOk);
  ASSERT_EQ(f.browser.ToggleMarker(1), kOk);
  ASSERT_EQ(f.browser.GoToLine(20), kOk);
  ASSERT_EQ(f.browser.ToggleMarker(1), kOk);
  ASSERT_EQ(f.browser.ToggleMarker(9), kOk);
  EXPECT_EQ(f.Row(1).substr(0, 1), "9");  // the highest number on a line shows
  EXPECT_EQ(f.browser.markers()[1].line, 20);
  ASSERT_EQ(f.browser.ToTop(), kOk);
  ASSERT_EQ(f.browser.GoToMarker(1), kOk);
  EXPECT_EQ(f.browser.TopLine(), 20);
  EXPECT_EQ(f.browser.ToggleMarker(10), kOk);  // there is no marker 10
}

TEST(Markers, NoneAtOrAfterTheLastByte) {
  BrowserFixture f("ab\r\nc");
  ASSERT_EQ(f.browser.LineDown(), kOk);  // "c", the last byte, at the top
  ASSERT_EQ(f.browser.ToggleMarker(2), kOk);
  EXPECT_EQ(f.browser.markers()[2].pos, -1);
}

TEST(Blocks, BeginAndEndMarks) {
  struct Case {
    const char* what;
    std::vector<ViewerStatus (FileBrowser::*)()> steps;  // each after a GoToLine of the list below
    std::vector<int64_t> lines;
    int64_t begin_line, end_line;
    std::vector<int> block_rows;  // window rows (at line 1) in the block colour
  };
  const std::vector<Case> cases = {
      {"B and K on one line: that line",
       {&FileBrowser::BlockBeginAtTop, &FileBrowser::BlockEndAtTop},
       {3, 3},
       3,
       4,
       {3}},
      {"B at 10, Ctrl+B K with 10 to 30 shown",
       {&FileBrowser::BlockBeginAtTop, &FileBrowser::BlockEndAtBottom},
       {10, 10},
       10,
       31,
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {"K before B: empty",
       {&FileBrowser::BlockEndAtTop, &FileBrowser::BlockBeginAtTop},
       {2, 5},
       5,
       3,
       {}},
  };
  for (const char* line_end : {"\r\n", "\n"}) {
    const std::string text = NumberedLines(100, line_end);
    const std::vector<int64_t> starts = testing::LineStarts(text);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (line_end[0] == '\n' ? ", LF lines" : ""));
      BrowserFixture f(text);
      for (size_t i = 0; i < c.steps.size(); ++i) {
        ASSERT_EQ(f.browser.GoToLine(c.lines[i]), kOk);
        ASSERT_EQ((f.browser.*c.steps[i])(), kOk);
      }
      EXPECT_EQ(f.browser.BlockBegin().line, c.begin_line);
      EXPECT_EQ(f.browser.BlockEnd().line, c.end_line);
      EXPECT_EQ(f.browser.BlockBegin().pos, starts[static_cast<size_t>(c.begin_line - 1)]);
      EXPECT_EQ(f.browser.BlockEnd().pos, starts[static_cast<size_t>(c.end_line - 1)]);
      ASSERT_EQ(f.browser.ToTop(), kOk);
      for (int row = 1; row <= 21; ++row) {
        const bool in =
            std::find(c.block_rows.begin(), c.block_rows.end(), row) != c.block_rows.end();
        EXPECT_EQ(f.RowAttr(row), in ? 0x4F : 0x30) << row;
      }
    }
  }
}

TEST(Blocks, HideShowAndGoToTheEnds) {
  BlockFixture f(NumberedLines(100));
  f.MarkLines(10, 31);
  ASSERT_EQ(f.browser.GoToLine(5), kOk);
  EXPECT_EQ(f.RowAttr(6), 0x4F);  // line 10
  EXPECT_EQ(f.RowAttr(5), 0x30);
  ASSERT_EQ(f.browser.ToggleBlockVisible(), kOk);
  EXPECT_EQ(f.RowAttr(6), 0x30);
  f.browser.WriteBlock(false);  // a hidden block is not written: no prompt
  EXPECT_EQ(f.prompts, 0);
  ASSERT_EQ(f.browser.ToggleBlockVisible(), kOk);
  EXPECT_EQ(f.RowAttr(6), 0x4F);
  ASSERT_EQ(f.browser.GoToBlockEnd(), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "Line 31");
  EXPECT_EQ(f.RowAttr(1), 0x30);
  ASSERT_EQ(f.browser.GoToBlockBegin(), kOk);
  EXPECT_EQ(Trimmed(f.Row(1)), "Line 10");
  // A marker on a block line: its digit, the rest in the block colour.
  ASSERT_EQ(f.browser.ToggleMarker(3), kOk);
  EXPECT_EQ(f.RowAttr(1, 1), 0x0F);
  EXPECT_EQ(f.RowAttr(1, 2), 0x4F);
  // The hexadecimal switch forgets markers and block, both ways round.
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.ToggleHexMode(), kOk);
  ASSERT_EQ(f.browser.GoToLine(10), kOk);
  EXPECT_EQ(f.Row(1).substr(0, 7), "Line 10");
  EXPECT_EQ(f.RowAttr(1), 0x30);
  EXPECT_EQ(f.browser.GoToBlockEnd(), kOk);
  EXPECT_EQ(f.browser.TopLine(), 10);
  f.browser.WriteBlock(false);
  EXPECT_EQ(f.prompts, 0);
}

TEST(Blocks, WrittenInChunksOf1024) {
  // Lines of 100 bytes: lines 3 to 32 are 3000 bytes.
  std::string text;
  for (int i = 0; i < 40; ++i) text += std::string(98, static_cast<char>('A' + i % 26)) + "\r\n";
  BlockFixture f(text);
  f.MarkLines(3, 33);
  f.browser.WriteBlock(false);
  EXPECT_TRUE(f.errors.empty());
  EXPECT_EQ(f.dos->writes, (std::vector<size_t>{1024, 1024, 952}));
  EXPECT_EQ(ReadFile(f.dir.path() + "/OUT.TXT"), text.substr(200, 3000));
  // The same to the printer, as one job.
  f.browser.WriteBlock(true);
  EXPECT_EQ(f.printer.printed, text.substr(200, 3000));
  EXPECT_EQ(f.printer.jobs_ended, 1);
  EXPECT_EQ(f.prompts, 1);
}

TEST(Blocks, StrippedBytesAreWrittenMasked) {
  // 8Dh and 8Ah end the line while stripping, as CR and LF do.
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xE9\t\x8D\r\nnext\r\n", "cafi\t\r"},
      {"caf\xE9\x8A\nnext\n", "cafi\n"},
      {"caf\xE9\x8D\x8Anext\n", "cafi\r\n"},
  };
  for (const auto& [text, written] : cases) {
    BlockFixture f(text);
    f.browser.OptionsOn(kOptionStripHighBit);
    ASSERT_EQ(f.browser.BlockBeginAtTop(), kOk);
    ASSERT_EQ(f.browser.BlockEndAtTop(), kOk);
    f.browser.WriteBlock(false);
    EXPECT_EQ(ReadFile(f.dir.path() + "/OUT.TXT"), written);
  }
}

TEST(Blocks, WriteFailures) {
  struct Case {
    const char* what;
    const char* target;
    platform::DosError write_result;
    platform::DosError close_result;
    int code;
    const char* message;
  };
  const std::string block = NumberedLines(2);
  constexpr platform::DosError kNone = platform::DosError::kNone;
  constexpr platform::DosError kFailure = platform::DosError::kGeneralFailure;
  // DOS's "write fault", which the host layer never gives but a DOS may.
  constexpr auto kWriteFault = static_cast<platform::DosError>(29);
  const std::vector<Case> cases = {
      {"the console", "CON", kNone, kNone, 17101, "Cannot write file to screen"},
      {"the console with a path", "C:\\SUB\\con.txt", kNone, kNone, 17101,
       "Cannot write file to screen"},
      {"a missing directory", "NOWHERE\\OUT.TXT", kNone, kNone, 10003, "Unable to open file"},
      {"a directory", "SUB", kNone, kNone, 10005, "Unable to open file"},
      {"a failing write", "OUT.TXT", kWriteFault, kNone, 10029, "Error writing to file"},
      {"a failing close", "OUT.TXT", kNone, kFailure, 10031, "Error closing file"},
      {"a failing write, then close", "OUT.TXT", kWriteFault, kFailure, 10029,
       "Error writing to file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockFixture f(block + "rest\r\n");
    ASSERT_EQ(mkdir((f.dir.path() + "/SUB").c_str(), 0755), 0);
    f.target = c.target;
    f.dos->write_result = c.write_result;
    f.dos->close_result = c.close_result;
    f.MarkLines(1, 3);
    f.browser.WriteBlock(false);
    EXPECT_EQ(f.errors, (std::vector<ReportedError>{{c.code, c.message}}));
    // Nothing of a block that failed is left, not even a part or a temporary.
    EXPECT_EQ(Names(f.dir.path()), std::set<std::string>{"SUB"});
    EXPECT_EQ(f.browser.error_code(), 0);  // browsing goes on
  }
}

// A directory of the scratch drive that holds only 64 KiB: a small tmpfs,
// mounted in a body of test_support::AsRoot.
struct SmallDisk {
  explicit SmallDisk(const std::string& dir) : path(dir) {
    EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    EXPECT_TRUE(mounted) << strerror(errno);
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  std::string path;
  bool mounted = false;
};

TEST(Blocks, AFullDiskLeavesTheTargetAsItWas) {
  test_support::AsRoot([&] {
    struct Case {
      const char* what;
      const char* target;
      int lines;  // of the block
      bool fits;  // the block fits on the disk
    };
    const std::vector<Case> cases = {
        {"a new file", "NEW.TXT", 20000, false},
        {"over an old file", "OLD.TXT", 20000, false},
        {"over an old file, fitting", "OLD.TXT", 50, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string text = NumberedLines(c.lines + 1);
      BlockFixture f(text);
      SmallDisk disk(f.dir.path() + "/SMALL");
      const std::string old_path = disk.path + "/OLD.TXT";
      test_support::WriteFile(old_path, "old contents\r\n");
      ASSERT_EQ(chmod(old_path.c_str(), 0640), 0);
      f.target = std::string("C:\\SMALL\\") + c.target;
      f.MarkLines(1, c.lines + 1);
      f.browser.WriteBlock(false);
      const std::string block = text.substr(0, text.rfind("Line "));
      if (c.fits) {
        EXPECT_TRUE(f.errors.empty());
        EXPECT_EQ(ReadFile(old_path), block);
      } else {
        EXPECT_EQ(f.errors, (std::vector<ReportedError>{{10004, "Error writing to file"}}));
        EXPECT_EQ(ReadFile(old_path), "old contents\r\n");
      }
      // No part of a block and no temporary is left; the old file keeps its mode.
      EXPECT_EQ(Names(disk.path), std::set<std::string>{"OLD.TXT"});
      struct stat st;
      ASSERT_EQ(stat(old_path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
  });
}

// The block's target is a FIFO, a socket or a device: each is refused before
// a byte is written, with no wait for a reader. A block larger than a pipe
// holds would hang a write to the FIFO; a small one would vanish in it.
TEST(Blocks, OnlyAFileOrTheConsoleTakesABlock) {
  struct Case {
    const char* what;
    const char* target;
    int lines;
  };
  const std::vector<Case> cases = {
      {"a FIFO, small block", "PIPE", 3},
      {"a FIFO, large block", "PIPE", 20000},
      {"a socket", "SOCKET", 3},
      {"a device", "D:\\ZERO", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockFixture f(NumberedLines(c.lines + 1), "D=/dev");
    const std::string fifo = f.dir.path() + "/PIPE";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sock_path = f.dir.path() + "/SOCKET";
    ASSERT_LT(sock_path.size(), sizeof address.sun_path);
    std::copy(sock_path.begin(), sock_path.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    f.target = c.target;
    f.MarkLines(1, c.lines + 1);
    // A write that waits on the FIFO is freed by a reader draining it.
    int reader = -1;
    test_support::EndsWithin(
        std::chrono::seconds(10), [&] { f.browser.WriteBlock(false); },
        [&] {
          if (reader < 0) reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
          char drain[4096];
          while (read(reader, drain, sizeof drain) > 0) {}
        });
    if (reader >= 0) close(reader);
    close(sock);
    EXPECT_EQ(f.errors, (std::vector<ReportedError>{{10005, "Unable to open file"}}));
    EXPECT_TRUE(f.dos->writes.empty());
  }
}

TEST(Blocks, ATerminalIsTheScreen) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  const std::string number = slave.substr(slave.rfind('/') + 1);
  BlockFixture f(NumberedLines(5), "D=/dev/pts");
  std::string host;
  ASSERT_EQ(f.dos->ResolvePath("D:\\" + number, host), platform::DosError::kNone);
  ASSERT_EQ(host, slave);
  f.target = "D:\\" + number;
  f.MarkLines(1, 3);
  f.browser.WriteBlock(false);
  EXPECT_EQ(f.errors, (std::vector<ReportedError>{{17101, "Cannot write file to screen"}}));
  EXPECT_TRUE(f.dos->writes.empty());
  close(master);
}

TEST(Blocks, PrinterFailure) {
  BlockFixture f(NumberedLines(5));
  f.printer.write_result = platform::DosError::kGeneralFailure;
  f.MarkLines(2, 4);
  f.browser.WriteBlock(true);
  EXPECT_EQ(f.errors, (std::vector<ReportedError>{{10031, "Error writing to file"}}));
  EXPECT_EQ(f.prompts, 0);
}

// Esc while the printer takes nothing ends the printout quietly and the
// job's process group with it.
TEST(Blocks, EscStopsAPrinterThatTakesNothing) {
  BlockFixture f(NumberedLines(20001));
  const std::string pid_file = f.dir.path() + "/pid";
  platform::HostPrinter printer("|echo $$ > '" + pid_file + "'; exec sleep 1000");
  f.browser.SetPrinter(&printer);
  // The job open and its command started before the block joins it.
  ASSERT_EQ(printer.Write("", 0, [] { return true; }), platform::DosError::kNone);
  for (int i = 0; i < 500 && ReadFile(pid_file).empty(); ++i) usleep(10 * 1000);
  const pid_t group = static_cast<pid_t>(std::stol("0" + ReadFile(pid_file)));
  ASSERT_GT(group, 0);
  f.MarkLines(1, 20001);  // far more than a pipe holds
  f.console.Wait(0).Key(keys::kEsc);
  test_support::EndsWithin(
      std::chrono::seconds(10), [&] { f.browser.WriteBlock(true); },
      [group] { kill(-group, SIGKILL); });
  EXPECT_TRUE(f.errors.empty());
  EXPECT_TRUE(f.browser.WorkingShown());
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = kill(-group, 0) == -1 && errno == ESRCH;
    if (!gone) usleep(10 * 1000);
  }
  EXPECT_TRUE(gone);
}

// Row 1 as the program shows an error.
std::string ErrorRow(const std::string& message) {
  std::string row = " " + message + ",   Press any key to continue...";
  row.resize(80, ' ');
  return row;
}

TEST(Blocks, ByKeysInTheProgram) {
  // Ctrl+K B, Ctrl+B K, Ctrl+K W with a name, then onto the viewed file,
  // then onto an existing file with No and Yes to the overwrite question.
  ProgramFixture f;
  const std::string text = NumberedLines(40);
  f.Put("BIG.TXT", text);
  const std::string old_file = f.Put("OLD.TXT", "old");
  const uint16_t kCtrlB = 0x3002, kCtrlW = 0x1117, kK = 0x256B, kB = 0x3062;
  f.console.Keys({keys::kDown, keys::kCtrlK, kB, kCtrlB, kK, keys::kCtrlK, kCtrlW})
      .Type("part.txt")
      .Key(keys::kEnter)
      .Keys({keys::kCtrlK, kCtrlW})
      .Type("big.txt")
      .Key(keys::kEnter)
      .Snap()
      .Type("y")
      .Snap()
      .Key(keys::kEnter)
      .Keys({keys::kCtrlK, kCtrlW})
      .Type("old.txt")
      .Key(keys::kEnter)
      .Snap()
      .Type("n")
      .Call([&](const screenkit::Screen&) { EXPECT_EQ(ReadFile(old_file), "old"); })
      .Keys({keys::kCtrlK, kCtrlW})
      .Type("old.txt")
      .Key(keys::kEnter)
      .Type("y");
  EXPECT_EQ(f.Run({"BIG.TXT"}), 0);
  const size_t begin = text.find("Line 2\r");
  const size_t end = text.find("Line 23\r");
  EXPECT_EQ(ReadFile(f.dir.path() + "/PART.TXT"), text.substr(begin, end - begin));
  EXPECT_EQ(ReadFile(f.dir.path() + "/BIG.TXT"), text);  // never truncated
  const std::string question = "File exists. Overwrite it? [N]";
  EXPECT_EQ(f.console.snaps().at(0).RowText(1).substr(0, question.size()), question);
  EXPECT_EQ(f.console.snaps().at(1).RowText(1), ErrorRow("Unable to open file"));
  EXPECT_EQ(f.console.snaps().at(2).RowText(1).substr(0, question.size()), question);
  EXPECT_EQ(ReadFile(old_file), text.substr(begin, end - begin));
}

}  // namespace
}  // namespace lumapage
