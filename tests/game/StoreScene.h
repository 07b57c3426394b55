#pragma once
// Small worlds for the store's tests: a save store of their own, and a store
// scene holding just the objects the hub and its companions look for.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingData.h"
#include "game/core/ShoppingTransforms.h"
#include "game/core/ShoppingUI.h"
#include "game/player/PlayerCharacter.h"

namespace test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A fresh save for one test; the same object serves a "restart" by building
// a second world over it.
class TestStore {
 public:
  TestStore();
  ~TestStore();
  engine::KeyValueStore& store() { return *store_; }

 private:
  engine::TemporaryFolder dir_;
  std::unique_ptr<engine::KeyValueStore> store_;
};

// What the store scene is made of, for the tests to look at.
struct StoreScene {
  ShoppingController* hub = nullptr;
  ShoppingUI* ui = nullptr;
  ShoppingButtonsLinker* buttons = nullptr;
  ShoppingTransforms* points = nullptr;
  DeliveryBoxMods* mods = nullptr;
  PlayerCharacter* player = nullptr;
  engine::GameObject* notificationParent = nullptr;
  engine::AudioSource* music = nullptr;  // on the hub's first child
  engine::AudioSource* win = nullptr;    // "WinsoundNextLevel"
  engine::AudioSource* bg = nullptr;     // "BG"
};

// Builds the named objects the hub and the player look for (every one, so
// the wiring reports nothing missing) and wires them with the game's own
// attach step (content's AttachStoreState), inside one build scope as the
// store scene's builder does.
StoreScene BuildStoreScene(engine::World& world, int bigPoints = 5, int smallPoints = 5,
                           int slots = 12);

// A good: a model template with one mesh renderer.
engine::GameObject* MakeGoodsTemplate(engine::World& world, const std::string& name);

}  // namespace test
