// The store restore at launch: the hub rebuilds every saved box and piece
// from the records, then each piece's first record step re-adds its line and
// reloads its racks. Store size n: 200n boxes of 8 units, 50n shelf units of
// 2 rows of 12 slots (1,200n slot records, every other one filled).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/RecordLine.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"
#include "game/player/Dumpset.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"
#include "game/player/ShoppingShelf.h"

namespace {

using ShoppingScripts::Helper::BuildRecordLine;

constexpr int kRows = 2;
constexpr int kSlots = 12;

// Slot records are keyed by slot name and index within the row, so the
// names differ between rows.
std::string SlotName(int row, int slot) {
  return "Row" + std::to_string(row) + "Slot" + std::to_string(slot);
}

class SavedStore {
 public:
  explicit SavedStore(int n) : boxes_(200 * n), pieces_(50 * n) {
    store_.Open(dir_.path());
    std::string container;
    int instance = 0;
    for (int i = 0; i < boxes_; ++i) {
      if (!container.empty()) container += '\n';
      container += BuildRecordLine("Interactive Box", "Apples", "icon_apples", 0, 8,
                                   {i * 0.1f, 0, 1}, {0, 90, 0}, std::to_string(++instance));
    }
    for (int i = 0; i < pieces_; ++i) {
      std::string line =
          BuildRecordLine("ShelfUnit", "Shelf", "icon_shelf", 1, i, {i * 2.0f, 0.27f, 5}, {0, 0, 0},
                          std::to_string(++instance));
      container += '\n' + line;
      for (int r = 0; r < kRows; ++r) {
        for (int s = 0; s < kSlots; ++s) {
          int index = r * kSlots + s;
          std::string slot = SlotName(r, s);
          std::string value = slot + (index % 2 ? "/Apples/1.25/active" : "/null/0/inactive");
          store_.SetString(Racks::SlotKey(line, slot, s), value);
        }
      }
    }
    store_.SetString(ShoppingScripts::ShopStrings::ContainerGamePlay, container);
  }
  ~SavedStore() { store_.Close(); }

 private:
  int boxes_, pieces_;
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
};

// The store scene as far as the restore reads it.
struct Scene {
  engine::World world;
  ShoppingController* hub = nullptr;

  Scene() {
    engine::World::BuildScope scope(world);
    engine::GameObject* manager = world.CreateObject("Manager");
    auto* mods = manager->AddComponent<DeliveryBoxMods>();
    hub = manager->AddComponent<ShoppingController>();
    hub->SetEnabled(false);  // its start-up would restore a second time
    // Boxes look for the trash bin when made; the store has one.
    world.CreateObject("Dumpset")->AddComponent<Dumpset>();

    engine::GameObject* small = world.CreateTemplate("Interactive Box");
    auto* box = small->AddComponent<ShopBox>();
    for (int i = 0; i < kSlots; ++i) {
      box->Slots.emplace_back(&world.CreateObject("Slot", &small->transform())->transform());
    }
    mods->BoxSmall = small;
    engine::GameObject* big = world.CreateTemplate("BigBox");
    big->AddComponent<ShopBox>();
    engine::GameObject* canvas = world.CreateObject("Canvas", &big->transform());
    world.CreateObject("Icon", &canvas->transform())->AddComponent<engine::Image>();
    mods->BoxLarg = big;

    engine::GameObject* goods = world.CreateTemplate("Apples");
    goods->AddComponent<engine::MeshRenderer>();
    engine::GameObject* unit = world.CreateTemplate("ShelfUnit");
    unit->AddComponent<engine::MeshRenderer>();
    unit->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 1});
    auto* piece = unit->AddComponent<ShelfReference>();
    piece->TimeToCheck = 0;  // record in the first frame
    auto* shelf = unit->AddComponent<ShoppingShelf>();
    for (int r = 0; r < kRows; ++r) {
      engine::GameObject* row = world.CreateObject("Row" + std::to_string(r), &unit->transform());
      auto* rack = row->AddComponent<Racks>();
      shelf->Shelfs.emplace_back(rack);
      for (int s = 0; s < kSlots; ++s) {
        auto* slot = world.CreateObject(SlotName(r, s), &row->transform());
        rack->SlotsMenu.emplace_back(&slot->transform());
      }
    }

    engine::GameObject* computerObject = world.CreateObject("Computer");
    computerObject->SetActive(false);
    auto* computer = computerObject->AddComponent<ComputerController>();
    auto* category = world.CreateObject("Category", &computerObject->transform())
                         ->AddComponent<ComputerButtons>();
    ShopItem apples;
    apples.NameItem = "Apples";
    apples.ImageIcon.name = "icon_apples";
    apples.OBJ = goods;
    category->Items.push_back(apples);
    ShopItem shelfEntry;
    shelfEntry.NameItem = "Shelf";
    shelfEntry.ImageIcon.name = "icon_shelf";
    shelfEntry.OBJ = unit;
    shelfEntry.IsBigBox = true;
    category->Items.push_back(shelfEntry);
    computer->COMP.emplace_back(category);
  }
};

// A fresh scene per iteration (untimed), then LoadAllData and `frames`
// frames timed.
void Restore(benchmark::State& state, int frames) {
  SavedStore save(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    scene->hub->LoadAllData();
    for (int frame = 0; frame < frames; ++frame) scene->world.Step(1.0f / 60);
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// LoadAllData alone: parsing the records and making the objects.
void BM_LoadAllData(benchmark::State& state) { Restore(state, 0); }
BENCHMARK(BM_LoadAllData)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity();

// The whole restore a player waits for: LoadAllData, then the frame in
// which every piece records itself and reloads its racks.
void BM_RestoreWithRacks(benchmark::State& state) { Restore(state, 1); }
BENCHMARK(BM_RestoreWithRacks)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Complexity();

// Until every box has recorded itself too (its first record comes 0.2 s
// after it is made): the first quarter second of a relaunched store.
void BM_RestoreFirstQuarterSecond(benchmark::State& state) { Restore(state, 15); }
BENCHMARK(BM_RestoreFirstQuarterSecond)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
