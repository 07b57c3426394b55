/*
 * Writes a save into a fresh temporary folder for the full-store benchmarks, and holds the script
 * that opens the store. The constructor fills a key-value store from the JSON file or with three
 * keys, then closes it; CopyOf duplicates the file that leaves, so a run over a copy cannot alter
 * the source. Failures are kept as text in error_, which callers check before using the path.
 */
#include "bench/full/Saves.h"


#include "bench/SaveFile.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

namespace aisle::bench {

const char* const kOpenStoreScript =
    "scene MainShopScene\n"
    "wait 1\n"
    "goto doorFront\n"
    "aim doorFront\n"
    "frames 2\n"
    "press BtnInteract\n"
    "wait 2\n"
    "expect flag IsClosed false\n"
    "wait 60\n"
    // From the front corner, over the aisles to the counter.
    "teleport -5.5 0 -5\n"
    "look 35 8\n"
    "frames 1\n";

namespace {

const std::filesystem::path kFullStore =
    std::filesystem::path(AISLE_BENCH_FULL) / "full_store.json";

std::string WriteFull(engine::KeyValueStore& store) {
  if (!std::filesystem::exists(kFullStore))
    return "cannot read " + kFullStore.string() + " (scripts/make-full-store makes it)";
  return ReadSaveInto(kFullStore, store);
}

}  // namespace

SaveFolder::SaveFolder(SaveKind kind) {
  if (!folder_.ok()) {
    error_ = folder_.error();
    return;
  }
  engine::KeyValueStore store;
  if (engine::StoreStatus status = store.Open(folder_.path()); !status) {
    error_ = status.message;
    return;
  }
  if (kind == SaveKind::Full) {
    error_ = WriteFull(store);
  } else {
    // Named, the opening seen; nothing bought yet.
    store.SetString(ShoppingScripts::ShopStrings::NameStore, "Corner Shop");
    store.SetString(ShoppingScripts::ShopBackend::ModeGameLauncher, "done");
    store.SetInt("CutscenePlayed", 1);
  }
  // Closed even when filling failed, but an earlier error is kept, so the first cause is the one
  // reported.
  if (engine::StoreStatus status = store.Close(); !status && error_.empty())
    error_ = status.message;
}

SaveFolder SaveFolder::CopyOf(const SaveFolder& other) {
  SaveFolder copy;
  // A failed source passes its error on and nothing is copied, unless the new folder failed too,
  // whose error then replaces it.
  copy.error_ = other.error_;
  if (!copy.folder_.ok()) copy.error_ = copy.folder_.error();
  if (!copy.error_.empty()) return copy;
  const auto name = std::string(engine::KeyValueStore::kFileName);
  std::error_code error;
  std::filesystem::copy_file(other.path() / name, copy.path() / name, error);
  if (error) copy.error_ = "cannot copy the save: " + error.message();
  return copy;
}

}  // namespace aisle::bench
