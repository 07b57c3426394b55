// The aiming dispatcher's share of a frame in the store scene, stocked: ten
// wall shelves with goods in every slot and twenty boxes lying about. One
// call casts the aiming ray (and, while carrying, the placement ray) and
// re-binds what the aim calls for.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/Game.h"
#include "engine/core/MathUtil.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"

namespace {

using ShoppingScripts::Helper::BuildRecordLine;

// Writes a save of shelves and boxes, loads the store scene over it and tops up the empty slots,
// so a benchmark starts from a stocked shop. The constructor leaves player, shelfRow and box null
// when the scene yields none, and callers must check them before calling Face, which uses player
// unchecked.
class StockedStore {
 public:
  StockedStore() {
    store_.Open(dir_.path());
    store_.SetInt("CutscenePlayed", 1);
    store_.SetString("ShopLauncher", "done");
    std::string container;
    // Runs on across both loops, so every record gets its own instance: shelves take 1 to 10,
    // boxes 11 to 30.
    int instance = 0;
    // Two rows of five: i = 7 gives x = -6.5 + 1.6 * 2 = -3.3 and z = 3.5.
    for (int i = 0; i < 10; ++i) {
      if (!container.empty()) container += '\n';
      container +=
          BuildRecordLine("WallShelf", "Wall Shelf", "icon_wall_shelf", 1, i,
                          {-6.5f + 1.6f * static_cast<float>(i % 5), 0.27f, i < 5 ? 1.0f : 3.5f},
                          {0, 0, 0}, std::to_string(++instance));
    }
    for (int i = 0; i < 20; ++i) {
      container += '\n' + BuildRecordLine("Interactive Box", "Apples", "icon_apples", 0, 8,
                                          {-6.0f + 0.8f * static_cast<float>(i % 10), 0.5f,
                                           i < 10 ? -5.3f : -4.2f},
                                          {0, 0, 0}, std::to_string(++instance));
    }
    // The records must be in the store before the scene loads and its first frames run, since
    // those rebuild the objects from them.
    store_.SetString(ShoppingScripts::ShopStrings::ContainerGamePlay, container);

    aisle::InstallGame(world_);
    world_.scenes().LoadSceneNow(aisle::kStoreScene);
    // One simulated second, run before the racks are searched for.
    Steps(60);
    engine::GameObject* apples = world_.LoadTemplate("Apples");
    for (Racks* row : world_.FindObjectsOfType<Racks>()) {
      for (const auto& slot : row->SlotsMenu) {
        // Only childless slots are filled, so goods already there are not doubled. Without the
        // template the slots stay as they are.
        if (slot && slot->childCount() == 0 && apples) world_.Instantiate(*apples, slot.get());
      }
    }
    player = world_.FindObjectOfType<PlayerCharacter>();
    for (Racks* row : world_.FindObjectsOfType<Racks>()) {
      // Keeps the row with the smallest world x; on a tie the first one found stays.
      if (!shelfRow || row->transform().position().x < shelfRow->position().x) {
        shelfRow = &row->transform();
      }
    }
    box = world_.FindObjectOfType<ShopBox>();
    Steps(2);
  }
  ~StockedStore() { store_.Close(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world_.Step(1.0f / 60);
  }

  // Stands the player `dz` units along z from `target` and looks at it.
  void Face(const glm::vec3& target, float dz) {
    // Move first, then turn: the look direction is measured from the eye's position after the
    // move.
    player->transform().SetPosition({target.x, 0.02f, target.z + dz});
    engine::Transform* eye = player->CameraTransform.get();
    eye->SetRotation(engine::LookRotation(target - eye->position()));
    Steps(2);
  }

  PlayerCharacter* player = nullptr;
  engine::Transform* shelfRow = nullptr;
  ShopBox* box = nullptr;

 private:
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
  engine::World world_;
};

// Passed as the benchmark argument and read back through state.range(0).
enum Aim { kSmallBox, kRowCarrying, kFloorCarrying };

void BM_DispatcherFrame(benchmark::State& state) {
  StockedStore store;
  if (!store.player || !store.shelfRow || !store.box) {
    state.SkipWithError("the store has no player, shelf or box");
    return;
  }
  switch (state.range(0)) {
    case kSmallBox:
      store.Face(store.box->transform().position(), 2);
      state.SetLabel("aiming at a box");
      break;
    case kRowCarrying:
    case kFloorCarrying: {
      ShopBox* other = nullptr;
      for (ShopBox* b : store.player->world().FindObjectsOfType<ShopBox>()) {
        // Leaves out store.box and other kinds of box; the last match wins.
        if (b != store.box && b->gameObject().name() == "Interactive Box") other = b;
      }
      // Done before Face, so the frames it runs already have the box in use.
      other->IsOnUses(true, store.player->HolderBox.get());
      if (state.range(0) == kRowCarrying) {
        store.Face(store.shelfRow->position() + glm::vec3(0, 0.15f, 0), -2);
        state.SetLabel("carrying, aiming at a stocked row");
      } else {
        // Aims at floor height, with the player at z = -2.5 + 1.5 = -1.
        store.Face(glm::vec3(0.5f, 0, -2.5f), 1.5f);
        state.SetLabel("carrying, aiming at the floor");
      }
      break;
    }
  }
  // The aim must find what the label says, or the figure means nothing.
  store.player->ManagerLogic();
  ShoppingButtonsLinker* buttons = store.player->_ShoppingController->LinkerController.get();
  const engine::Button* offered = state.range(0) == kSmallBox      ? buttons->PickUp.get()
                                  : state.range(0) == kRowCarrying ? buttons->FillShelfBtn.get()
                                                                   : buttons->DropBtn.get();
  if (!offered || !offered->gameObject().activeSelf()) {
    state.SkipWithError("the aim does not offer what it should");
    return;
  }
  // No world step between calls, so the player's pose stays put and each pass repeats the same
  // aim.
  for (auto _ : state) store.player->ManagerLogic();
}
BENCHMARK(BM_DispatcherFrame)->Arg(kSmallBox)->Arg(kRowCarrying)->Arg(kFloorCarrying);

}  // namespace
