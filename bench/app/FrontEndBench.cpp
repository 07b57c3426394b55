// The front end's own per-frame work, without GL: gathering a full store's
// frame and mixing many voices.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/DemoScene.h"
#include "app/FrameScene.h"
#include "app/Mixer.h"
#include "app/SceneCollector.h"
#include "app/SoundSynth.h"
#include "engine/core/World.h"

namespace {

void CollectFullStore(benchmark::State& state) {
  engine::World world;
  world.MakeCurrent();
  aisle::app::BuildDemoScene(world, true);
  aisle::app::FrameScene frame;
  for (auto _ : state) {
    aisle::app::CollectFrame(world, {1280, 720}, frame);
    benchmark::DoNotOptimize(frame.rendererCount);
  }
  state.counters["renderers"] = frame.rendererCount;
}
BENCHMARK(CollectFullStore)->Unit(benchmark::kMicrosecond);

void MixVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  aisle::app::Mixer mixer(48000);
  auto samples = std::make_shared<const std::vector<float>>(
      aisle::app::Synthesize(aisle::app::SoundKind::Music, 48000, 4));
  std::vector<aisle::app::MixVoice> list;
  for (int i = 0; i < voices; ++i) {
    aisle::app::MixVoice v;
    v.id = i + 1;
    v.samples = samples;
    v.loop = true;
    v.volume = 0.5f;
    v.pan = float(i % 3) - 1;
    list.push_back(v);
  }
  mixer.Sync(list);
  std::vector<float> out(512 * 2);
  for (auto _ : state) {
    mixer.Render(out.data(), 512);  // one device buffer, about 11 ms of sound
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(MixVoices)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

// What the window's start-up paid before the first picture when it made
// every clip up front, music included; now each clip waits for its first
// voice, and the music is made on a worker.
void SynthesiseEveryClip(benchmark::State& state) {
  using aisle::app::SoundKind;
  for (auto _ : state) {
    size_t samples = 0;
    for (int k = 0; k <= static_cast<int>(SoundKind::Music); ++k) {
      samples += aisle::app::Synthesize(static_cast<SoundKind>(k), 48000).size();
    }
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

void SynthesiseMusic(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(aisle::app::Synthesize(aisle::app::SoundKind::Music, 48000).size());
  }
}
BENCHMARK(SynthesiseMusic)->Unit(benchmark::kMillisecond);
