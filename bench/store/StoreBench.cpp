// The store's costs: writes, the flush that makes them durable, reads, and
// opening a full save.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

constexpr int kKeys = 10000;

class Folder {
 public:
  const fs::path& path() const { return folder_.path(); }

 private:
  engine::TemporaryFolder folder_{"aisle-store-bench-"};
};

// Keys shaped like the game's: flags, settings and rack slot records.
std::vector<std::string> MakeKeys() {
  std::vector<std::string> keys;
  keys.reserve(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back("Shelf (" + std::to_string(i / 40) + ")/(1.25, 0.00, -3.50)_Slot_" +
                   std::to_string(i % 40));
  }
  return keys;
}

// One write per key, each kind in turn; `round` makes every value new.
void WriteAll(KeyValueStore& store, const std::vector<std::string>& keys, int round) {
  for (int i = 0; i < kKeys; ++i) {
    switch (i % 3) {
      case 0: store.SetInt(keys[i], i + round); break;
      case 1:
        store.SetFloat(keys[i], static_cast<float>(i) * 0.5f + static_cast<float>(round));
        break;
      case 2: store.SetString(keys[i], "Milk/" + std::to_string(round)); break;
    }
  }
}

void BM_TenThousandWritesThenFlush(benchmark::State& state) {
  Folder dir;
  KeyValueStore store;
  if (!store.Open(dir.path())) state.SkipWithError("cannot open the store");
  const auto keys = MakeKeys();
  int round = 0;
  for (auto _ : state) {
    WriteAll(store, keys, ++round);
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TenThousandWritesThenFlush)->Unit(benchmark::kMillisecond);

// The flush alone, over 10,000 changed values.
void BM_FlushOfTenThousandWrites(benchmark::State& state) {
  Folder dir;
  KeyValueStore store;
  if (!store.Open(dir.path())) state.SkipWithError("cannot open the store");
  const auto keys = MakeKeys();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteAll(store, keys, ++round);
    state.ResumeTiming();
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_FlushOfTenThousandWrites)->Unit(benchmark::kMillisecond);

// The in-memory part of a write of a key that exists.
void BM_WriteFloat(benchmark::State& state) {
  KeyValueStore store;
  float value = 0;
  for (auto _ : state) {
    store.SetFloat("CashValue", value);
    value += 1;
  }
}
BENCHMARK(BM_WriteFloat);

// A flush with one changed value: what a flag flushed at once costs.
void BM_FlushOfOneWrite(benchmark::State& state) {
  Folder dir;
  KeyValueStore store;
  if (!store.Open(dir.path())) state.SkipWithError("cannot open the store");
  WriteAll(store, MakeKeys(), 0);
  int value = 0;
  for (auto _ : state) {
    store.SetInt("TutorialCompleted", ++value);
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
}
BENCHMARK(BM_FlushOfOneWrite)->Unit(benchmark::kMicrosecond);

// Reads in a store of 10,000 keys, as the HUD reads the cash every frame.
struct Filled {
  KeyValueStore store;
  Filled() {
    WriteAll(store, MakeKeys(), 0);
    store.SetFloat("CashValue", 250);
    store.SetString("storeName", "Corner Shop");
    store.SetInt("TutorialCompleted", 1);
  }
};

Filled& Full() {
  static Filled filled;
  return filled;
}

void BM_ReadFloat(benchmark::State& state) {
  const KeyValueStore& store = Full().store;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("CashValue"));
}
BENCHMARK(BM_ReadFloat);

void BM_ReadInt(benchmark::State& state) {
  const KeyValueStore& store = Full().store;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("TutorialCompleted"));
}
BENCHMARK(BM_ReadInt);

void BM_ReadShortText(benchmark::State& state) {
  const KeyValueStore& store = Full().store;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetString("storeName"));
}
BENCHMARK(BM_ReadShortText);

void BM_ReadMissingKey(benchmark::State& state) {
  const KeyValueStore& store = Full().store;
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("FirstTimeUser", 1));
}
BENCHMARK(BM_ReadMissingKey);

void BM_ReadLongKey(benchmark::State& state) {
  const KeyValueStore& store = Full().store;
  const std::string key = MakeKeys()[1];
  for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat(key));
}
BENCHMARK(BM_ReadLongKey);

// Opening a save of 10,000 values: the integrity check and the load.
void BM_OpenFullSave(benchmark::State& state) {
  Folder dir;
  {
    KeyValueStore store;
    if (!store.Open(dir.path())) state.SkipWithError("cannot open the store");
    WriteAll(store, MakeKeys(), 0);
  }
  for (auto _ : state) {
    KeyValueStore store;
    if (!store.Open(dir.path())) state.SkipWithError("cannot open the store");
    benchmark::DoNotOptimize(store.size());
  }
}
BENCHMARK(BM_OpenFullSave)->Unit(benchmark::kMillisecond);

}  // namespace
