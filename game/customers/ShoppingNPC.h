#pragma once
// The customer spawner: keeps customers coming into the scene, up to a quota
// that rises over time, never more than ten at once, and never with one of
// the last few looks. Each customer is a copy of one of the templates of
// LISTNPC with the customer behaviour NPC attached; what it does after that
// is its own business.

#include <deque>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/customers/NPC.h"

class ShoppingNPC : public engine::Behaviour<ShoppingNPC> {
 public:
  using NPC = ::NPC;

  // At most this many customers are alive, whatever the quota.
  static constexpr int kMaxCustomers = 10;

  std::vector<engine::Ref<engine::Transform>> PointSpawn;      // start and exit points
  std::vector<engine::Ref<engine::Transform>> TargetWayPoint;  // where a new customer idles
  engine::Ref<engine::Transform> LookAtIdle;
  engine::Ref<engine::Transform> PayingZone;             // the counter's queue anchor
  std::vector<engine::Ref<engine::GameObject>> LISTNPC;  // the customer templates

  int RandomTotalBuyers = 1;  // the quota
  int TotalItems = 0;         // customers alive
  float TimeBtw = 5;          // until the quota rises by one
  std::deque<engine::Ref<engine::GameObject>> recentlySpawnedNPCs;
  int maxRecentNPCs = 5;

  void Update() override;

  engine::GameObject* GetUniqueNPC();
  void AddToRecentlySpawned(engine::GameObject* npcTemplate);

 private:
  // Makes one customer; false (with a warning, once) when the scene lacks
  // what a customer needs.
  bool Spawn();
  bool Refuse(const char* why);

  bool warned_ = false;
};
