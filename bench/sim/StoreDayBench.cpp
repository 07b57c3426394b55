// A day of an open store, played headless over a stored full-store save:
// seven stocked shelf units, the employee cashier, the door open and up to
// ten customers shopping and queueing. Reports how many times faster than
// real time the runner plays it: an hour of game time by default
// (AISLE_BENCH_HOURS sets it). `x_realtime` counts wall-clock time; on a
// shared machine `x_realtime_cpu` (this thread's processor time) is the
// steadier figure.
//
// A player serves the counter and refills the shelves; the benchmark stands
// in for that work as the long-day test does: the first customer at the
// player's counter is sent off once it has queued six seconds, and empty
// slots are refilled every 45 seconds. The employee serves its own queue.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/SaveFile.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/customers/ShoppingNPC.h"
#include "game/customers/SideCashier.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"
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
  engine::KeyValueStore store;
  if (engine::StoreStatus status = store.Open(dir); !status) return status.message;
  if (std::string error = aisle::bench::ReadSaveInto(kSave, store); !error.empty()) return error;
  if (engine::StoreStatus status = store.Flush(); !status) return status.message;
  return {};
}

// Sends off the first customer of the counter's queue once it has stood
// there six seconds; true when one went.
bool Serve(CashRegister& checkout, double now, double& since) {
  NPC* first = nullptr;
  for (const auto& client : checkout.Clients) {
    if (client) {
      first = client->gameObject().template GetComponent<NPC>();
      break;
    }
  }
  if (!first || !first->IsArrivedCashier) {
    since = now;
    return false;
  }
  if (now - since < 6) return false;
  first->FinishShopping = first->IsGoAway = true;
  std::erase_if(checkout.Clients, [&](const engine::Ref<engine::Transform>& c) {
    return !c || c.get() == &first->transform();
  });
  --checkout.TotalClients;
  since = now;
  return true;
}

// Puts a unit of goods in every empty slot, as the player does: one unit,
// then the row's update, which counts that one unit into the store's stock
// (customers turn back from a store whose count reached zero).
void Restock(engine::World& world) {
  engine::GameObject* goods = world.LoadTemplate("Apples");
  if (!goods) return;
  for (ShoppingShelf* unit : world.FindObjectsOfType<ShoppingShelf>()) {
    for (const auto& rack : unit->Shelfs) {
      if (!rack) continue;
      for (const auto& slot : rack->SlotsMenu) {
        if (!slot || slot->childCount() > 0) continue;
        engine::GameObject* item = world.Instantiate(*goods, slot.get());
        item->transform().SetLocalPosition(glm::vec3(0));
        if (auto* info = item->GetComponent<ItemInfo>()) {
          info->ItemName = "Apples";
          info->Priceitem = 1.2f;
        }
        rack->UpdateShelfData();
      }
    }
  }
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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
    int served = 0;      // sent off at the player's counter
    int byEmployee = 0;  // taken up by the employee
    double cpu = 0;
    for (auto _ : state) {
      const double cpuStart = ThreadSeconds();
      engine::World& world = runner.world();
      CashRegister* counter = world.FindObjectOfType<CashRegister>();
      SideCashier* employee = world.FindObjectOfType<SideCashier>();
      double counterSince = 0, restocked = 0;
      const engine::Transform* employeeServing = nullptr;
      const int frames = static_cast<int>(seconds / aisle::sim::kFrameSeconds);
      for (int f = 0; f < frames; ++f) {
        runner.RunFrames(1);
        const double now = world.time().time;
        if (counter && Serve(*counter, now, counterSince)) ++served;
        if (employee) {
          const engine::Transform* serving = employee->UsingCharacter.get();
          if (serving && serving != employeeServing) ++byEmployee;
          employeeServing = serving;
        }
        if (now - restocked > 45) {
          Restock(world);
          restocked = now;
        }
        if (f % 3600 == 0) {
          const int alive = Customers(world);
          most = std::max(most, alive);
          customerSeconds += alive * 60.0;
        }
      }
      cpu += ThreadSeconds() - cpuStart;
    }
    state.counters["served"] = served;
    state.counters["by_employee"] = byEmployee;
    const double played = seconds * static_cast<double>(state.iterations());
    state.counters["x_realtime"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
    state.counters["x_realtime_cpu"] = cpu > 0 ? played / cpu : 0;
    state.counters["customers_mean"] = customerSeconds / played;
    state.counters["customers_most"] = most;
  }
  std::error_code error;
  std::filesystem::remove_all(dir, error);
}
BENCHMARK(BM_StoreDay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
