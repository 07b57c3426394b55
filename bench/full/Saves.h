#pragma once
// The saves the full-store figures play over, written into a fresh folder as
// the game keeps them: the full store of bench/full/full_store.json (made by
// scripts/make-full-store from a long bot run) and, to compare with, an
// empty store (a returning player whose store holds nothing yet).

#include <filesystem>
#include <string>

#include "engine/core/TemporaryFolder.h"

namespace aisle::bench {

enum class SaveKind { Empty, Full };

// The script that opens the store as a player does (through the HUD) and
// lets it fill with customers for a minute of game time, then looks over the
// store from its front corner.
extern const char* const kOpenStoreScript;

class SaveFolder {
 public:
  explicit SaveFolder(SaveKind kind);
  // A fresh folder holding a copy of `other`'s save.
  static SaveFolder CopyOf(const SaveFolder& other);

  // Empty when the save was written.
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  SaveFolder() = default;
  engine::TemporaryFolder folder_{"aisle-bench-"};
  std::string error_;
};

}  // namespace aisle::bench
