// "MainShopScene": the store on its street, built from store.json. Each area
// of the store is built by its file under content/scenes/store/.

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "content/BoxesState.h"
#include "content/CheckoutState.h"
#include "content/AdsState.h"
#include "content/ComputerState.h"
#include "content/CustomersState.h"
#include "content/CustomiseState.h"
#include "content/GuidanceState.h"
#include "content/PlayerAndSounds.h"
#include "content/SceneFlow.h"
#include "content/StoreState.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/store/StoreBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace aisle::content {

std::string Numbered(const std::string& prefix, int i) { return prefix + std::to_string(i); }

float YawOf(glm::vec2 direction) { return glm::degrees(std::atan2(direction.x, direction.y)); }

GameObject* Point(Kit& kit, std::string name, GameObject* parent, glm::vec3 at, float yaw) {
  return kit.Node(std::move(name), parent, at, {0, yaw, 0});
}

void GiveBody(GameObject* object) {
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

engine::AudioSource* Sound(engine::World& world, GameObject* object, const char* clip, float volume,
                           bool loop, bool playOnAwake) {
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioSystem::Of(world).FindClip(clip);
  source->SetVolume(volume);
  source->loop = loop;
  source->playOnAwake = playOnAwake;
  return source;
}

void StoreBuilder::Build() {
  Environment();
  Building();
  Lights();
  Desk();
  Checkout();
  EmployeeCashier();
  Trash();
  Deliveries();
  Street();
  Sounds();
  Player();
  Hub();
  Holders();
  Cutscenes();
}

void BuildStoreScene(engine::World& world, const GameData& data) {
  engine::World::BuildScope scope(world);
  StoreBuilder(world, data).Build();
  // The game's components, found by the names built above.
  AttachComputer(world, data);
  AttachCustomisation(world, data);
  AttachStoreState(world);
  AttachPlayerAndSounds(world);
  AttachSceneFlow(world);
  AttachCustomers(world, data);
  AttachCheckout(world, data);
  AttachBoxesAndTrash(world);
  AttachAds(world, data);
  AttachGuidance(world, data);
  // The walkable mesh: floors, sidewalk, walls, counters and the bin. Doors
  // swing, boxes and furniture carve their own obstacles, and the rest is
  // people, triggers or scenery.
  engine::LayerMask skip = 0;
  for (int layer :
       {kLayerIgnoreRaycast, kLayerPlayer, kLayerStreet, kLayerUI, kLayerSmallBox, kLayerCars,
        kLayerCustomers, kLayerGoods, kLayerFurniture, kLayerBigBox, kLayerInteract}) {
    skip |= engine::LayerBit(layer);
  }
  world.CreateObject(names::kNavMeshBaker)->AddComponent<NavMeshBaker>()->layerMask =
      engine::kAllLayers & ~skip;
}

}  // namespace aisle::content
