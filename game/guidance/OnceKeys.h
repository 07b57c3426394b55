#pragma once
// The one-time flags of the guidance: integer keys written once as 1 and
// saved to storage at once, so a crash cannot show a prompt twice.

#include <string_view>

#include "engine/store/KeyValueStore.h"

namespace ShoppingScripts::Helper {

// Any value under the key counts.
inline bool OnceKeyStored(std::string_view key) {
  const engine::KeyValueStore* store = engine::KeyValueStore::Current();
  return store && store->HasKey(key);
}

inline void StoreOnceKey(std::string_view key) {
  if (engine::KeyValueStore* store = engine::KeyValueStore::Current()) {
    store->SetInt(key, 1);
    store->Flush();
  }
}

}  // namespace ShoppingScripts::Helper
