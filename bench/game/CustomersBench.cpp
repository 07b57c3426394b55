// A frame of the open store with ten customers about (walking in, shopping,
// queueing, leaving) and the three cars on the street, against the same
// store with nobody in it. The difference is what customers and traffic
// cost a frame, navigation included.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ShoppingController.h"
#include "game/customers/AICarWaypoint.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/customers/ShoppingNPC.h"
#include "game/player/BooleanManager.h"
#include "game/player/Racks.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Three wall shelves along the back of the shop floor.
const char* const kShelves[] = {
    "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(-4.50, 0.27, 4.00)/(0.00, 0.00, 0.00)/1",
    "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(-1.00, 0.27, 4.00)/(0.00, 0.00, 0.00)/2",
    "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(2.50, 0.27, 4.00)/(0.00, 0.00, 0.00)/3"};

// A store with stocked shelves, run in the constructor until it is busy. Nothing else here serves
// the queue or refills the racks, so a caller that steps the world also calls Tend after each
// frame.
class BusyStore {
 public:
  explicit BusyStore(bool customers) {
    store_.Open(dir_.path());
    store_.SetString("ShopLauncher", "done");
    std::string container;
    // One shelf record a line, with a newline after the last one too.
    for (const char* line : kShelves) container += std::string(line) + "\n";
    store_.SetString("GamePlayContainers", container);
    aisle::InstallGame(world);
    world.scenes().LoadSceneNow(aisle::kStoreScene);
    world.Step(kFrame);
    hub_ = world.FindObjectOfType<ShoppingController>(true);
    counter_ = world.FindObjectOfType<CashRegister>(true);
    spawner_ = world.FindObjectOfType<ShoppingNPC>(true);
    if (auto* flags = world.FindObjectOfType<BooleanManager>(true)) flags->IsClosed = false;
    Restock();
    // The store to compare with switches off both the spawner and the cars, so the two figures
    // differ by customers and traffic together.
    if (customers) {
      spawner_->RandomTotalBuyers = 10;
    } else {
      spawner_->SetEnabled(false);
      for (AICarWaypoint* car : world.FindObjectsOfType<AICarWaypoint>()) car->SetEnabled(false);
    }
    // Until the store is in full swing.
    for (int f = 0; f < 60 * 90; ++f) {
      // 60 * 90 frames of 1/60 s are 90 seconds of game time, tended after each frame as in the
      // measured loop.
      world.Step(kFrame);
      Tend();
    }
  }
  ~BusyStore() { store_.Close(); }

  // What the player would do: serve the first in the queue after a few
  // seconds, refill the shelves when they run low.
  void Tend() {
    const double now = world.time().time;
    NPC* first = nullptr;
    // Finds the first entry that still refers to an object; if that one has no NPC, first stays
    // null and nobody is served this frame.
    for (const auto& client : counter_->Clients) {
      if (client) {
        first = client->gameObject().GetComponent<NPC>();
        break;
      }
    }
    // servedAt_ follows the clock until the first client reaches the counter, so the wait runs
    // from arrival or from the last serving, whichever is later. A client who arrives at 10 s with
    // nobody served since is let go just after 14 s.
    if (!first || !first->IsArrivedCashier) {
      servedAt_ = now;
    } else if (now - servedAt_ > 4) {
      first->FinishShopping = first->IsGoAway = true;
      std::erase_if(counter_->Clients, [&](const engine::Ref<engine::Transform>& c) {
        return !c || c.get() == &first->transform();
      });
      --counter_->TotalClients;
      servedAt_ = now;
    }
    if (hub_->TotalItems < 12) Restock();
  }
  int alive() const { return spawner_->TotalItems; }

  engine::World world;

 private:
  void Restock() {
    engine::GameObject* apples = world.LoadTemplate("Apples");
    for (Racks* rack : world.FindObjectsOfType<Racks>()) {
      for (const auto& slot : rack->SlotsMenu) {
        // Only empty slots are filled, so calling this again never doubles the goods on a slot.
        if (!slot || slot->childCount() > 0 || !apples) continue;
        engine::GameObject* item = world.Instantiate(*apples, slot.get());
        auto* info = item->GetComponent<ItemInfo>();
        if (!info) info = item->AddComponent<ItemInfo>();
        info->ItemName = "Apples";
        info->Priceitem = 1.2f;
        // Called for each item once its name and price are set, so the rack's update comes after
        // the item is complete.
        rack->UpdateShelfData();
      }
    }
  }

  // Declared before store_ and so destroyed after it: the folder outlives the store that was
  // opened in it.
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
  ShoppingController* hub_ = nullptr;
  CashRegister* counter_ = nullptr;
  ShoppingNPC* spawner_ = nullptr;
  double servedAt_ = 0;
};

void StoreFrame(benchmark::State& state, bool customers) {
  BusyStore store(customers);
  int aliveSum = 0, frames = 0;
  for (auto _ : state) {
    store.world.Step(kFrame);
    // Serving and restocking stand in for the player and are kept off the clock; only the world's
    // step is measured.
    state.PauseTiming();
    store.Tend();
    aliveSum += store.alive();
    ++frames;
    state.ResumeTiming();
  }
  // The mean number of customers over the measured frames, not the last count: a sum of 27000 over
  // 3000 frames gives 9.
  state.counters["customers"] = frames ? static_cast<double>(aliveSum) / frames : 0;
}

void BM_StoreFrameEmpty(benchmark::State& state) { StoreFrame(state, false); }
// The fixed count gives both variants the same stretch of play, 3000 frames or 50 seconds of game
// time.
BENCHMARK(BM_StoreFrameEmpty)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_StoreFrameTenCustomersThreeCars(benchmark::State& state) { StoreFrame(state, true); }
BENCHMARK(BM_StoreFrameTenCustomersThreeCars)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
