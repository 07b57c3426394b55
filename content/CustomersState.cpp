/*
 * Finds named scene objects and hangs the customer, checkout and traffic components on them,
 * filling their references from the scene and the game data. AttachCustomers runs the steps in
 * turn; the helpers share no state beyond the world they are given. A missing object makes its
 * step skip without stopping the others. Components already present are kept, while a car's route
 * is rebuilt on each call.
 */
#include "content/CustomersState.h"

#include <string>
#include <vector>

#include "content/Data.h"
#include "content/Kit.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Outline.h"
#include "game/customers/AICarWaypoint.h"
#include "game/customers/CashRegister.h"
#include "game/customers/EnvNavmesh.h"
#include "game/customers/RandomAudioPlayer.h"
#include "game/customers/ShoppingAI.h"
#include "game/customers/ShoppingNPC.h"
#include "game/guidance/MeshOutlines.h"

namespace aisle::content {

namespace {

// "stem_0", "stem_1", ... among the registered clips.
std::vector<engine::AudioClipPtr> Clips(engine::World& world, const std::string& stem) {
  std::vector<engine::AudioClipPtr> clips;
  const engine::AudioSystem& audio = engine::AudioSystem::Of(world);
  // The first missing number ends the count. With stem_0, stem_1 and stem_3 registered, the result
  // holds two clips and stem_3 is not reached, so clips must be numbered from 0 without gaps.
  // Without a stem_0 the list is empty.
  for (int i = 0;; ++i) {
    engine::AudioClipPtr clip = audio.FindClip(stem + "_" + std::to_string(i));
    if (!clip) break;
    clips.push_back(std::move(clip));
  }
  return clips;
}

// Yields null when the object is missing, so the spawner's field is then left null.
engine::Transform* PointNamed(engine::World& world, const char* name) {
  engine::GameObject* object = RequireNamed(world, name);
  return object ? &object->transform() : nullptr;
}

void AttachSpawner(engine::World& world, const GameData& data) {
  engine::GameObject* holder = RequireNamed(world, names::kShoppingNPC);
  // A spawner already on the holder ends the step before the look list is touched, so a second
  // call cannot append the templates again.
  if (!holder || holder->GetComponent<ShoppingNPC>()) return;
  auto* spawner = holder->AddComponent<ShoppingNPC>();
  spawner->PointSpawn = NumberedPoints(world, names::kPointSpawn);
  spawner->TargetWayPoint = NumberedPoints(world, names::kTargetWayPoint);
  spawner->LookAtIdle = PointNamed(world, names::kLookAtIdle);
  spawner->PayingZone = PointNamed(world, names::kPayingZone);
  // In the order of customers.json, so a seed picks the same looks.
  for (const CustomerLook& look : data.customers.looks) {
    // A look without a template is logged and left out, so LISTNPC gets no null entry and the
    // later looks move up one place.
    if (engine::GameObject* t = world.LoadTemplate(look.name)) {
      spawner->LISTNPC.emplace_back(t);
    } else {
      engine::LogError("No customer template named " + look.name);
    }
  }
}

void AttachVoices(engine::World& world) {
  engine::GameObject* holder = RequireNamed(world, names::kRandomAudioPlayer);
  if (!holder) return;
  Ensure<engine::AudioSource>(*holder);
  auto* voices = Ensure<RandomAudioPlayer>(*holder);
  // Each list is filled only while it is empty, so clips put there earlier survive.
  if (voices->maleVoiceClips.empty()) voices->maleVoiceClips = Clips(world, "voice_hello_male");
  if (voices->femaleVoiceClips.empty()) {
    voices->femaleVoiceClips = Clips(world, "voice_hello_female");
  }
  if (voices->ByeMaleAudioClips.empty()) voices->ByeMaleAudioClips = Clips(world, "voice_bye_male");
  if (voices->ByeFeMaleAudioClips.empty()) {
    voices->ByeFeMaleAudioClips = Clips(world, "voice_bye_female");
  }
}

void AttachCheckoutHint(engine::World& world, const GameData& data) {
  engine::GameObject* holder = RequireNamed(world, names::kMeshOutlines);
  if (!holder) return;
  auto* outlines = Ensure<MeshOutlines>(*holder);
  if (outlines->Cashier) return;
  if (engine::GameObject* counter = RequireNamed(world, data.store.checkout.counter.name)) {
    outlines->Cashier = counter->GetComponent<engine::Outline>();
  }
}

void AttachCars(engine::World& world, const GameData& data) {
  const auto& street = data.store.street;
  for (const CarSpec& entry : street.cars) {
    engine::GameObject* car = RequireNamed(world, entry.name);
    engine::GameObject* route = FindNamed(world, names::kCarRoute + std::to_string(entry.route));
    if (!car || !route) continue;
    auto* driver = Ensure<AICarWaypoint>(*car);
    // Ensure may hand back a driver that already has a route; without the clearing, a second call
    // would append the same points again.
    driver->waypoints.clear();
    for (engine::Transform* point : route->transform().children()) {
      driver->waypoints.emplace_back(point);
    }
    driver->speed = entry.speed;
    driver->turnSpeed = entry.turnSpeed;
    // It stands on its start point, facing the next one.
    const int count = static_cast<int>(driver->waypoints.size());
    // With 4 points, start 1 heads for point 2 and start 3 wraps round to point 0. An empty route
    // takes index 0, because a remainder by zero is undefined.
    driver->currentWaypointIndex = count > 0 ? (entry.start + 1) % count : 0;
    driver->obstacleLayer = engine::LayerBit(kLayerCars) | engine::LayerBit(kLayerCustomers) |
                            engine::LayerBit(kLayerPlayer);
  }
}

}  // namespace

void AttachCustomers(engine::World& world, const GameData& data) {
  AttachSpawner(world, data);
  AttachVoices(world);
  if (engine::GameObject* counter = RequireNamed(world, names::kCashRegister)) {
    Ensure<CashRegister>(*counter);
  }
  AttachCheckoutHint(world, data);
  AttachCars(world, data);
  if (engine::GameObject* o = RequireNamed(world, names::kEnvNavmesh)) Ensure<EnvNavmesh>(*o);
  if (engine::GameObject* o = RequireNamed(world, names::kShoppingAI)) Ensure<ShoppingAI>(*o);
}

}  // namespace aisle::content
