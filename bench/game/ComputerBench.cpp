// The ordering computer in the store scene: opening it and leafing through
// every category (each builds its rows once), then closing it (the rows go);
// and an order of five lines of twelve units, paid and delivered.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "content/Game.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/ManagerSpawning.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingUI.h"
#include "game/management/ComputerController.h"
#include "game/player/ShopBox.h"

namespace {

// The store scene over a save of its own, in a temporary folder that goes with the object. The
// constructor runs the game far enough to find the hub and the computer, which the benchmarks then
// drive directly.
class Store {
 public:
  Store() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aisle-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside the string it is given, so on success pattern itself is the
    // folder's name.
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    store_.Open(dir_);
    // Set before the game is installed and the scene loaded, so that whatever reads these keys at
    // start-up finds them.
    store_.SetInt("CutscenePlayed", 1);
    store_.SetString("ShopLauncher", "done");
    store_.SetFloat("LevelStore", 10);
    aisle::InstallGame(world_);
    world_.scenes().LoadSceneNow(aisle::kStoreScene);
    // Half a second of game time (30 frames of 1/60 s) passes before the objects are looked up.
    Steps(30);
    hub = world_.FindObjectOfType<ShoppingController>();
    computer = world_.FindObjectOfType<ComputerController>(true);
  }
  ~Store() {
    // The store is closed before its folder is removed, since its file lies in there.
    store_.Close();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world_.Step(1.0f / 60);
  }
  void Open() { hub->UIController->PanelComputer->SetActive(true); }
  void Close() {
    computer->OpenShop(false);
    hub->UIController->PanelComputer->SetActive(false);
  }

  engine::World world_;
  ShoppingController* hub = nullptr;
  ComputerController* computer = nullptr;

 private:
  std::string dir_;
  engine::KeyValueStore store_;
};

void BM_ComputerBrowseEveryCategory(benchmark::State& state) {
  Store store;
  for (auto _ : state) {
    store.Open();
    for (const auto& category : store.computer->COMP) {
      // Runs the button's handlers directly, so no pointer input or hit testing is part of the
      // figure.
      category->GetComponent<engine::Button>()->onClick.Invoke();
    }
    store.Close();
    store.Steps(1);  // the closed rows go at the end of the frame
  }
  int rows = 0;
  for (const auto& category : store.computer->COMP)
    rows += static_cast<int>(category->Items.size());
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ComputerBrowseEveryCategory)->Unit(benchmark::kMicrosecond);

void BM_ComputerOrderFiveLines(benchmark::State& state) {
  Store store;
  store.Open();
  store.Steps(1);
  const ShopItem* apples = store.computer->FindItem("Apples");
  for (auto _ : state) {
    state.PauseTiming();
    // Boxes of the previous order are cleared off the clock, so deliveries do not pile up from one
    // iteration to the next.
    for (ShopBox* box : store.world_.FindObjectsOfType<ShopBox>()) {
      store.world_.Destroy(&box->gameObject());
    }
    store.Steps(1);
    // Every order starts from the same cash, whatever the one before it spent.
    ShoppingScripts::ShopBackend::SaveData("CashValue", "1000",
                                           ShoppingScripts::Enum::DataType::floatV);
    state.ResumeTiming();
    // All lines name the same item at the full unit limit: five lines of twelve make 60 units.
    for (int i = 0; i < ComputerController::MaxBasketLines; ++i) {
      ManagerSpawning line;
      line.ModelToLoad = apples->OBJ;
      line.ItemsToSpawn = ComputerController::MaxLineUnits;
      line.NameItem = apples->NameItem;
      line.PriceValue = apples->PriceItem;
      line.IconItem = apples->ImageIcon;
      store.computer->AddItemToBasket(line);
    }
    // No frame is stepped on the clock, so work an order leaves for a later frame falls into the
    // next iteration's untimed step.
    store.computer->OrderBasket();
  }
}
BENCHMARK(BM_ComputerOrderFiveLines)->Unit(benchmark::kMicrosecond);

}  // namespace
