#pragma once
// Whether the saved values may have changed since the last look: settings
// that are read every frame (volumes, look speeds, requests) are read again
// only then, instead of a hash lookup per key per frame.

#include <cstdint>

#include "engine/store/KeyValueStore.h"

namespace ShoppingScripts {

class StoreWatch {
 public:
  // True at the first look and whenever a value of any store, or which store
  // is current, changed since the last one. Writes made after a look make the
  // next look true.
  bool Changed() {
    const std::uint64_t now = engine::KeyValueStore::Changes();
    if (looked_ && now == seen_) return false;
    looked_ = true;
    seen_ = now;
    return true;
  }

 private:
  std::uint64_t seen_ = 0;
  bool looked_ = false;
};

}  // namespace ShoppingScripts
