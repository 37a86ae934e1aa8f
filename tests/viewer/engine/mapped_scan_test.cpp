// The bulk passes over a host file, which see it through mapped windows: the
// same answers as passes over the same bytes read into memory, across the
// windows' edges; and a file cut short or removed while a pass runs ends the
// pass with the read error, never with a fault of the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/scratch_dir.h"
#include "viewer/engine/file_scan.h"
#include "viewer/engine/search_scan.h"

namespace lumapage {
namespace {

using testing::EngineFixture;
using testing::ReportedError;

constexpr size_t kWindow = HostFileSource::kWindowSize;

// Three windows and a part of lines of 1 to 97 bytes, CR LF ends, with
// "needle" across the first window's end and near the file's end.
std::string MixedFile() {
  std::string text;
  for (int i = 0; text.size() < 3 * kWindow + kWindow / 2; ++i) {
    text.append(static_cast<size_t>(1 + i * 7 % 97), static_cast<char>('a' + i % 26));
    text += "\r\n";
  }
  text.replace(kWindow - 3, 6, "needle");
  text.replace(text.size() - 100, 6, "needle");
  return text;
}

// The answers of every kind of pass, in one list: the line total; the hits
// (offset, line ends passed) of two forward searches and a backward one; the
// line ends found (offset, count) upwards and downwards.
std::vector<int64_t> RunPasses(EngineFixture& f) {
  EXPECT_EQ(f.buffer.CountLines(), kOk);
  std::vector<int64_t> r = {f.buffer.place.line_total};
  FileScanner scan(f.cursor());
  const SearchPattern needle = MakeSearchPattern("needle", false, 0xFF);
  const int64_t end = f.buffer.last_pos() + 1;
  ScanHit hit;
  for (int64_t from : {int64_t{10}, static_cast<int64_t>(kWindow)}) {
    EXPECT_EQ(scan.Forward(needle, from, true, hit), kOk);
    r.insert(r.end(), {hit.pos, hit.line_ends});
  }
  EXPECT_EQ(scan.Backward(needle, end - 50, true, hit), kOk);
  r.insert(r.end(), {hit.pos, hit.line_ends});
  int64_t found = -1;
  int64_t count = 0;
  EXPECT_EQ(scan.FindLineEnd(5, end, 150000, false, found, count), kOk);
  r.insert(r.end(), {found, count});
  EXPECT_EQ(scan.FindLineEnd(0, end - 7, 120000, true, found, count), kOk);
  r.insert(r.end(), {found, count});
  return r;
}

TEST(MappedScan, PassesOverAHostFileAnswerAsOverItsBytesInMemory) {
  test_support::ScratchDir dir;
  const std::string text = MixedFile();
  dir.File("mixed.txt", text);
  std::unique_ptr<PageSource> host;
  ASSERT_EQ(HostFileSource::Open(dir.Path("mixed.txt"), host), kOk);

  EngineFixture mapped;
  ASSERT_EQ(mapped.Open(*host), kOk);
  EngineFixture read;
  ASSERT_EQ(read.Open(text), kOk);
  const std::vector<int64_t> want = RunPasses(read);
  EXPECT_EQ(RunPasses(mapped), want);
  ASSERT_EQ(want.size(), 11u);
  EXPECT_EQ(want[1], static_cast<int64_t>(kWindow) - 3);  // across the first window's end
  EXPECT_EQ(want[5], static_cast<int64_t>(text.size()) - 100);
  EXPECT_EQ(want[8], 150000);
  EXPECT_TRUE(mapped.errors.empty());
}

// Cuts the file at the first progress question of a pass (4 MB into it).
struct Cut {
  const char* name;
  int64_t size;  // the file's size afterwards; -1 keeps it
  bool remove;   // the name is removed as well
  ViewerStatus want;
};

// The searches and the line jump start half a window in, so that the cut
// comes in the middle of a mapped window and its pages beyond the new end
// fault; the line total starts at 0 and meets the cut in the next window it
// maps, whose pages beyond the new end fault too (the size was asked at the
// pass's first window, before the cut).
TEST(MappedScan, FileChangedUnderAPassEndsItWithTheReadError) {
  const std::vector<Cut> cuts = {
      {"cut to a quarter into the second window", static_cast<int64_t>(kWindow + kWindow / 4),
       false, kErrorReadFault},
      {"cut to a byte past two windows", static_cast<int64_t>(2 * kWindow + 1), false,
       kErrorReadFault},
      {"emptied and removed", 0, true, kErrorReadFault},
      // The open file keeps its bytes after its name is gone.
      {"removed only", -1, true, kOk},
  };
  constexpr int64_t kHalf = static_cast<int64_t>(kWindow / 2);
  struct Pass {
    const char* name;
    ViewerStatus (*run)(EngineFixture&);
  };
  const std::vector<Pass> passes = {
      {"line total", [](EngineFixture& f) { return f.buffer.CountLines(); }},
      {"forward search",
       [](EngineFixture& f) {
         ScanHit hit;
         return FileScanner(f.cursor())
             .Forward(MakeSearchPattern("absent", false, 0xFF), kHalf, true, hit);
       }},
      {"backward search",
       [](EngineFixture& f) {
         ScanHit hit;
         return FileScanner(f.cursor())
             .Backward(MakeSearchPattern("absent", false, 0xFF), f.buffer.last_pos() + 1 - kHalf,
                       true, hit);
       }},
      {"line jump",
       [](EngineFixture& f) {
         int64_t found = -1;
         int64_t count = 0;
         return FileScanner(f.cursor())
             .FindLineEnd(kHalf, f.buffer.last_pos() + 1, int64_t{1} << 40, false, found, count);
       }},
  };
  test_support::ScratchDir dir;
  const std::string text(4 * kWindow, 'x');
  for (const Cut& cut : cuts) {
    for (const Pass& pass : passes) {
      SCOPED_TRACE(std::string(cut.name) + ", " + pass.name);
      const std::string path = dir.Path("cut.txt");
      dir.File("cut.txt", text);
      std::unique_ptr<PageSource> host;
      ASSERT_EQ(HostFileSource::Open(path, host), kOk);
      EngineFixture f;
      ASSERT_EQ(f.Open(*host), kOk);
      EngineHooks hooks;
      hooks.report_error = [&f](ViewerStatus code, const std::string& message) {
        f.errors.push_back({Code(code), message});
      };
      bool cut_done = false;
      hooks.keep_going = [&] {
        if (cut_done) return true;
        cut_done = true;
        if (cut.size >= 0) {
          EXPECT_EQ(::truncate(path.c_str(), cut.size), 0);
        }
        if (cut.remove) {
          EXPECT_EQ(::unlink(path.c_str()), 0);
        }
        return true;
      };
      f.buffer.SetHooks(std::move(hooks));

      EXPECT_EQ(pass.run(f), cut.want);
      EXPECT_TRUE(cut_done);
      if (cut.want == kOk) {
        EXPECT_TRUE(f.errors.empty());
      } else {
        EXPECT_EQ(f.errors,
                  (std::vector<ReportedError>{{Code(kErrorReadFault), "Error reading file"}}));
      }
    }
  }
}

// A cut under a window that is already mapped: the bytes still in the file
// are seen, those beyond its new end give the read error and not a fault,
// whatever handler of the fault was set in between.
TEST(MappedScan, WindowCutShortUnderneathGivesTheReadError) {
  test_support::ScratchDir dir;
  const std::string path = dir.Path("cut.txt");
  dir.File("cut.txt", std::string(2 * kWindow, 'x'));
  std::unique_ptr<PageSource> host;
  ASSERT_EQ(HostFileSource::Open(path, host), kOk);
  std::vector<uint8_t> scratch(4096);
  size_t seen = 0;
  auto count = [&seen](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) seen += p[i] == 'x';
  };
  ASSERT_EQ(host->Scan(0, 4096, scratch.data(), UseOf(count)), kOk);  // maps the first window
  ASSERT_EQ(::truncate(path.c_str(), kWindow / 2), 0);
  // Another handler set since (as the terminal sets its own for the crash
  // signals) does not take the fault away from the pass.
  ASSERT_NE(std::signal(SIGBUS, SIG_DFL), SIG_ERR);
  EXPECT_EQ(host->Scan(kWindow / 2 - 4096, 4096, scratch.data(), UseOf(count)), kOk);
  EXPECT_EQ(seen, 8192u);
  EXPECT_EQ(host->Scan(kWindow / 2 + 8192, 4096, scratch.data(), UseOf(count)), kErrorReadFault);
  EXPECT_EQ(host->Scan(kWindow / 2 + 8192, 4096, scratch.data(), UseOf(count)), kErrorReadFault);
  EXPECT_EQ(host->Scan(kWindow + 1, 16, scratch.data(), UseOf(count)), kErrorReadFault);
}

// A source that keeps count of the passes begun and ended over it.
class PassCountingSource final : public PageSource {
 public:
  explicit PassCountingSource(PageSource& inner) : inner_(inner) {}
  ViewerStatus ReadAt(uint64_t offset, void* buf, size_t n, size_t& done) override {
    return inner_.ReadAt(offset, buf, n, done);
  }
  ViewerStatus Size(uint64_t& size) override { return inner_.Size(size); }
  ViewerStatus Scan(uint64_t offset, size_t n, uint8_t* scratch, BulkUse use) override {
    if (open == 0) ++scans_outside;
    return inner_.Scan(offset, n, scratch, use);
  }
  void BeginPass() override {
    ++begun;
    ++open;
    inner_.BeginPass();
  }
  void EndPass() override {
    --open;
    inner_.EndPass();
  }
  int begun = 0;
  int open = 0;
  int scans_outside = 0;

 private:
  PageSource& inner_;
};

// What a pass readied lasts no longer than the pass, however it ends: with
// a hit, with none, stopped, on a read error. Its runs all lie inside it.
TEST(MappedScan, EveryPassEndsWhateverEndsIt) {
  // More than a progress question's worth of bytes before the hit.
  std::string text;
  while (text.size() < LineReader::kPollBytes + LineReader::kChunkSize) {
    text += "words and more words\r\n";
  }
  text += "needle\r\n";
  struct Way {
    const char* name;
    bool stop;
    bool fail;
    ViewerStatus want;
  };
  const std::vector<Way> ways = {
      {"runs to its end", false, false, kOk},
      {"stopped", true, false, kStopped},
      {"read error", false, true, kErrorGeneralFailure},
  };
  struct Pass {
    const char* name;
    ViewerStatus (*run)(EngineFixture&);
  };
  const std::vector<Pass> passes = {
      {"line total", [](EngineFixture& f) { return f.buffer.CountLines(); }},
      {"forward search with a hit",
       [](EngineFixture& f) {
         ScanHit hit;
         return FileScanner(f.cursor())
             .Forward(MakeSearchPattern("needle", false, 0xFF), 0, true, hit);
       }},
      {"forward search without one",
       [](EngineFixture& f) {
         ScanHit hit;
         return FileScanner(f.cursor())
             .Forward(MakeSearchPattern("absent", false, 0xFF), 0, true, hit);
       }},
      {"backward search",
       [](EngineFixture& f) {
         ScanHit hit;
         return FileScanner(f.cursor())
             .Backward(MakeSearchPattern("absent", false, 0xFF), f.buffer.last_pos() + 1, true,
                       hit);
       }},
      {"line jump",
       [](EngineFixture& f) {
         int64_t found = -1;
         int64_t count = 0;
         return FileScanner(f.cursor())
             .FindLineEnd(0, f.buffer.last_pos() + 1, 1 << 30, false, found, count);
       }},
      {"a long line walked",
       [](EngineFixture& f) {
         f.cursor().MoveTo(0);
         return f.cursor().NextLine();
       }},
  };
  for (const Way& way : ways) {
    for (const Pass& pass : passes) {
      SCOPED_TRACE(std::string(pass.name) + ", " + way.name);
      // The long line: one without a line end.
      const bool long_line = &pass == &passes.back();
      MemorySource memory(long_line ? std::string(text.size(), 'x') : text);
      PassCountingSource counted(memory);
      EngineFixture f;
      ASSERT_EQ(f.Open(counted), kOk);
      // A pass stopped at its first question; reads failing a megabyte in.
      f.keep_going = !way.stop;
      if (way.fail) memory.FailReadsFrom(1 << 20, kErrorGeneralFailure);
      EXPECT_EQ(pass.run(f), way.want);
      EXPECT_GE(counted.begun, 1);
      EXPECT_EQ(counted.open, 0);
      EXPECT_EQ(counted.scans_outside, 0);
    }
  }
}

// A pass that ended leaves nothing readied behind it: the next one puts the
// guard back in place when another handler was set in between, so a window
// cut short under it still gives the read error, not the end of the process.
TEST(MappedScan, TheNextPassPutsTheGuardBackAfterAnotherHandler) {
  test_support::ScratchDir dir;
  const std::string path = dir.Path("cut.txt");
  dir.File("cut.txt", std::string(2 * kWindow, 'x'));
  std::unique_ptr<PageSource> host;
  ASSERT_EQ(HostFileSource::Open(path, host), kOk);
  EngineFixture f;
  ASSERT_EQ(f.Open(*host), kOk);
  ASSERT_EQ(f.buffer.CountLines(), kOk);  // leaves the second window mapped
  ASSERT_NE(std::signal(SIGBUS, SIG_DFL), SIG_ERR);
  ASSERT_EQ(::truncate(path.c_str(), kWindow + kWindow / 2), 0);
  ScanHit hit;
  EXPECT_EQ(FileScanner(f.cursor())
                .Forward(MakeSearchPattern("absent", false, 0xFF), kWindow + 4096, true, hit),
            kErrorReadFault);
  EXPECT_EQ(f.errors, (std::vector<ReportedError>{{Code(kErrorReadFault), "Error reading file"}}));
}

TEST(MappedScanDeathTest, AFaultOutsideAPassStillEndsTheProcess) {
  test_support::ScratchDir dir;
  dir.File("gone.txt", std::string(8192, 'x'));
  std::unique_ptr<PageSource> host;
  ASSERT_EQ(HostFileSource::Open(dir.Path("gone.txt"), host), kOk);
  // A pass first, so that the guard is in place.
  uint8_t scratch[16];
  auto nothing = [](const uint8_t*, size_t) {};
  ASSERT_EQ(host->Scan(0, 16, scratch, UseOf(nothing)), kOk);
  EXPECT_DEATH(
      {
        const int fd = ::open(dir.Path("gone.txt").c_str(), O_RDONLY);
        auto* view =
            static_cast<volatile uint8_t*>(::mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
        (void)::ftruncate(::open(dir.Path("gone.txt").c_str(), O_WRONLY), 0);  // the cut
        (void)view[4096];
      },
      "");
}

}  // namespace
}  // namespace lumapage
