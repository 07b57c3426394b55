#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace {

// One frame of n looping scale tweens, as a shop full of pulsing hints would run.
void BM_TweenFrame(benchmark::State& state) {
  engine::World world;
  auto& tweens = engine::TweenSystem::Of(world);
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < n; ++i) {
    objects.push_back(world.CreateObject("Hint"));
    tweens.LocalScale(objects.back()->transform(), glm::vec3(1.2f), 0.4f)
        .SetEase(engine::Ease::OutBounce)
        .SetLoops(-1, engine::LoopType::PingPong);
  }
  for (auto _ : state) tweens.Update(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
