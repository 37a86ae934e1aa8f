/*
 * Swaps the kit's key handling for an object's lifetime; nested objects must end in reverse order,
 * or a finished one's hooks come back.
 */
#include "shelfwise/accessories/accessory_keys.h"

namespace shelfwise {

AccessoryKeys::AccessoryKeys(screenkit::ShelfKit& kit, screenkit::ShelfKit::IdleHook idle_hook)
    : kit_(kit),
      saved_idle_hook_(kit.idle_hook()),
      saved_key_hook_(kit.key_hook()),
      saved_key_click_(kit.key_click()) {
  // The initialisers have already saved the old settings, so overwriting starts here.
  kit_.SetIdleHook(std::move(idle_hook));
  kit_.SetKeyHook(nullptr);
  kit_.SetKeyClick(false);
}

AccessoryKeys::~AccessoryKeys() {
  kit_.SetIdleHook(std::move(saved_idle_hook_));
  kit_.SetKeyHook(std::move(saved_key_hook_));
  kit_.SetKeyClick(saved_key_click_);
}

}  // namespace shelfwise
