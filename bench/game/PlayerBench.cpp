// The player's own share of a frame: reading the sensitivities from the
// store, one walking step through the mover and one look, in a room whose
// walls and shelves the mover has to consider.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ShopStrings.h"
#include "game/player/PlayerCharacter.h"

namespace {

// Builds a floor, a grid of shelves and a hand-wired player, then runs two frames so the player is
// walking and turning before anything is timed.
class Room {
 public:
  explicit Room(int shelves) {
    store_.Open(dir_.path());
    store_.SetFloat(ShoppingScripts::ShopStrings::ValueLookX, 0.5f);
    store_.SetFloat(ShoppingScripts::ShopStrings::ValueLookY, 0.5f);
    world_.GetOrAddSystem<engine::PhysicsWorld>();
    engine::GameObject* floor = world_.CreateObject("Floor");
    // The box is 1 high and centred at -0.5, which puts the walking surface at y = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < shelves; ++i) {
      engine::GameObject* shelf = world_.CreateObject("Shelf");
      // Ten to a row: shelf 37 lands at x = 7 * 3 - 15 = 6 and z = 3 * 3 + 3 = 12. At y = 1 a
      // shelf 2 high stands on the floor.
      shelf->transform().SetPosition({(i % 10) * 3.0f - 15, 1, (i / 10) * 3.0f + 3});
      shelf->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.6f});
    }
    engine::GameObject* body = world_.CreateObject("Player");
    auto* mover = body->AddComponent<engine::CharacterController>();
    mover->SetCenter({0, 1, 0});
    engine::GameObject* eye = world_.CreateObject("Main Camera", &body->transform());
    eye->transform().SetLocalPosition({0, 1.6f, 0});
    player = body->AddComponent<PlayerCharacter>();
    // No scene is loaded here, so the mover and camera are linked by hand before the first frame.
    player->_Controller = mover;
    player->CameraTransform = &eye->transform();
    world_.Step(1.0f / 60);
    // Set after one frame has run; the second frame then sees both the flag and the axes.
    player->BOOL->IsStoreStart = true;
    auto& input = world_.GetOrAddSystem<engine::Input>();
    input.SetAxis("Vertical", 1);
    input.SetAxis("RotationX", 0.2f);
    world_.Step(1.0f / 60);
  }
  ~Room() { store_.Close(); }

  PlayerCharacter* player = nullptr;

 private:
  engine::TemporaryFolder dir_{"aisle-bench-"};
  engine::KeyValueStore store_;
  engine::World world_;
};

void BM_PlayerFrame(benchmark::State& state) {
  Room room(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Called directly rather than through World::Step, which keeps physics and other systems out
    // of the figure.
    room.player->Update();
    room.player->LateUpdate();
  }
  state.SetLabel(std::to_string(state.range(0)) + " shelves");
}
// The run without shelves is the baseline; the difference is what 100 colliders cost the mover.
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(100);

}  // namespace
