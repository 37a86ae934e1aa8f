// The kit's key reader without its hooks: while one of these lives, keys
// read answer the caller alone. The idle hook does not run (no screen saver
// starts over the caller), the key hook does not see them (they do not act
// on the screen underneath) and there is no key click.
#pragma once

#include "screenkit/shelf/kit.h"

namespace shelfwise {

class HooklessKeys {
 public:
  explicit HooklessKeys(screenkit::ShelfKit& kit)
      : kit_(kit), idle_(kit.idle_hook()), key_(kit.key_hook()), click_(kit.key_click()) {
    kit_.SetIdleHook(nullptr);
    kit_.SetKeyHook(nullptr);
    kit_.SetKeyClick(false);
  }
  ~HooklessKeys() {
    kit_.SetIdleHook(std::move(idle_));
    kit_.SetKeyHook(std::move(key_));
    kit_.SetKeyClick(click_);
  }
  HooklessKeys(const HooklessKeys&) = delete;
  HooklessKeys& operator=(const HooklessKeys&) = delete;

 private:
  screenkit::ShelfKit& kit_;
  screenkit::ShelfKit::IdleHook idle_;
  screenkit::ShelfKit::KeyHook key_;
  bool click_;
};

}  // namespace shelfwise
