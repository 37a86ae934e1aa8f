// TALLYPAD, the pop-up desk calculator of the main screen (Alt+F3): its
// window, keypad and key table over the main screen, which it gives back
// exactly as it found it. The numbers are calculator_logic.h.
#pragma once

#include <array>
#include <cstdint>

#include "screenkit/shelf/kit.h"

namespace shelfwise {

// Runs the calculator until Esc. colours are the seven colour values of
// Menu.sys in their order; idle_hook runs while it waits for keys.
void RunCalculator(screenkit::ShelfKit& kit, const std::array<int, 7>& colours,
                   screenkit::ShelfKit::IdleHook idle_hook);

// The key a left click on the cell gives: a button's key, Esc on the Esc-Quit
// text of row 25, else the click itself (which the calculator ignores).
uint8_t CalculatorClick(int col, int row);

}  // namespace shelfwise
