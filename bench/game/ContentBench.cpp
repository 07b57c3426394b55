// Building the store: every game test and every run of the game starts by
// loading "MainShopScene", so it must stay cheap.

#include <benchmark/benchmark.h>

#include "content/Game.h"
#include "engine/core/World.h"

namespace {

void BM_InstallGame(benchmark::State& state) {
  for (auto _ : state) {
    engine::World world;
    aisle::InstallGame(world);
    benchmark::DoNotOptimize(world.templateNames().size());
  }
}
BENCHMARK(BM_InstallGame)->Unit(benchmark::kMillisecond);

void BM_LoadStoreScene(benchmark::State& state) {
  engine::World world;
  aisle::InstallGame(world);
  for (auto _ : state) {
    world.scenes().LoadSceneNow(aisle::kStoreScene);
    world.Step(1.0f / 60);
  }
  state.counters["objects"] = world.objectCount();
}
BENCHMARK(BM_LoadStoreScene)->Unit(benchmark::kMillisecond);

}  // namespace
