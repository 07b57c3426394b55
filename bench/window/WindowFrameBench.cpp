// The window's frame over the full-store save a long bot run leaves
// (bench/full/full_store.json) beside that of an empty store, at 1280x720,
// with the door open and the customers in: the world's frame, its drawing
// and the GPU's work finished (glFinish), then shown. Under Xvfb the driver
// is Mesa's llvmpipe, the software renderer on this machine's cores:
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/app/bench_window

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <fstream>

#include "app/App.h"
#include "bench/full/Saves.h"
#include "engine/core/TemporaryFolder.h"

namespace {

using aisle::bench::SaveFolder;
using aisle::bench::SaveKind;

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_WindowFrame(benchmark::State& state, SaveKind kind) {
  SaveFolder save(kind);
  if (!save.error().empty()) {
    state.SkipWithError(save.error().c_str());
    return;
  }
  engine::TemporaryFolder scriptFolder("aisle-bench-");
  const auto script = scriptFolder.path() / "open.sim";
  std::ofstream(script) << aisle::bench::kOpenStoreScript;

  aisle::app::Options options;
  options.width = 1280;
  options.height = 720;
  options.sound = false;
  options.seed = 1;
  options.dataDir = save.path().string();
  options.scriptPath = script.string();
  aisle::app::App app(options);
  if (!app.Open()) {
    state.SkipWithError("the window or the store did not open (a display? xvfb-run)");
    return;
  }
  // The store's first frame comes after the title and the loading screen,
  // whose frames ready the renderer; here that is done at once.
  app.PrepareRenderer();
  const double firstStart = Seconds(CLOCK_MONOTONIC);
  app.StepFrame();
  const double firstFrameMs = (Seconds(CLOCK_MONOTONIC) - firstStart) * 1000;
  // Start-up work and first uploads stay out of the figures.
  for (int i = 0; i < 30; ++i) app.StepFrame();
  int most = 0;
  const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    if (!app.StepFrame()) {
      state.SkipWithError("the game quit");
      break;
    }
    most = std::max(most, app.drawCalls());
  }
  // Every thread's work, the driver's rasterisers too: less at the mercy of
  // other programs on the machine than the wall time.
  state.counters["cpu_ms_all_threads"] =
      (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) * 1000 /
      static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["draw_calls"] = app.drawCalls();
  state.counters["draw_calls_most"] = most;
  state.counters["renderers"] = app.renderersDrawn();
  state.counters["scene_triangles"] = double(app.sceneTriangles());
  state.counters["hud_triangles"] = double(app.hudTriangles());
  // AISLE_BENCH_SHOT=DIR: a picture of the measured view, to judge by eye.
  if (const char* dir = std::getenv("AISLE_BENCH_SHOT")) {
    app.RequestScreenshot(std::string(dir) + (kind == SaveKind::Full ? "/full.png" : "/empty.png"));
    app.StepFrame();
  }
}
BENCHMARK_CAPTURE(BM_WindowFrame, full, SaveKind::Full)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowFrame, empty, SaveKind::Empty)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
