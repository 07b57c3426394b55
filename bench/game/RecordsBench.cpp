// The placed-object records: every call parses and rewrites the whole
// container, so the cost grows with the number of boxes and furniture pieces.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"

namespace {

// A store holding `lines` records, each with its own instance.
class Records {
 public:
  explicit Records(int lines) {
    store_.Open(dir_.path());
    hub = world_.CreateObject("Manager")->AddComponent<ShoppingController>();
    box = world_.CreateObject("Interactive Box");
    std::string container;
    for (int i = 0; i < lines; ++i) {
      if (i) container += '\n';
      container += Line(i, {i * 0.5f, 0, -2});
    }
    store_.SetString(ShoppingScripts::ShopStrings::ContainerGamePlay, container);
    last = lines - 1;
  }
  ~Records() { store_.Close(); }
  static std::string Line(int i, const glm::vec3& pos) {
    return ShoppingScripts::Helper::BuildRecordLine("Interactive Box", "Apples", "apple_icon", 0, 8,
                                                    pos, {0, 90, 0}, std::to_string(i + 1));
  }

  ShoppingController* hub = nullptr;
  engine::GameObject* box = nullptr;
  int last = 0;

 private:
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
  engine::World world_;
};

// The last line moves back and forth: a full scan and a rewrite every call.
void BM_SaveDataObject(benchmark::State& state) {
  Records records(static_cast<int>(state.range(0)));
  const std::string instance = std::to_string(records.last + 1);
  float x = 0;
  for (auto _ : state) {
    x = x == 0 ? 1 : 0;
    records.hub->SaveDataObject(records.box, "apple_icon", "Apples", 8, instance, {x, 0, -2},
                                {0, 90, 0}, false);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveDataObject)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Complexity();

// A piece re-adding its line (after a restore or a move): the whole scan
// finds it at the end.
void BM_AddDataObject(benchmark::State& state) {
  Records records(static_cast<int>(state.range(0)));
  const std::string line = Records::Line(records.last, {records.last * 0.5f, 0, -2});
  for (auto _ : state) records.hub->AddDataObject(line);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddDataObject)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Complexity();

}  // namespace
