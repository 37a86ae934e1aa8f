// The file filter: option Filter of the option bar.
#include "screenkit/shelf/kit.h"
#include "shelfwise/panes/file_list.h"
#include "shelfwise/services/services.h"
#include "shelfwise/state/layout.h"

namespace shelfwise {

void ChangeFileFilter(ShelfState& s) {
  namespace key = screenkit::key;
  auto& kit = s.machine.kit;
  OpenPromptFrame(s, "Change File Filter");
  kit.SetOptionBarColours(Colour(s, ColourRole::kHighlightFg), Colour(s, ColourRole::kHighlightBg),
                          fixed_colour::kWhite, fixed_colour::kBlack);
  kit.SetReadLineEndKeys({});
  std::string text = s.FileFilter;
  const uint8_t k = kit.ReadLine(29, 23, 12, "Enter new filespec   ", text, true);
  if (k == key::kEsc || k == key::kMouseRightButton) {
    kit.CloseWindow();
    return;
  }
  // An emptied field keeps the filter it had: an empty pattern lists nothing.
  if (!text.empty()) s.FileFilter = text;
  ReadFileList(s, s.CurrentPath + s.FileFilter, false);
  const screenkit::ScopedOrigin plain(kit, {});  // the pane's own places, the frame still open
  kit.ClearArea(34, 10, Layout(s).FileInsideRight(), Layout(s).LastItemRow(),
                Colour(s, ColourRole::kTextFg), Colour(s, ColourRole::kScreenBg));
  if (s.DirPaneActive) {
    // Read again, from the highlighted directory, when the directory pane hands over.
    s.ListedPath = " ";
  } else {
    DrawDirectoryHeading(s, Colour(s, ColourRole::kFrameFg), Colour(s, ColourRole::kScreenBg), 30);
  }
}

}  // namespace shelfwise
