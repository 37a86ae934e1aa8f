// The tag menu, the tagged files and the tagged-or-highlighted question.
#include "shelfwise/panes/tagging.h"

#include <span>
#include <string>
#include <unordered_map>

#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/panes/pane_list.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

// Sets tags on the file pane's entries and gathers them for the commands that act on files.
// TagMenu changes the tags by entry number, directly or through TagByFilter, which lets a DOS
// search choose the names. CountTagged later turns the tags into TaggedList with its count and
// bytes, and AskTaggedOrHighlighted only returns which files the user wants, changing no tag.
constexpr std::string_view kTagBar = "__(A)ll__ __(U)ntag_all__ __(I)nvert__ __by_(F)ilter__";
constexpr std::string_view kTargetBar = "___(T)agged_files___ ___(H)ilighted_file___";
// A DOS search passes over hidden and system files unless their bits are asked for. The directory
// bit is left out, so subdirectories are not asked for.
constexpr uint8_t kTagFilterMask = platform::kAttrReadOnly | platform::kAttrHidden |
                                   platform::kAttrSystem | platform::kAttrVolume |
                                   platform::kAttrArchive;

uint8_t Upper(uint8_t k) { return k >= 'a' && k <= 'z' ? static_cast<uint8_t>(k - 32) : k; }

void SetPromptColours(ShelfState& s) {
  s.machine.kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg),
                                    Colour(s, ColourRole::kHighlightBg), fixed_colour::kWhite,
                                    fixed_colour::kBlack);
}

void AskTagFilter(ShelfState& s) {
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "Tag Filter");
  kit.SetReadLineEndKeys({});
  std::string text;
  const uint8_t k = kit.ReadLine(25, 23, 12, "Enter TAG filter  ", text, true);
  // Leaving here keeps the present tags; TagByFilter would clear them before doing anything else.
  if (k == key::kEsc || k == key::kMouseRightButton || text.empty()) return;
  TagByFilter(s, text);
}

}  // namespace

void TagByFilter(ShelfState& s, std::string filter) {
  ClearAllTags(s);
  if (filter.empty()) return;
  if (filter.find('.') == std::string::npos) filter += "*.*";
  if (filter[0] == '.') filter.insert(0, "*");
  // The first entry of each name, found in one pass over the list.
  std::unordered_map<std::string, int> first_entry;
  // Walking backwards lets a lower number overwrite a higher one: if entries 3 and 7 share a name,
  // 3 remains.
  for (int i = s.FileCount; i >= 1; --i) first_entry[EntryFileName(s, i)] = i;
  if (FileListEmpty(s)) return;
  platform::Dos& dos = s.machine.dos;
  platform::FindState search;
  platform::FindData found;
  for (platform::DosError err =
           dos.FindFirst(WithBackslash(s.ListedPath) + filter, kTagFilterMask, search, found);
       err == platform::DosError::kNone; err = dos.FindNext(search, found)) {
    // A found name that the list does not hold, such as a file created after the list was read, is
    // skipped.
    auto it = first_entry.find(found.name);
    if (it != first_entry.end()) SetTag(s, it->second, true);
  }
}

void TagMenu(ShelfState& s) {
  if (FileListEmpty(s)) return;
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "Tag Files");
  for (;;) {
    kit.SetOptionBarEndKeys({'A', 'U', 'I', 'F', 'a', 'u', 'i', 'f'});
    const uint8_t k = Upper(kit.OptionBar(14, 23, "", kTagBar, s.TagMenuPosition, true));
    kit.SetOptionBarEndKeys({});
    SetPromptColours(s);
    switch (k) {
      case 'A':
        s.TagMenuPosition = 1;
        break;
      case 'U':
        s.TagMenuPosition = 2;
        break;
      case 'I':
        s.TagMenuPosition = 3;
        break;
      case 'F':
        s.TagMenuPosition = 4;
        break;
      default:
        break;
    }
    // The position was stored before this test and lives in the state, so the menu opens on it the
    // next time.
    if (k == key::kEsc || k == key::kMouseRightButton) break;
    switch (s.TagMenuPosition) {
      case 1:
        for (int i = 1; i <= s.FileCount; ++i) SetTag(s, i, true);
        break;
      case 2:
        ClearAllTags(s);
        break;
      case 3:
        // Each entry's new tag depends on its own old one alone, so one pass is enough.
        for (int i = 1; i <= s.FileCount; ++i) SetTag(s, i, !IsTagged(s, i));
        break;
      default:
        AskTagFilter(s);
        break;
    }
    DrawFileList(s, PaneMode::kDrawHighlight);
    if (s.TagMenuPosition != 2) return;
  }
  DrawFileList(s, PaneMode::kDrawHighlight);
}

int CountTagged(ShelfState& s) {
  s.TaggedList.clear();
  s.TaggedCount = 0;
  s.TaggedBytes = 0;
  const std::span<const FileEntry> listed = ListedFiles(s);
  for (int i = 1; i <= static_cast<int>(listed.size()); ++i) {
    if (!s.FilePane.PaneTags.IsTagged(i)) continue;
    s.TaggedList.push_back(i);
    ++s.TaggedCount;
    s.TaggedBytes += listed[i - 1].size;
  }
  // With no tags and the highlight on entry 4, TaggedList is {4} while the count and the bytes
  // stay 0. Callers must therefore tell the two cases apart by the count, not by the list's size.
  if (s.TaggedCount == 0) s.TaggedList.push_back(s.FilePane.PaneCurrent);
  return s.TaggedCount;
}

int AskTaggedOrHighlighted(ShelfState& s, bool ask) {
  if (!ask) return kHighlightedFile;
  auto& kit = s.machine.kit;
  kit.ClearArea(2, 23, 79, 23, Colour(s, ColourRole::kHighlightFg),
                Colour(s, ColourRole::kHighlightBg));
  int position = 1;
  kit.SetOptionBarEndKeys({'H', 'T', 'h', 't'});
  const uint8_t k = Upper(kit.OptionBar(18, 23, "", kTargetBar, position, true));
  kit.SetOptionBarEndKeys({});
  if (k == 'T') return kTaggedFiles;
  if (k == 'H') return kHighlightedFile;
  if (k == key::kEsc) return kCancelled;
  // Enter takes the option under the bar, which the kit leaves in position. That is a local
  // starting at 1, so unlike the tag menu this question opens on the tagged files each time.
  return position == 1 ? kTaggedFiles : kHighlightedFile;
}

}  // namespace shelfwise
