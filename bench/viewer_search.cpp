// The viewer's search and go to line on a host file, as whole processes, for
// bench/run:
//
//   viewer_search gen FILE SIZE            writes SIZE bytes of lines of words
//                                          (lower-case letters and blanks, 10
//                                          to 150 bytes, CR LF ends)
//   viewer_search search FILE TEXT [OPTS]  one prompted search (Ctrl+Q F) with
//                                          the options OPTS from line 1; prints
//                                          the line found (0: not found)
//   viewer_search goto FILE N              go to line N from line 1; prints the
//                                          line reached
//
// The browser runs as in the viewer: its window on a screen in memory, the
// search and the walk through the page source and the bulk passes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/bios/speaker.h"
#include "platform/clock.h"
#include "screenkit/core/headless_console.h"
#include "screenkit/viewer/kit.h"
#include "screenkit/viewer/window.h"
#include "viewer/engine/page_source.h"
#include "viewer/viewer_colours.h"
#include "viewer/window/browser.h"

namespace {

struct Viewer {
  platform::FakeClock clock;
  screenkit::HeadlessConsole console{clock};
  platform::FakeSpeaker speaker{clock};
  screenkit::ViewerKit kit{console, clock, speaker};
  lumapage::FileBrowser browser{kit};
  int errors = 0;
};

bool Open(Viewer& v, const std::string& path) {
  if (v.browser.Create(2, 3, 79, 23, lumapage::ViewerColours, screenkit::kWindowFramed,
                       uint64_t{lumapage::kMaxPages} * lumapage::kPageCost) != lumapage::kOk) {
    std::fprintf(stderr, "viewer_search: no memory for the page cache\n");
    return false;
  }
  v.browser.SetErrorProc([&v](uint8_t, int& code, const std::string& message) {
    if (code != lumapage::Code(lumapage::kErrorSearchNotFound)) {
      std::fprintf(stderr, "viewer_search: %s (%d)\n", message.c_str(), code);
      ++v.errors;
    }
  });
  v.browser.SetOpener([path](const std::string&, std::unique_ptr<lumapage::PageSource>& out) {
    return lumapage::HostFileSource::Open(path, out);
  });
  v.browser.OpenFile(path);
  if (v.browser.error_code() != 0) return false;
  v.browser.SetScrollRanges();
  v.browser.Draw();
  return true;
}

int Generate(const char* path, uint64_t size) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  // About 1 MB of lines, written again and again.
  std::mt19937 random(1);
  std::string block;
  while (block.size() < (size_t{1} << 20)) {
    const size_t length = 10 + random() % 141;
    std::string line;
    while (line.size() < length) {
      const size_t word = 2 + random() % 8;
      for (size_t i = 0; i < word; ++i) line += static_cast<char>('a' + random() % 26);
      line += ' ';
    }
    line.resize(length);
    block += line + "\r\n";
  }
  for (uint64_t done = 0; done < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), size - done));
    const ssize_t put = ::write(fd, block.data(), n);
    if (put <= 0) {
      ::close(fd);
      return 1;
    }
    done += static_cast<uint64_t>(put);
  }
  ::close(fd);
  return 0;
}

int Search(const std::string& path, const std::string& text, const std::string& options) {
  Viewer v;
  if (!Open(v, path)) return 1;
  v.browser.SetPromptHook([&](const lumapage::PromptOptions& prompt, std::string& answer) {
    answer = prompt.code == lumapage::kSearchPromptCode ? text : options;
    return true;
  });
  const lumapage::ViewerStatus rc = v.browser.Search(true);
  const bool found = v.browser.MatchPos() >= 0;
  std::printf("%lld\n", found ? static_cast<long long>(v.browser.TopLine()) : 0LL);
  return rc == lumapage::kOk && v.errors == 0 ? 0 : 1;
}

int GoTo(const std::string& path, int64_t n) {
  Viewer v;
  if (!Open(v, path)) return 1;
  const lumapage::ViewerStatus rc = v.browser.GoToLine(n);
  std::printf("%lld\n", static_cast<long long>(v.browser.TopLine()));
  return rc == lumapage::kOk && v.errors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "gen" && argc == 4) return Generate(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (command == "search" && (argc == 4 || argc == 5)) {
    return Search(argv[2], argv[3], argc == 5 ? argv[4] : "");
  }
  if (command == "goto" && argc == 4) return GoTo(argv[2], std::strtoll(argv[3], nullptr, 10));
  std::fprintf(stderr,
               "usage: viewer_search gen FILE SIZE | search FILE TEXT [OPTIONS] | goto FILE N\n");
  return 2;
}
