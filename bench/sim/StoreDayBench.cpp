// A day of an open store, played headless over a stored full-store save:
// seven stocked shelf units, the employee cashier, the door open and up to
// ten customers shopping and queueing. Reports how many times faster than
// real time the runner plays it. The day goes on from one iteration to the
// next, each an hour of game time by default (AISLE_BENCH_HOURS sets it).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/customers/ShoppingNPC.h"
#include "tools/sim/Runner.h"

namespace {

const std::filesystem::path kSave = std::filesystem::path(AISLE_BENCH_SAVES) / "full_store.json";

double Hours() {
  const char* text = std::getenv("AISLE_BENCH_HOURS");
  const double hours = text ? std::strtod(text, nullptr) : 0;
  return hours > 0 ? hours : 1;
}

// Writes the stored save into a fresh folder; empty when it cannot.
std::string WriteSave(const std::filesystem::path& dir) {
  std::ifstream file(kSave);
  if (!file) return "cannot read " + kSave.string();
  nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
  if (doc.is_discarded() || !doc.contains("store")) return kSave.string() + " is not a save";
  engine::KeyValueStore store;
  if (engine::StoreStatus status = store.Open(dir); !status) return status.message;
  for (const auto& [key, entry] : doc["store"].items()) {
    const std::string kind = entry.value("kind", "");
    if (kind == "text") {
      store.SetString(key, entry["value"].get<std::string>());
    } else if (kind == "float") {
      store.SetFloat(key, entry["value"].get<float>());
    } else if (kind == "int") {
      store.SetInt(key, entry["value"].get<int>());
    }
  }
  if (engine::StoreStatus status = store.Flush(); !status) return status.message;
  return {};
}

int Customers(engine::World& world) {
  const ShoppingNPC* spawner = world.FindObjectOfType<ShoppingNPC>();
  return spawner ? spawner->TotalItems : 0;
}

void BM_StoreDay(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "aisle-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  if (std::string error = WriteSave(dir); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  aisle::sim::RunnerOptions options;
  options.dataDir = dir;
  {
    aisle::sim::Runner runner(options);
    // Open the door as a player does, then let the store fill up.
    aisle::sim::ParseResult opening = aisle::sim::ParseScript(
        "scene MainShopScene\nwait 1\ngoto doorFront\naim doorFront\nframes 2\n"
        "press BtnInteract\nwait 2\nexpect flag IsClosed false\nwait 60\n");
    aisle::sim::RunResult opened = runner.Run(opening.script);
    if (opened.outcome != aisle::sim::Outcome::Passed) {
      state.SkipWithError(("the store did not open: " + opened.message).c_str());
      return;
    }
    const double seconds = Hours() * 3600;
    int most = 0;
    double customerSeconds = 0;
    for (auto _ : state) {
      // In steps of a minute, to see how many customers the day holds.
      for (double t = 0; t < seconds; t += 60) {
        runner.RunSeconds(60);
        const int now = Customers(runner.world());
        most = std::max(most, now);
        customerSeconds += now * 60.0;
      }
    }
    const double played = seconds * static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["customers_mean"] = customerSeconds / played;
    state.counters["customers_most"] = most;
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
}
BENCHMARK(BM_StoreDay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
