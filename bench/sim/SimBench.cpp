// How much faster than real time the headless runner plays the game.

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "tools/sim/Runner.h"

namespace {

constexpr double kTenMinutes = 600;

// Ten minutes of an empty store: the player stands still, nobody is served.
void BM_EmptyStoreTenMinutes(benchmark::State& state) {
  aisle::sim::ParseResult script = aisle::sim::ParseScript("scene MainShopScene\nwait 600\n");
  for (auto _ : state) {
    aisle::sim::Runner runner;
    if (runner.world().scenes().IndexOf("MainShopScene") < 0) {
      state.SkipWithError("the game has no store scene in this build");
      return;
    }
    aisle::sim::RunResult result = runner.Run(script.script);
    if (result.outcome != aisle::sim::Outcome::Passed) {
      state.SkipWithError(result.message.c_str());
      return;
    }
  }
  // Game seconds per wall-clock second: how many times faster than real time.
  state.counters["x_realtime"] = benchmark::Counter(
      kTenMinutes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyStoreTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runner's own cost per frame, over a world with nothing in it.
void BM_EmptyWorldFrame(benchmark::State& state) {
  aisle::sim::RunnerOptions options;
  options.install = [](engine::World&) {};
  aisle::sim::Runner runner(options);
  for (auto _ : state) runner.RunFrames(1);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * aisle::sim::kFrameSeconds,
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyWorldFrame);

}  // namespace
