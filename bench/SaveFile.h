#pragma once
// A stored save for the store benchmarks: every key as `dump` writes it
// ({"store": {key: {"kind": ..., "value": ...}}}), read into a key-value store.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace aisle::bench {

// Empty when every key went in; else what is wrong with the file.
inline std::string ReadSaveInto(const std::filesystem::path& path, engine::KeyValueStore& store) {
  std::ifstream file(path);
  if (!file) return "cannot read " + path.string();
  nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
  if (doc.is_discarded() || !doc.contains("store")) return path.string() + " is not a save";
  for (const auto& [key, entry] : doc["store"].items()) {
    const std::string kind = entry.value("kind", "");
    if (kind == "text") {
      store.SetString(key, entry["value"].get<std::string>());
    } else if (kind == "float") {
      store.SetFloat(key, entry["value"].get<float>());
    } else if (kind == "int") {
      store.SetInt(key, entry["value"].get<int>());
    } else {
      return path.string() + ": unknown kind of " + key;
    }
  }
  return {};
}

}  // namespace aisle::bench
