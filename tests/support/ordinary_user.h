// Runs a piece of a test with the rights of an ordinary user, for whom
// permissions count (root's reads and searches ignore them).
#pragma once

#include <ftw.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace test_support {

// Runs `body` in a child process as user nobody when the test runs as root
// (else as the user it runs as), and gives back the text it returns. The
// scratch tree `tree` is handed to that user first.
inline std::string AsOrdinaryUser(const std::string& tree,
                                  const std::function<std::string()>& body) {
  constexpr uid_t kNobody = 65534;
  if (getuid() == 0) {
    nftw(
        tree.c_str(),
        [](const char* p, const struct stat*, int, struct FTW*) {
          return lchown(p, kNobody, kNobody) == 0 ? 0 : 1;
        },
        16, FTW_PHYS);
  }
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (getuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(3);
    }
    const std::string text = body();
    const bool written = write(out[1], text.data(), text.size()) == ssize_t(text.size());
    _exit(written ? 0 : 4);
  }
  close(out[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return text;
}

}  // namespace test_support
