// DRIVEx.LOG as a damaged or hostile file might hold it. A tree taken from
// it is whole (a line per path, the root first, lines cut, every path a
// directory of the drive whose names are DOS names), reads the same written
// back, in two chunks, with another count or with CR LF for LF, and is
// refused for another host directory; a file that is refused leaves the tree
// as it was. The seeds are caches of the host directory "/srv/drive c"
// ("/srv/drive%20c" on line 1), and one of a run that did not record it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "shelfwise/panes/tree_cache.h"
#include "shelfwise/panes/tree_lines.h"

namespace {

using fuzz::Require;
using shelfwise::DriveTreeRecord;

constexpr std::string_view kRoot = "C:\\";
constexpr std::string_view kHostRoot = "/srv/drive c";

DriveTreeRecord EmptyTree() {
  DriveTreeRecord tree;
  tree.TreeDrive = std::string(kRoot);
  tree.HostRoot = std::string(kHostRoot);
  tree.TreePaths = {"before"};
  tree.TreeLines = {"before"};
  return tree;
}

// One name of a DOS path, by the rules of DOS names written out here: a base
// of 1 to 8 characters, at most one dot, an extension of 0 to 3 after it but
// no dot at the end, the characters A-Z 0-9 $ % ' - _ @ ~ ` ! ( ) { } ^ # &
// and the bytes 80h-FFh, and a base that is no device's.
bool IsDosName(std::string_view name) {
  constexpr std::string_view kSigns = "$%'-_@~`!(){}^#&";
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (const std::string_view part : {base, ext}) {
    for (const char c : part) {
      const auto u = static_cast<unsigned char>(c);
      const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80 ||
                           kSigns.find(c) != std::string_view::npos;
      if (!allowed) return false;
    }
  }
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"}) {
    if (base == device) return false;
  }
  if (base.size() == 4 && (base.substr(0, 3) == "COM" || base.substr(0, 3) == "LPT") &&
      base[3] >= '1' && base[3] <= '9') {
    return false;
  }
  return true;
}

// Every name of the path below the root is a DOS name.
bool IsDosPath(std::string_view path) {
  std::string_view rest = path.substr(kRoot.size());
  for (;;) {
    const size_t slash = rest.find('\\');
    if (!IsDosName(rest.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

void CheckTree(const DriveTreeRecord& tree) {
  Require(!tree.TreePaths.empty(), "a tree without entries");
  Require(tree.TreePaths.size() == tree.TreeLines.size(), "paths and lines differ in number");
  Require(tree.TreePaths[0] == kRoot, "the first entry is not the drive root");
  for (size_t i = 0; i < tree.TreePaths.size(); ++i) {
    const std::string& path = tree.TreePaths[i];
    Require(tree.TreeLines[i].size() <= shelfwise::kTreeLineWidth, "a tree line longer than 26");
    Require(tree.TreeLines[i].find('\n') == std::string::npos, "a tree line holds a line end");
    Require(path.compare(0, kRoot.size(), kRoot) == 0, "a path of another drive");
    Require(path.find_first_of("\r\n") == std::string::npos, "a path holds a line end");
    if (i > 0) {
      Require(path.size() > kRoot.size() && path.back() != '\\', "a path is not a directory");
      Require(path.find("\\\\") == std::string::npos, "a path with an empty name");
      Require(IsDosPath(path), "a path that is no DOS path");
    }
  }
}

// The bytes give the same tree.
bool ReadsAs(std::string_view text, const DriveTreeRecord& tree) {
  DriveTreeRecord again = EmptyTree();
  return shelfwise::ParseTreeCache(text, again) && again.TreePaths == tree.TreePaths &&
         again.TreeLines == tree.TreeLines;
}

// The file as it is read: in two chunks, cut anywhere (between CR and LF
// too), where the first byte says.
bool ReadInTwoChunks(std::string_view text, DriveTreeRecord& tree) {
  const size_t cut = text.empty() ? 0 : static_cast<unsigned char>(text[0]) % (text.size() + 1);
  shelfwise::TreeCacheReader reader(tree.TreeDrive, tree.HostRoot);
  return reader.Feed(text.substr(0, cut)) && reader.Feed(text.substr(cut)) && reader.Finish(tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DriveTreeRecord tree = EmptyTree();
  if (!shelfwise::ParseTreeCache(text, tree)) {
    const DriveTreeRecord before = EmptyTree();
    Require(tree.TreePaths == before.TreePaths && tree.TreeLines == before.TreeLines,
            "a refused file changed the tree");
    Require(!ReadInTwoChunks(text, tree), "a refused file is taken in two chunks");
    return 0;
  }
  CheckTree(tree);

  DriveTreeRecord pieces = EmptyTree();
  Require(ReadInTwoChunks(text, pieces) && pieces.TreePaths == tree.TreePaths &&
              pieces.TreeLines == tree.TreeLines,
          "the file read in two chunks reads otherwise");

  Require(ReadsAs(shelfwise::FormatTreeCache(tree), tree), "the tree written back reads otherwise");

  // The count on line 1 is not used; the host directory after it is.
  const size_t count_end = text.find_first_of(" \r\n");  // the directory or the line end
  if (count_end != std::string_view::npos) {
    Require(ReadsAs("1" + std::string(text.substr(count_end)), tree), "the count is used");
  }
  for (const std::string_view other : {"/srv/drive", "/srv/drive c/x", "/srv/drive%20c", ""}) {
    DriveTreeRecord elsewhere = EmptyTree();
    elsewhere.HostRoot = std::string(other);
    Require(!shelfwise::ParseTreeCache(text, elsewhere), "a cache of another directory is used");
  }
  // Line feeds alone read as CR LF.
  if (text.find('\r') == std::string_view::npos) {
    std::string dos;
    dos.reserve(size + size / 2);
    for (const char c : text) {
      if (c == '\n') dos += '\r';
      dos += c;
    }
    Require(ReadsAs(dos, tree), "CR LF reads otherwise than LF");
  }
  return 0;
}
