// Shelf records: a row writes all its slot records on every unit put on it or
// taken from it, and a restored unit reads them back and makes its goods.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ShelfReference.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace {

// With kSlots this makes 4 * 12 = 48 goods per unit. The benchmark labels spell these numbers out
// as text, so change them together.
constexpr int kRows = 4;
constexpr int kSlots = 12;

// A unit of 4 rows of 12 slots over a save of its own, every slot filled.
class Unit {
 public:
  // Builds the hierarchy with empty slots; goods appear only once Fill is called.
  Unit() {
    store_.Open(dir_.path());
    // Lives until the constructor returns, so all the objects below are made and linked inside it.
    engine::World::BuildScope scope(world_);
    // The catalog the reload reads the icons from, as the store has it.
    auto* computer = world_.CreateObject("Computer")->AddComponent<ComputerController>();
    auto* category = world_.CreateObject("Category")->AddComponent<ComputerButtons>();
    ShopItem apples;
    apples.NameItem = "Apples";
    apples.ImageIcon.name = "icon_apples";
    category->Items.push_back(apples);
    computer->COMP.emplace_back(category);
    goods_ = world_.CreateTemplate("Apples");
    goods_->AddComponent<engine::MeshRenderer>();
    engine::GameObject* root = world_.CreateObject("Shelf");
    // Same field order as the placed-object records: template, name, icon, two numbers, position,
    // rotation and, last, the instance, here 12.
    root->AddComponent<ShelfReference>()->IDIInformation =
        "Shelf/Shelf/icon_shelf/1/0/(1.00, 0.00, 2.00)/(0.00, 90.00, 0.00)/12";
    shelf = root->AddComponent<ShoppingShelf>();
    for (int r = 0; r < kRows; ++r) {
      engine::GameObject* row = world_.CreateObject("Row" + std::to_string(r), &root->transform());
      auto* rack = row->AddComponent<Racks>();
      shelf->Shelfs.emplace_back(rack);
      for (int s = 0; s < kSlots; ++s) {
        auto* slot = world_.CreateObject("Slot" + std::to_string(s), &row->transform());
        rack->SlotsMenu.emplace_back(&slot->transform());
      }
    }
  }
  ~Unit() { store_.Close(); }

  // Expects empty slots: a second call without Empty would put two units in each.
  void Fill() {
    for (const auto& rack : shelf->Shelfs) {
      for (const auto& slot : rack->SlotsMenu) {
        engine::GameObject* unit = world_.Instantiate(*goods_, slot.get());
        auto* info = unit->AddComponent<ItemInfo>();
        info->ItemName = "Apples";
        info->Priceitem = 1.25f;
      }
    }
  }
  // Destruction has to be immediate, because the loop ends only when the slot's child count
  // reaches zero. Saved records are not touched.
  void Empty() {
    for (const auto& rack : shelf->Shelfs) {
      for (const auto& slot : rack->SlotsMenu) {
        while (slot->childCount()) world_.DestroyImmediate(&slot->GetChild(0)->gameObject());
      }
    }
  }

  ShoppingShelf* shelf = nullptr;

 private:
  // Declared first so it is destroyed last, after the store and world that use it.
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
  engine::World world_;
  engine::GameObject* goods_ = nullptr;
};

void BM_SaveRow(benchmark::State& state) {
  Unit unit;
  unit.Fill();
  Racks* row = unit.shelf->Shelfs[0].get();
  // Nothing changes between passes, so each one writes the same row of 12 filled slots.
  for (auto _ : state) row->SaveShelfData();
  state.SetLabel("12 slots");
}
BENCHMARK(BM_SaveRow);

void BM_ReloadUnit(benchmark::State& state) {
  Unit unit;
  unit.Fill();
  // Saved once up front; every timed reload reads these records.
  for (const auto& rack : unit.shelf->Shelfs) rack->SaveShelfData();
  for (auto _ : state) {
    // Clearing the slots is left out of the time. It also gives each pass the same start, as the
    // goods from Fill or the previous reload would otherwise still be there.
    state.PauseTiming();
    unit.Empty();
    state.ResumeTiming();
    for (const auto& rack : unit.shelf->Shelfs) rack->LoadOldShelfData();
  }
  state.SetLabel("4 rows x 12 slots");
}
BENCHMARK(BM_ReloadUnit)->Unit(benchmark::kMicrosecond);

}  // namespace
