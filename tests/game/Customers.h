#pragma once
// A small street and shop for the customers' tests: a floor with a walkable
// mesh, the hub and the player's flags, spawn points, a waypoint, shelf
// units with goods and the counter's queue anchor.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshWorld.h"
#include "game/customers/CashRegister.h"
#include "game/customers/CustomerEnums.h"
#include "game/customers/NPC.h"
#include "game/customers/ShoppingNPC.h"
#include "game/customers/SideCashier.h"
#include "game/guidance/MeshOutlines.h"
#include "game/player/BooleanManager.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace test {

struct LookOptions {
  ShoppingScripts::Enum::Genders gender = ShoppingScripts::Enum::Genders::Male;
  bool props = true;
  bool gendered = true;
};

class CustomerShop {
 public:
  CustomerShop();
  ~CustomerShop();

  // A customer template.
  engine::GameObject* Look(const std::string& name, LookOptions options = {});
  // The spawner, over `looks` templates (made if there are none yet).
  ShoppingNPC* Spawner(int looks = 3);
  // A unit named `name` standing at `at`, facing -z (customers stand in
  // front of it, at z - 1); `goods[r]` goods on row r.
  ShoppingShelf* Unit(const std::string& name, glm::vec3 at, std::vector<int> goods,
                      int slotsPerRow = 6);
  SideCashier* Employee(glm::vec3 anchor);
  // A customer made by hand, without the spawner.
  NPC* Customer(glm::vec3 at, const std::string& look = "Customer_A");
  void Box(const std::string& name, glm::vec3 at, glm::vec3 size);

  void Open() { flags->IsClosed = false; }
  void Frames(int n, float step = kFrame);
  void RunFor(float seconds, float step = kFrame);
  // Runs until `done` holds (checked after every frame); false on time-out.
  bool RunUntil(const std::function<bool()>& done, float seconds, float step = kFrame);
  // Every frame of a run, after the step.
  std::function<void()> eachFrame;

  std::vector<NPC*> Alive() const;
  static int Goods(const ShoppingShelf& unit);
  // Serves the first customer of the counter that stands at its spot, as
  // the service does when it is done with one.
  bool ServeFirst();

  TestStore save;
  std::unique_ptr<engine::World> world;
  StoreScene scene;
  engine::NavMeshWorld* nav = nullptr;
  BooleanManager* flags = nullptr;
  CashRegister* counter = nullptr;
  MeshOutlines* outlines = nullptr;
  engine::Transform* payingZone = nullptr;
  std::vector<engine::Transform*> spawnPoints;
  engine::Transform* waypoint = nullptr;
  engine::Transform* lookAt = nullptr;
  std::vector<engine::GameObject*> looks;
  std::vector<std::string> notifications;

 private:
  int listener_ = 0;
};

}  // namespace test
