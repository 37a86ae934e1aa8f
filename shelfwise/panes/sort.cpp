// Sorting the file list, and the sort menu.
#include "shelfwise/panes/sort.h"

#include <algorithm>
#include <array>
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

// An entry's sort key as numbers compared in turn, so that sorting moves
// small records and compares integers: the texts of the line are packed
// big-endian (bytes unsigned), which keeps their character order. A key of
// 12 bytes or less (name, date) takes a 16-byte item, a longer one 24.
struct NarrowItem {
  uint64_t k1 = 0;
  uint32_t k2 = 0;
  uint32_t index = 0;  // position in the search order, for equal keys
  auto Key() const { return std::tie(k1, k2); }
};
struct WideItem {
  uint64_t k1 = 0;
  uint64_t k2 = 0;
  uint32_t k3 = 0;
  uint32_t index = 0;
  auto Key() const { return std::tie(k1, k2, k3); }
};

// Bytes [from, from + count) of the name columns, big-endian.
uint64_t Pack(const std::array<char, 12>& columns, size_t from, size_t count) {
  uint64_t v = 0;
  for (size_t i = from; i < from + count; ++i)
    v = (v << 8) | static_cast<unsigned char>(columns[i]);
  return v;
}

NarrowItem NameKey(const FileEntry& e) {
  const std::array<char, 12> c = NameColumns(e.name);
  return NarrowItem{Pack(c, 0, 8), static_cast<uint32_t>(Pack(c, 8, 4)), 0};
}

NarrowItem DateKey(const FileEntry& e) {
  const EntryTime& t = e.time;
  const uint64_t year = static_cast<uint64_t>(std::clamp(t.year, 0, 0xFFFF));
  return NarrowItem{year << 40 | uint64_t{t.month} << 32 | uint64_t{t.day} << 24 |
                        uint64_t{t.hour} << 16 | uint64_t{t.minute} << 8 | t.second,
                    0, 0};
}

// The extension columns (positions 10 to 12), then the name.
WideItem ExtensionKey(const FileEntry& e) {
  const std::array<char, 12> c = NameColumns(e.name);
  return WideItem{Pack(c, 9, 3) << 40 | Pack(c, 0, 5), Pack(c, 5, 7), 0, 0};
}

WideItem SizeKey(const FileEntry& e) {
  const std::array<char, 12> c = NameColumns(e.name);
  return WideItem{e.size, Pack(c, 0, 8), static_cast<uint32_t>(Pack(c, 8, 4)), 0};
}

// Sorts the entries by the keys `key_of` makes. Equal keys keep the search
// order in either direction, as a stable sort does.
template <typename Item, typename KeyOf>
void SortEntries(std::vector<FileEntry>& entries, bool descending, KeyOf key_of) {
  std::vector<Item> items;
  items.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    items.push_back(key_of(entries[i]));
    items.back().index = static_cast<uint32_t>(i);
  }
  std::sort(items.begin(), items.end(), [descending](const Item& a, const Item& b) {
    const auto ka = a.Key();
    const auto kb = b.Key();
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

constexpr std::string_view kOrderBar = "_(N)ame_ _(E)xt_ _(S)ize_ _(D)ate_ _(U)nsorted_";
constexpr std::string_view kDirectionBar = "_(A)scending_ _(D)esending__";

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

}  // namespace

void SortFileList(ShelfState& s) {
  std::vector<FileEntry>& entries = s.FileEntries;
  const bool descending = s.SortDescending;
  switch (s.SortOrder) {
    case SortKey::kName:
      SortEntries<NarrowItem>(entries, descending, NameKey);
      break;
    case SortKey::kExtension:
      SortEntries<WideItem>(entries, descending, ExtensionKey);
      break;
    case SortKey::kSize:
      SortEntries<WideItem>(entries, descending, SizeKey);
      break;
    case SortKey::kDate:
      SortEntries<NarrowItem>(entries, descending, DateKey);
      break;
    case SortKey::kUnsorted:
      break;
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
