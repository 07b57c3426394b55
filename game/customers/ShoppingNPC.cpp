/*
 * Keeps the store supplied with customers by comparing TotalItems with the quota RandomTotalBuyers
 * every frame. Below the quota, Update makes one customer through Spawn; at the quota, it runs
 * TimeBtw down and then raises the quota by one. Spawn takes a look from GetUniqueNPC and records
 * it afterwards, so the next choices avoid it.
 */
#include "game/customers/ShoppingNPC.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace {

template <class T>
std::vector<T*> Live(const std::vector<engine::Ref<T>>& list) {
  std::vector<T*> live;
  for (const auto& entry : list) {
    if (entry) live.push_back(entry.get());
  }
  return live;
}

}  // namespace

void ShoppingNPC::Update() {
  if (TotalItems >= kMaxCustomers) return;
  // With quota 1 and nobody alive, one customer spawns and the wait becomes 5 to 12 s; then the
  // quota turns 2 and the next frame spawns again. A failed spawn changes neither count nor wait,
  // so it is retried next frame.
  if (TotalItems < RandomTotalBuyers) {
    if (Spawn()) {
      ++TotalItems;
      TimeBtw = static_cast<float>(engine::Random::Range(5, 13));
    }
    return;
  }
  if (TimeBtw > 0) {
    TimeBtw -= world().time().deltaTime;
  } else {
    ++RandomTotalBuyers;
  }
}

// Update retries every frame, so warned_ limits the log to one line until a spawn succeeds.
bool ShoppingNPC::Refuse(const char* why) {
  if (!warned_) engine::LogWarning(std::string("ShoppingNPC spawns no customer: ") + why);
  warned_ = true;
  return false;
}

bool ShoppingNPC::Spawn() {
  // Points that were removed from the scene are passed over.
  const std::vector<engine::Transform*> points = Live(PointSpawn);
  const std::vector<engine::Transform*> waypoints = Live(TargetWayPoint);
  if (points.empty()) return Refuse("it has no spawn point");
  if (waypoints.empty()) return Refuse("it has no waypoint");
  // This also guarantees that GetUniqueNPC finds a template; its result is dereferenced below.
  if (Live(LISTNPC).empty()) return Refuse("it has no customer template");

  engine::Transform* start = points[engine::Random::Range(0, static_cast<int>(points.size()))];
  engine::Transform* target =
      waypoints[engine::Random::Range(0, static_cast<int>(waypoints.size()))];
  // With a single point the customer leaves where it came from.
  engine::Transform* exit = start;
  for (engine::Transform* point : points) {
    if (point != start) {
      exit = point;
      break;
    }
  }
  engine::GameObject* look = GetUniqueNPC();

  {
    // Its fields are set before its own callbacks run.
    engine::World::BuildScope scope(world());
    engine::GameObject* copy = world().Instantiate(*look, start->position(), start->rotation());
    NPC* customer = copy->AddComponent<NPC>();
    customer->Target = target;
    customer->StartPosition = start;
    customer->EndPosition = exit;
    customer->LookAtWindow = LookAtIdle;
    customer->PayingZone = PayingZone;
    customer->ManagerNPC = this;
  }
  AddToRecentlySpawned(look);
  warned_ = false;
  return true;
}

engine::GameObject* ShoppingNPC::GetUniqueNPC() {
  std::vector<engine::GameObject*> candidates = Live(LISTNPC);
  for (const auto& recent : recentlySpawnedNPCs) {
    auto it = std::find(candidates.begin(), candidates.end(), recent.get());
    if (it != candidates.end()) candidates.erase(it);
  }
  // Once every live template is recent, the history is dropped. With 3 templates and a limit of 5,
  // the fourth spawn may take any of them.
  if (candidates.empty()) {
    recentlySpawnedNPCs.clear();
    candidates = Live(LISTNPC);
  }
  if (candidates.empty()) return nullptr;
  return candidates[engine::Random::Range(0, static_cast<int>(candidates.size()))];
}

void ShoppingNPC::AddToRecentlySpawned(engine::GameObject* npcTemplate) {
  recentlySpawnedNPCs.emplace_back(npcTemplate);
  // A negative limit counts as 0, which keeps no history.
  while (static_cast<int>(recentlySpawnedNPCs.size()) > std::max(maxRecentNPCs, 0)) {
    recentlySpawnedNPCs.pop_front();
  }
}
