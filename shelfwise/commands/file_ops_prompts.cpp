/*
 * Asks and reads single-key answers on row 23: AskBegin and GoOn draw through PromptLine and then
 * wait for a key, while EscWaiting reads only keys already typed, so a running operation can poll
 * it without blocking.
 */
#include "shelfwise/commands/file_ops_prompts.h"

#include "screenkit/shelf/kit.h"
#include "shelfwise/services/services.h"

namespace shelfwise {
namespace {

namespace key = screenkit::key;

constexpr int kPromptRow = 23;

}  // namespace

void PromptLine(ShelfState& s, std::string_view text) {
  auto& kit = s.machine.kit;
  const int fg = Colour(s, ColourRole::kHighlightFg);
  const int bg = Colour(s, ColourRole::kHighlightBg);
  // The row is cleared first, so a shorter text leaves no remains of a longer one before it.
  kit.ClearArea(2, kPromptRow, 79, kPromptRow, fg, bg);
  kit.PutCentred(kPromptRow, fg, bg, text.substr(0, 76));
}

// F2 begins, Esc abandons.
bool AskBegin(ShelfState& s) {
  PromptLine(s, "Press F2 to begin or Esc to abort");
  for (;;) {
    const uint8_t k = s.machine.kit.ReadKey();
    if (k == key::kF2) return true;
    if (k == key::kEsc || k == key::kMouseRightButton) return false;
  }
}

bool EscWaiting(ShelfState& s) {
  auto& kit = s.machine.kit;
  while (kit.KeyPressed()) {
    if (kit.ReadKey() == key::kEsc) return true;
  }
  return false;
}

// After a failure: Esc ends the operation, any other key goes on.
bool GoOn(ShelfState& s) {
  PromptLine(s, "Esc stops, any other key goes on with the next file");
  return s.machine.kit.ReadKey() != key::kEsc;
}

}  // namespace shelfwise
