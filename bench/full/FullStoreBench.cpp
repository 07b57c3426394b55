// The store's figures over the full-store save a long bot run leaves
// (bench/full/full_store.json) beside those of an empty store: one frame of
// game logic with the door open and the customers in, and the restore of
// the save at launch. The window's frame is in bench/window.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/full/Saves.h"
#include "engine/core/World.h"
#include "game/customers/ShoppingNPC.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"
#include "game/player/ShoppingShelf.h"
#include "tools/sim/Runner.h"

namespace {

using aisle::bench::SaveFolder;
using aisle::bench::SaveKind;

int GoodsOnRacks(engine::World& world) {
  int goods = 0;
  for (Racks* row : world.FindObjectsOfType<Racks>()) {
    for (const auto& slot : row->SlotsMenu) {
      if (slot && slot->childCount() > 0) ++goods;
    }
  }
  return goods;
}

int Customers(engine::World& world) {
  const ShoppingNPC* spawner = world.FindObjectOfType<ShoppingNPC>();
  return spawner ? spawner->TotalItems : 0;
}

bool Play(aisle::sim::Runner& runner, const char* script, benchmark::State& state) {
  aisle::sim::RunResult result = runner.Run(aisle::sim::ParseScript(script).script);
  if (result.outcome == aisle::sim::Outcome::Passed) return true;
  state.SkipWithError((result.source + ": " + result.message).c_str());
  return false;
}

// One frame of the world's Step, the door open and the store filled with
// customers a minute before.
void BM_StoreFrame(benchmark::State& state, SaveKind kind) {
  SaveFolder save(kind);
  if (!save.error().empty()) {
    state.SkipWithError(save.error().c_str());
    return;
  }
  aisle::sim::RunnerOptions options;
  options.dataDir = save.path();
  aisle::sim::Runner runner(options);
  if (!Play(runner, aisle::bench::kOpenStoreScript, state)) return;
  engine::World& world = runner.world();
  for (auto _ : state) {
    world.Step(aisle::sim::kFrameSeconds);
  }
  state.counters["customers"] = Customers(world);
  state.counters["goods_on_racks"] = GoodsOnRacks(world);
  state.counters["units"] = static_cast<double>(world.FindObjectsOfType<ShoppingShelf>().size());
  state.counters["objects"] = world.objectCount();
}
BENCHMARK_CAPTURE(BM_StoreFrame, full, SaveKind::Full)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoreFrame, empty, SaveKind::Empty)->Unit(benchmark::kMicrosecond);

// A launch over the save: opening it, the game and the store scene, then
// frames until every good is back on its rack and every box in place.
void BM_Restore(benchmark::State& state, SaveKind kind) {
  SaveFolder save(kind);
  if (!save.error().empty()) {
    state.SkipWithError(save.error().c_str());
    return;
  }
  constexpr int kFrameLimit = 120;
  // What the store holds once settled, from a first launch.
  int goods = 0, boxes = 0;
  {
    SaveFolder copy = SaveFolder::CopyOf(save);
    aisle::sim::RunnerOptions options;
    options.dataDir = copy.path();
    aisle::sim::Runner runner(options);
    if (!Play(runner, "scene MainShopScene\n", state)) return;
    runner.RunFrames(kFrameLimit);
    goods = GoodsOnRacks(runner.world());
    boxes = static_cast<int>(runner.world().FindObjectsOfType<ShopBox>().size());
    if (kind == SaveKind::Full &&
        (goods == 0 || runner.world().FindObjectsOfType<ShoppingShelf>().empty())) {
      state.SkipWithError("the full store came back without its shelves or goods");
      return;
    }
  }
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<SaveFolder>(SaveFolder::CopyOf(save));
    aisle::sim::RunnerOptions options;
    options.dataDir = copy->path();
    state.ResumeTiming();
    auto runner = std::make_unique<aisle::sim::Runner>(options);
    if (!Play(*runner, "scene MainShopScene\n", state)) return;
    engine::World& world = runner->world();
    for (frames = 0; frames < kFrameLimit; ++frames) {
      if (GoodsOnRacks(world) == goods &&
          static_cast<int>(world.FindObjectsOfType<ShopBox>().size()) == boxes) {
        break;
      }
      runner->RunFrames(1);
    }
    state.PauseTiming();
    if (frames == kFrameLimit) {
      state.SkipWithError("the store did not settle to what it held");
      break;
    }
    runner.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["goods_on_racks"] = goods;
  state.counters["boxes"] = boxes;
  state.counters["frames"] = frames;
}
BENCHMARK_CAPTURE(BM_Restore, full, SaveKind::Full)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Restore, empty, SaveKind::Empty)->Unit(benchmark::kMillisecond);

}  // namespace
