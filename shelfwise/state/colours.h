// The file manager's colours: the roles of the seven colour values of
// Menu.sys.
#pragma once

namespace shelfwise {

// Each colour value of Menu.sys plays one role throughout the file manager;
// the number is the value's place on the file's colour line.
enum class ColourRole {
  kPatternFg = 1,  // the background pattern behind the main screen
  kHighlightFg,    // highlight bars, the focused pane's heading, pop-ups, prompts, messages
  kTextFg,         // pane items, options, titles, the key line, the other pane's heading
  kFrameFg,        // frames, the scroll arrows, the file pane's marker line
  kScreenBg,       // the main screen: title box, panes, option bar, key line
  kPatternBg,      // the background pattern
  kHighlightBg,    // highlights and pop-ups; also the key line's hot keys on kScreenBg
};

}  // namespace shelfwise
