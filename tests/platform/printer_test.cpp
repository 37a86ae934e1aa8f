#include "platform/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/settings.h"
#include "support/scratch_dir.h"
#include "support/time_limit.h"

namespace platform {
namespace {

using test_support::EndsWithin;
using test_support::Exists;
using test_support::KeepWorkingDirectory;
using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// The classification the file manager makes of a status byte: 0 ready,
// 1 out of paper, 2 off line, 3 busy, 4 I/O error.
int Classify(uint8_t status) {
  if ((status & 0xB8) == 0x90) return 0;
  if (status & 0x20) return 1;
  if (!(status & 0x10)) return 2;
  if (!(status & 0x80)) return 3;
  return 4;
}

DosError Print(Printer& printer, const std::string& text) {
  return printer.Write(text.data(), text.size(), [] { return true; });
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  ScratchDir dir_;
};

TEST_F(PrinterTest, FilePrinterAppendsEveryJob) {
  WriteFile(Path("lpt1"), "earlier\r\n");
  Settings settings;
  settings.printer = Path("lpt1");
  std::unique_ptr<Printer> printer = MakeHostPrinter(settings);
  EXPECT_EQ(printer->StatusByte(), kPrinterReadyStatus);
  EXPECT_EQ(Print(*printer, "one\r\n"), DosError::kNone);
  EXPECT_EQ(Print(*printer, "two\r\n"), DosError::kNone);
  EXPECT_EQ(printer->EndJob(nullptr), DosError::kNone);
  EXPECT_EQ(Print(*printer, "three\r\n"), DosError::kNone);
  EXPECT_EQ(printer->EndJob(nullptr), DosError::kNone);
  EXPECT_EQ(ReadFile(Path("lpt1")), "earlier\r\none\r\ntwo\r\nthree\r\n");
}

TEST_F(PrinterTest, ReadinessOfEachKindOfSpec) {
  mkdir(Path("dir").c_str(), 0755);
  struct Case {
    std::string destination;
    int status;  // as classified
  } cases[] = {
      {Path("new-file"), 0},
      {Path("nodir/file"), 2},
      {Path("dir"), 2},
      {"", 2},
      {"|cat > out", 0},
      {"|/bin/cat", 0},
      {"|  cat", 0},
      {"|no-such-program-xyz", 2},
      {"|" + Path("nodir/prog"), 2},
      {"|", 2},
  };
  for (const Case& c : cases) {
    HostPrinter printer(c.destination);
    EXPECT_EQ(Classify(printer.StatusByte()), c.status) << c.destination;
    if (c.status != 0) {
      EXPECT_NE(Print(printer, "x"), DosError::kNone) << c.destination;
      (void)printer.EndJob(nullptr);  // no job was started
    }
  }
  EXPECT_FALSE(Exists(Path("new-file")));  // asking the status creates nothing
}

TEST_F(PrinterTest, RelativeFileIsTakenFromTheStartDirectory) {
  KeepWorkingDirectory keep;
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  HostPrinter printer("lpt.txt");
  ASSERT_EQ(chdir("/"), 0);
  EXPECT_EQ(Print(printer, "abc"), DosError::kNone);
  EXPECT_EQ(printer.EndJob(nullptr), DosError::kNone);
  EXPECT_EQ(ReadFile(Path("lpt.txt")), "abc");
}

TEST_F(PrinterTest, PipedJobsReachTheCommand) {
  HostPrinter printer("|cat >> " + Path("out"));
  EXPECT_EQ(Print(printer, "page one\r\n"), DosError::kNone);
  EXPECT_EQ(Print(printer, "page two\r\n"), DosError::kNone);
  // The command has read everything once the job ends.
  EXPECT_EQ(printer.EndJob(nullptr), DosError::kNone);
  EXPECT_EQ(ReadFile(Path("out")), "page one\r\npage two\r\n");
  {
    HostPrinter other("|cat >> " + Path("out"));
    EXPECT_EQ(Print(other, "last"), DosError::kNone);
  }  // an open job ends with the printer
  EXPECT_EQ(ReadFile(Path("out")), "page one\r\npage two\r\nlast");
}

TEST_F(PrinterTest, TheEndOfAPipedJobTellsHowTheCommandEnded) {
  struct Case {
    const char* command;
    DosError ended;
  } cases[] = {
      {"cat > /dev/null", DosError::kNone},
      {"cat > /dev/null; exit 3", DosError::kGeneralFailure},
      {"cat > /dev/null; kill -9 $$", DosError::kGeneralFailure},
  };
  for (const Case& c : cases) {
    HostPrinter printer(std::string("|") + c.command);
    EXPECT_EQ(Print(printer, "a line\r\n"), DosError::kNone) << c.command;
    EXPECT_EQ(printer.EndJob(nullptr), c.ended) << c.command;
    // With a stop check that lets it run, the same.
    EXPECT_EQ(Print(printer, "a line\r\n"), DosError::kNone) << c.command;
    EXPECT_EQ(printer.EndJob([] { return true; }), c.ended) << c.command;
  }
}

TEST_F(PrinterTest, CommandThatStopsReadingIsAnErrorNotADeath) {
  HostPrinter printer("|true");
  std::string lots(1 << 20, 'p');  // far more than a pipe holds
  EXPECT_NE(Print(printer, lots), DosError::kNone);
  EXPECT_EQ(Classify(printer.StatusByte()), 4);
  EXPECT_NE(Print(printer, "more"), DosError::kNone);
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  EXPECT_EQ(printer.EndJob(nullptr), DosError::kGeneralFailure);  // not printed whole
  EXPECT_EQ(Classify(printer.StatusByte()), 0);
}

TEST_F(PrinterTest, ResetEndsAPipedJobAtOnce) {
  HostPrinter printer("|echo $$ > " + Path("pid") + "; sleep 600 | sleep 600");
  EXPECT_EQ(Print(printer, "stopped printout"), DosError::kNone);
  for (int i = 0; i < 500 && ReadFile(Path("pid")).empty(); ++i) {
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  pid_t group = static_cast<pid_t>(std::stol("0" + ReadFile(Path("pid"))));
  ASSERT_GT(group, 0);
  printer.Reset();
  // Every process of the job has been told to end; give the system a moment
  // to reap the ones that were not the printer's own children.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = kill(-group, 0) == -1 && errno == ESRCH;
    struct timespec pause = {0, 10 * 1000 * 1000};
    if (!gone) nanosleep(&pause, nullptr);
  }
  EXPECT_TRUE(gone);
  EXPECT_EQ(Classify(printer.StatusByte()), 0);
}

// A piped printer whose command has told its process group (`pid` file).
pid_t StartedGroup(HostPrinter& printer, const std::string& pid_file) {
  EXPECT_EQ(printer.Write("", 0, [] { return true; }), DosError::kNone);  // starts the job
  for (int i = 0; i < 500 && ReadFile(pid_file).empty(); ++i) {
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return static_cast<pid_t>(std::stol("0" + ReadFile(pid_file)));
}

bool GroupGone(pid_t group) {
  for (int i = 0; i < 500; ++i) {
    if (kill(-group, 0) == -1 && errno == ESRCH) return true;
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

TEST_F(PrinterTest, PrinterThatTakesNothingIsLeftWhenTheStopCheckSaysSo) {
  // A command that never reads: the bytes stall in the pipe once it is full
  // (the write), or the job's end waits for a command that does not end.
  struct Case {
    const char* what;
    size_t bytes;
    DosError written;  // what the write gives back
  } cases[] = {{"write", size_t{1} << 20, DosError::kGeneralFailure},
               {"end of the job", 16, DosError::kNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pid_file = Path(std::string("pid-") + c.what);
    HostPrinter printer("|echo $$ > '" + pid_file + "'; exec sleep 1000");
    const pid_t group = StartedGroup(printer, pid_file);
    ASSERT_GT(group, 0);
    int asked = 0;
    const PrinterStopCheck stop_at_third = [&asked] { return ++asked < 3; };
    const std::string bytes(c.bytes, 'p');
    DosError written = DosError::kNone;
    EndsWithin(
        std::chrono::seconds(10),
        [&] {
          written = printer.Write(bytes.data(), bytes.size(), stop_at_third);
          if (written == DosError::kNone) {
            EXPECT_EQ(printer.EndJob(stop_at_third), DosError::kGeneralFailure);  // stopped
          }
        },
        [group] { kill(-group, SIGKILL); });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(written, c.written);
    EXPECT_TRUE(GroupGone(group));                 // the job was reset
    EXPECT_EQ(Classify(printer.StatusByte()), 0);  // and no job is open
  }
}

TEST_F(PrinterTest, SlowPrinterGetsEveryByteWhileTheStopCheckIsAsked) {
  HostPrinter printer("|sleep 0.3; cat > '" + Path("out") + "'");
  int asked = 0;
  const PrinterStopCheck keep_going = [&asked] { return ++asked > 0; };
  std::string bytes;
  for (int i = 0; bytes.size() < (size_t{1} << 20); ++i) bytes += std::to_string(i) + "\r\n";
  EndsWithin(
      std::chrono::seconds(10),
      [&] {
        EXPECT_EQ(printer.Write(bytes.data(), bytes.size(), keep_going), DosError::kNone);
        EXPECT_EQ(printer.EndJob(keep_going), DosError::kNone);
      },
      [] {});
  EXPECT_GT(asked, 0);
  EXPECT_EQ(ReadFile(Path("out")), bytes);
}

}  // namespace
}  // namespace platform
