// The key reader of the accessories (the calculator, the calendar): the
// kit's key reader with the accessory's own idle and key hooks and without
// the key click. While one is alive it owns the kit's hooks; the hooks and
// the click setting found at its start are put back when it goes.
#pragma once

#include <cstdint>

#include "screenkit/shelf/kit.h"

namespace shelfwise {

class AccessoryKeys {
 public:
  // idle_hook runs while no key waits (the main screen's idle routine, so
  // that the saver, the alarm and the clock line go on); no key hook yet.
  AccessoryKeys(screenkit::ShelfKit& kit, screenkit::ShelfKit::IdleHook idle_hook);
  ~AccessoryKeys();
  AccessoryKeys(const AccessoryKeys&) = delete;
  AccessoryKeys& operator=(const AccessoryKeys&) = delete;

  uint8_t Read() { return kit_.ReadKey(); }
  // A hook that may rewrite each code before Read returns it (nullptr: none).
  void SetKeyHook(screenkit::ShelfKit::KeyHook hook) { kit_.SetKeyHook(std::move(hook)); }
  bool MousePresent() const { return kit_.MousePresent(); }

 private:
  screenkit::ShelfKit& kit_;
  screenkit::ShelfKit::IdleHook saved_idle_hook_;
  screenkit::ShelfKit::KeyHook saved_key_hook_;
  bool saved_key_click_;
};

}  // namespace shelfwise
