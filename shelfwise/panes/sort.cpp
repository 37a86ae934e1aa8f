// Sorting the file list, and the sort menu.
#include "shelfwise/panes/sort.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "screenkit/shelf/kit.h"
#include "shelfwise/commands/services.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// The name and extension columns of a line (positions 1 to 12).
std::string_view NameColumns(const FileEntry& e) { return std::string_view(e.line).substr(0, 12); }
// The extension columns (positions 10 to 12).
std::string_view ExtColumns(const FileEntry& e) { return std::string_view(e.line).substr(9, 3); }

auto TimeKey(const FileEntry& e) {
  const platform::DosTime& t = e.time;
  return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Three-way comparison of two entries by an order, ascending.
int Compare(SortKey order, const FileEntry& a, const FileEntry& b) {
  auto three_way = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (order) {
    case SortKey::kName:
      return three_way(NameColumns(a), NameColumns(b));
    case SortKey::kExtension:
      if (int c = three_way(ExtColumns(a), ExtColumns(b)); c != 0) return c;
      return three_way(NameColumns(a), NameColumns(b));
    case SortKey::kSize:
      if (int c = three_way(a.size, b.size); c != 0) return c;
      return three_way(NameColumns(a), NameColumns(b));
    case SortKey::kDate:
      return three_way(TimeKey(a), TimeKey(b));
    case SortKey::kUnsorted:
      break;
  }
  return 0;
}

constexpr std::string_view kOrderBar = "_(N)ame_ _(E)xt_ _(S)ize_ _(D)ate_ _(U)nsorted_";
constexpr std::string_view kDirectionBar = "_(A)scending_ _(D)esending__";

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

}  // namespace

void SortFileList(ShelfState& s) {
  const SortKey order = s.SortOrder;
  if (order == SortKey::kUnsorted) return;
  const bool descending = s.SortDescending;
  std::stable_sort(s.FileEntries.begin(), s.FileEntries.end(),
                   [order, descending](const FileEntry& a, const FileEntry& b) {
                     const int c = Compare(order, a, b);
                     return descending ? c > 0 : c < 0;
                   });
}

void ChangeSortOrder(ShelfState& s) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "F3 - Change File Sort Order");
  int position = static_cast<int>(s.SortOrder);
  kit.SetOptionBarEndKeys({'D', 'E', 'N', 'S', 'U', 'd', 'e', 'n', 's', 'u'});
  uint8_t k = Upper(kit.OptionBar(17, 23, "", kOrderBar, position, true));
  kit.SetOptionBarEndKeys({});
  switch (k) {
    case 'N': position = 1; break;
    case 'E': position = 2; break;
    case 'S': position = 3; break;
    case 'D': position = 4; break;
    case 'U': position = 5; break;
    default: break;
  }
  // The order follows the highlight, also when the menu is left with Esc.
  s.SortOrder = static_cast<SortKey>(std::clamp(position, 1, 5));
  if (k == key::kEsc) return;

  if (s.SortOrder != SortKey::kUnsorted) {
    kit.ClearArea(2, 23, 79, 23, Colour(s, 2), Colour(s, 7));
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
