/*
 * Starts real scripts from a scratch directory and checks both what the child saw and what came
 * back to the caller. The returned DosError tells whether the child could be started, and
 * exit_code tells how it ended. Scripts report by writing a file named out, which the tests read
 * right after the call, so they rely on the call waiting for the child. Further tests cover the
 * signal state on both sides of a start and the helpers that build a shell's argument list and
 * quote names for it.
 */
#include "platform/dos/exec.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/dos/host_files.h"
#include "support/scratch_dir.h"

namespace platform {
namespace {

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

class ExecTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.ok()); }
  std::string Path(const std::string& name) const { return dir_.Path(name); }
  // Returns the full path, so a call can stand directly as the program argument of Exec. The mode
  // is set explicitly because a start needs the execute bit.
  std::string Script(const std::string& name, const std::string& body) {
    WriteFile(Path(name), "#!/bin/sh\n" + body + "\n");
    chmod(Path(name).c_str(), 0755);
    return Path(name);
  }

  ScratchDir dir_;
  HostFiles files_;
};

TEST_F(ExecTest, TailIsTheOneArgumentAndTheChildRunsInTheDirectory) {
  ASSERT_EQ(mkdir(Path("work").c_str(), 0755), 0);
  // Prints the argument count, the first argument and the working directory, so a tail that was
  // split at blanks or expanded by a shell would show. The path of out is absolute because the
  // child runs in work.
  std::string prog = Script("show", "printf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > " + Path("out"));
  struct Case {
    // An empty tail gives no argument at all rather than an empty one, hence the count 0.
    std::string tail;
    std::string seen;
  } cases[] = {
      {"", "0||" + Path("work")},
      {"C:\\DOCS\\README.TXT", "1|C:\\DOCS\\README.TXT|" + Path("work")},
      {"a b  c", "1|a b  c|" + Path("work")},
      {"it's \"$HOME\" *", "1|it's \"$HOME\" *|" + Path("work")},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a call that leaves it unset can't pass for exit code 0.
    int exit_code = -1;
    ASSERT_EQ(files_.Exec(prog, c.tail, Path("work"), exit_code), DosError::kNone) << c.tail;
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(ReadFile(Path("out")), c.seen);
  }
}

TEST_F(ExecTest, ExitCodeOrSignalOfTheChild) {
  int exit_code = -1;
  EXPECT_EQ(files_.Exec(Script("seven", "exit 7"), "", "", exit_code), DosError::kNone);
  EXPECT_EQ(exit_code, 7);
  EXPECT_EQ(files_.Exec(Script("killed", "kill -TERM $$"), "", "", exit_code), DosError::kNone);
  // A child ended by a signal still counts as started. SIGTERM is 15, so the code is 143, as a
  // shell would report it.
  EXPECT_EQ(exit_code, 128 + SIGTERM);
}

TEST_F(ExecTest, FailedStartsGiveDosErrors) {
  WriteFile(Path("plain"), "#!/bin/sh\nexit 0\n");
  chmod(Path("plain").c_str(), 0644);
  // Executable but without an interpreter line, so the kernel refuses it. A start that fell back
  // to a shell, as execvp does, would run the words as a script instead of giving 5.
  WriteFile(Path("noformat"), "just words, no interpreter line");
  chmod(Path("noformat").c_str(), 0755);
  mkdir(Path("dir").c_str(), 0755);
  std::string ok = Script("ok", "exit 0");
  struct Case {
    std::string program;
    std::string cwd;
    // A missing program is 2 even if its directory is missing too; 3 is for a missing working
    // directory.
    int code;
  } cases[] = {
      {Path("missing"), "", 2},
      {Path("nodir/prog"), "", 2},
      {Path("plain"), "", 5},
      {Path("noformat"), "", 5},
      {Path("dir"), "", 5},
      {ok, Path("nodir"), 3},
      {"", "", 2},
  };
  for (const Case& c : cases) {
    int exit_code = -1;
    EXPECT_EQ(Code(files_.Exec(c.program, "arg", c.cwd, exit_code)), c.code)
        << c.program << " in " << c.cwd;
  }
}

// The signal state a child starts with, whatever the program had set.
TEST_F(ExecTest, ChildHasDefaultInterruptsAndAnEmptyMask) {
  std::string prog = Script("sigs", "grep -E '^Sig(Blk|Ign)' /proc/self/status > " + Path("out"));
  sigset_t block, old_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGTERM);
  // A blocked mask and ignored signals pass through fork and exec unless they are reset on the
  // way, so without a reset the child would show these settings.
  sigprocmask(SIG_BLOCK, &block, &old_mask);
  struct sigaction ign = {}, old_quit = {};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGQUIT, &ign, &old_quit);
  int exit_code = -1;
  DosError code = files_.Exec(prog, "", "", exit_code);
  // The test's own state is put back before the first ASSERT, which could leave the function early
  // and hand the changed signals to later tests.
  sigaction(SIGQUIT, &old_quit, nullptr);
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  ASSERT_EQ(code, DosError::kNone);

  std::string out = ReadFile(Path("out"));
  size_t blk = out.find("SigBlk:");
  size_t ign_at = out.find("SigIgn:");
  ASSERT_NE(blk, std::string::npos) << out;
  ASSERT_NE(ign_at, std::string::npos) << out;
  // The label is 7 characters long and a hexadecimal mask follows; strtoull skips the tab between
  // them.
  EXPECT_EQ(std::strtoull(out.c_str() + blk + 7, nullptr, 16), 0u) << out;
  unsigned long long ignored = std::strtoull(out.c_str() + ign_at + 7, nullptr, 16);
  // Signal n is bit n - 1: SIGINT, 2, is 0x2 and SIGQUIT, 3, is 0x4.
  EXPECT_EQ(ignored & (1ull << (SIGINT - 1)), 0u) << out;
  EXPECT_EQ(ignored & (1ull << (SIGQUIT - 1)), 0u) << out;
}

int interrupts_seen = 0;
void CountInterrupt(int) { ++interrupts_seen; }

TEST_F(ExecTest, InterruptsAreIgnoredWhileTheChildRunsThenRestored) {
  struct sigaction count = {}, old_int = {}, old_quit = {};
  count.sa_handler = CountInterrupt;
  sigemptyset(&count.sa_mask);
  sigaction(SIGINT, &count, &old_int);
  sigaction(SIGQUIT, &count, &old_quit);
  interrupts_seen = 0;
  int exit_code = -1;
  DosError code =
      files_.Exec(Script("poke", "kill -INT $PPID; kill -QUIT $PPID; exit 0"), "", "", exit_code);
  struct sigaction now_int = {}, now_quit = {};
  // Puts the old handler back and, in the same call, fetches the one that Exec left installed.
  sigaction(SIGINT, &old_int, &now_int);
  sigaction(SIGQUIT, &old_quit, &now_quit);
  EXPECT_EQ(code, DosError::kNone);
  EXPECT_EQ(interrupts_seen, 0);
  EXPECT_EQ(now_int.sa_handler, &CountInterrupt);
  EXPECT_EQ(now_quit.sa_handler, &CountInterrupt);
}

TEST_F(ExecTest, RunShellPassesTheTextWithDashC) {
  int exit_code = -1;
  // The name out is relative, so the file lands in the scratch directory only if the shell was
  // started there. Nothing follows the text on the command line, hence $# is 0.
  const std::string text = "printf '%s:%s' \"$#\" \"$(pwd)\" > out; exit 3";
  for (const char* comspec : {"/bin/sh", "sh"}) {
    ASSERT_EQ(files_.RunShell(comspec, text, dir_.path(), exit_code), DosError::kNone) << comspec;
    EXPECT_EQ(exit_code, 3);
    EXPECT_EQ(ReadFile(Path("out")), "0:" + dir_.path());
  }
  EXPECT_EQ(files_.RunShell(Path("no-shell"), "true", dir_.path(), exit_code),
            DosError::kFileNotFound);
}

TEST(ShellArguments, DosInterpretersKeepSlashC) {
  struct Case {
    const char* comspec;
    // The last part of the name decides: cmd and COMMAND.COM take /C, but cmdx, which merely
    // begins like one, takes -c.
    const char* flag;
  } cases[] = {
      {"/bin/sh", "-c"},       {"/usr/bin/bash", "-c"},        {"zsh", "-c"},
      {"/usr/bin/cmdx", "-c"}, {"C:\\DOS\\COMMAND.COM", "/C"}, {"/opt/cmd.exe", "/C"},
      {"cmd", "/C"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = ShellArguments(c.comspec, "dir /w");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], c.comspec);
    EXPECT_EQ(args[1], c.flag) << c.comspec;
    EXPECT_EQ(args[2], "dir /w");
  }
}

TEST(ShellQuote, PlainNamesStayAndEveryOtherNameSurvivesTheShell) {
  for (const char* plain : {"README.TXT", "dir/sub-1/file_2.c", "a,b:c@d%e+f"}) {
    EXPECT_EQ(ShellQuote(plain), plain);
  }
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string names[] = {
      "with space",           "it's",      "$HOME", "a\"b",   "back\\slash", "*?[x]",
      "semi;colon|pipe&",     "new\nline", "tab\t", "~tilde", "a=b",         "",
      "\xc3\x9cml\xc3\xa4ut", "''",        "`cmd`", "#hash",
  };
  for (const std::string& name : names) {
    std::string quoted = ShellQuote(name);
    // For the empty name this is the check that counts: unquoted it would vanish from the command,
    // and printf '%s' without an argument writes nothing as well.
    EXPECT_NE(quoted, name) << name;
    int exit_code = -1;
    std::vector<std::string> argv{"/bin/sh", "-c", "printf '%s' " + quoted + " > out"};
    ASSERT_EQ(RunProgram(argv, dir.path(), false, exit_code), DosError::kNone);
    EXPECT_EQ(exit_code, 0) << quoted;
    EXPECT_EQ(ReadFile(dir.Path("out")), name) << quoted;
  }
}

}  // namespace
}  // namespace platform
