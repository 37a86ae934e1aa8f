// Sorting the file list, and the sort menu.
#include "shelfwise/panes/sort.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <vector>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// An entry's sort key as three numbers compared in turn, so that sorting
// moves small records and compares integers: the texts of the line are
// packed big-endian (bytes unsigned), which keeps their character order.
struct SortItem {
  uint64_t k1 = 0, k2 = 0, k3 = 0;
  uint32_t index = 0;  // position in the search order, for equal keys
};

uint64_t Pack(std::string_view text) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    v = (v << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
  }
  return v;
}

// The name and extension columns of a line (positions 1 to 12) as two numbers.
void PackName(const FileEntry& e, uint64_t& hi, uint64_t& lo) {
  const std::string_view name = std::string_view(e.line).substr(0, 12);
  hi = Pack(name.substr(0, std::min<size_t>(8, name.size())));
  lo = Pack(name.size() > 8 ? name.substr(8) : std::string_view());
}

SortItem KeyOf(SortKey order, const FileEntry& e, uint32_t index) {
  SortItem item;
  item.index = index;
  switch (order) {
    case SortKey::kName:
      PackName(e, item.k1, item.k2);
      break;
    case SortKey::kExtension: {
      // The extension columns (positions 10 to 12), then the name.
      const std::string_view line(e.line);
      item.k1 = Pack(line.size() > 9 ? line.substr(9, 3) : std::string_view());
      PackName(e, item.k2, item.k3);
      break;
    }
    case SortKey::kSize:
      item.k1 = e.size;
      PackName(e, item.k2, item.k3);
      break;
    case SortKey::kDate: {
      const platform::DosTime& t = e.time;
      auto field = [](int v, int bits) {
        return static_cast<uint64_t>(std::clamp(v, 0, (1 << bits) - 1));
      };
      item.k1 = field(t.year, 16) << 40 | field(t.month, 8) << 32 | field(t.day, 8) << 24 |
                field(t.hour, 8) << 16 | field(t.minute, 8) << 8 | field(t.second, 8);
      break;
    }
    case SortKey::kUnsorted:
      break;
  }
  return item;
}

constexpr std::string_view kOrderBar = "_(N)ame_ _(E)xt_ _(S)ize_ _(D)ate_ _(U)nsorted_";
constexpr std::string_view kDirectionBar = "_(A)scending_ _(D)esending__";

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

}  // namespace

void SortFileList(ShelfState& s) {
  const SortKey order = s.SortOrder;
  if (order == SortKey::kUnsorted) return;
  std::vector<FileEntry>& entries = s.FileEntries;
  std::vector<SortItem> items;
  items.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    items.push_back(KeyOf(order, entries[i], static_cast<uint32_t>(i)));
  }
  // Equal keys keep the search order in either direction, as a stable sort does.
  const bool descending = s.SortDescending;
  std::sort(items.begin(), items.end(), [descending](const SortItem& a, const SortItem& b) {
    const auto ka = std::tie(a.k1, a.k2, a.k3);
    const auto kb = std::tie(b.k1, b.k2, b.k3);
    if (ka != kb) return descending ? kb < ka : ka < kb;
    return a.index < b.index;
  });
  // The entries go to their places inside the list they are in, one cycle
  // of the permutation after the other, each moved once: building a second
  // list of a hundred thousand entries costs more (fresh pages, scattered
  // moves) than all the sorting before it. items[k].index is where the
  // entry that belongs at k is now.
  for (uint32_t start = 0; start < items.size(); ++start) {
    if (items[start].index == start) continue;
    FileEntry held = std::move(entries[start]);
    uint32_t to = start;
    for (;;) {
      const uint32_t next = items[to].index;
      items[to].index = to;  // in its place
      if (next == start) break;
      entries[to] = std::move(entries[next]);
      to = next;
    }
    entries[to] = std::move(held);
  }
}

void ChangeSortOrder(ShelfState& s) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "F3 - Change File Sort Order");
  int position = static_cast<int>(s.SortOrder);
  kit.SetOptionBarEndKeys({'D', 'E', 'N', 'S', 'U', 'd', 'e', 'n', 's', 'u'});
  uint8_t k = Upper(kit.OptionBar(17, 23, "", kOrderBar, position, true));
  kit.SetOptionBarEndKeys({});
  switch (k) {
    case 'N':
      position = 1;
      break;
    case 'E':
      position = 2;
      break;
    case 'S':
      position = 3;
      break;
    case 'D':
      position = 4;
      break;
    case 'U':
      position = 5;
      break;
    default:
      break;
  }
  // The order follows the highlight, also when the menu is left with Esc.
  s.SortOrder = static_cast<SortKey>(std::clamp(position, 1, 5));
  if (k == key::kEsc) return;

  if (s.SortOrder != SortKey::kUnsorted) {
    kit.ClearArea(2, 23, 79, 23, Colour(s, ColourRole::kHighlightFg),
                  Colour(s, ColourRole::kHighlightBg));
    kit.SetOptionBarEndKeys({'A', 'D', 'a', 'd'});
    k = Upper(kit.OptionBar(27, 23, "", kDirectionBar, s.SortDirectionPosition, true));
    kit.SetOptionBarEndKeys({});
    if (k == key::kEsc) return;
    if (k == 'A') s.SortDirectionPosition = 1;
    if (k == 'D') s.SortDirectionPosition = 2;
    s.SortDescending = s.SortDirectionPosition != 1;
  }
  if (s.ListedPath.size() >= 3) s.CurrentPath = s.ListedPath;
  ClearAllTags(s);
  RefreshFileList(s);
}

}  // namespace shelfwise
