/*
 * Builds a small walkable street and shop for the customers' tests and runs it frame by frame. The
 * constructor lays the floor, scene, counter and anchors and builds the walkable mesh, then runs
 * one frame; shelves, looks, customers, employees and spawners are added to that world afterwards.
 * Stepping goes through Frames, also for RunFor and RunUntil, so the eachFrame hook sees each
 * step. Notifications gather in a list until the destructor takes the listener off.
 */
#include "Customers.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Notifications.h"
#include "game/core/ShelfReference.h"
#include "game/customers/AiGender.h"
#include "game/customers/ItemInfo.h"
#include "game/guidance/MeshOutlines.h"

namespace test {

namespace {

engine::Transform* Point(engine::World& world, const std::string& name, glm::vec3 at,
                         float yaw = 0) {
  engine::GameObject* point = world.CreateObject(name);
  point->transform().SetPosition(at);
  point->transform().SetEulerAngles({0, yaw, 0});
  return &point->transform();
}

}  // namespace

CustomerShop::CustomerShop() {
  // A fixed seed, set before anything is made, keeps random choices the same from run to run.
  engine::Random::InitState(7);
  world = std::make_unique<engine::World>();
  world->GetOrAddSystem<engine::PhysicsWorld>().gravity = {0, -9.81f, 0};
  nav = &world->GetOrAddSystem<engine::NavMeshWorld>();
  {
    engine::World::BuildScope scope(*world);
    // One unit thick and centred at -0.5, so its top lies at y = 0, where everything stands.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  }
  scene = BuildStoreScene(*world);
  flags = scene.player->GetComponent<BooleanManager>();
  {
    engine::World::BuildScope scope(*world);
    counter = world->CreateObject("CashRegister")->AddComponent<CashRegister>();
    // Customers queue towards +z, behind the anchor.
    payingZone = Point(*world, "PayingZone", {6, 0, 4});
    spawnPoints = {Point(*world, "PointSpawn0", {-12, 0, -8}),
                   Point(*world, "PointSpawn1", {12, 0, -8})};
    waypoint = Point(*world, "TargetWayPoint0", {0, 0, -6});
    lookAt = Point(*world, "LookAtIdle", {0, 1.4f, -3});
    outlines = world->CreateObject("MeshOutlines")->AddComponent<MeshOutlines>();
  }
  // Has to follow the floor and the scene, since the mesh is made from what stands in the world.
  nav->Build();
  // The lambda holds `this`, so the listener must not outlive the shop; its id is kept for the
  // destructor.
  listener_ = ShoppingScripts::Helper::NotificationShown(*world).Add(
      [this](const std::string& text) { notifications.push_back(text); });
  Frames(1);
}

CustomerShop::~CustomerShop() {
  // The world is still alive here, because members are destroyed only after this body has run.
  ShoppingScripts::Helper::NotificationShown(*world).Remove(listener_);
}

void CustomerShop::Box(const std::string& name, glm::vec3 at, glm::vec3 size) {
  engine::GameObject* o = world->CreateObject(name);
  o->transform().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
}

engine::GameObject* CustomerShop::Look(const std::string& name, LookOptions options) {
  engine::GameObject* look = world->CreateTemplate(name);
  look->SetLayer(9);
  auto* capsule = look->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.28f);
  capsule->SetHeight(1.7f);
  // Half the height, so the capsule reaches from the feet at 0 up to 1.7, the same as the agent's
  // height below.
  capsule->SetCenter({0, 0.85f, 0});
  auto* body = look->AddComponent<engine::Rigidbody>();
  // Kinematic and without gravity, so that physics does not push or drop a body the agent moves.
  body->isKinematic = true;
  body->useGravity = false;
  auto* anim = look->AddComponent<engine::Animator>();
  anim->AddParameter("Speed", engine::AnimatorParameterType::Float, 0);
  anim->AddState("Movement", 1.0f, true);
  anim->AddState("MiddlePick", 4.4f);
  anim->AddState("HighPick", 4.6f);
  anim->AddState("LowPick", 4.8f);
  anim->AddLayer("Carry", 0);
  auto* agent = look->AddComponent<engine::NavMeshAgent>();
  agent->radius = 0.3f;
  agent->height = 1.7f;
  agent->angularSpeed = 360;
  agent->obstacleAvoidance = engine::ObstacleAvoidance::Low;  // as the game's customers
  // Without `gendered` the component is left out altogether, so tests can have a look with no
  // gender at all.
  if (options.gendered) look->AddComponent<AiGender>()->gender = options.gender;
  if (options.props) {
    // Nothing here assigns the props to a customer; it finds them itself in its first frame, so
    // their names and nesting matter.
    engine::GameObject* hand = world->CreateObject("Hand", &look->transform());
    engine::GameObject* basket = world->CreateObject("Shopping Basket", &hand->transform());
    for (int i = 0; i < 6; ++i) {
      world->CreateObject("BasketSlot" + std::to_string(i), &basket->transform());
    }
    basket->SetActive(false);
    engine::GameObject* bag = world->CreateObject("Paper bag", &hand->transform());
    bag->AddComponent<engine::MeshRenderer>();
    bag->SetActive(false);
    for (const char* prop : {"Bankcard", "CashHandy"}) {
      world->CreateObject(prop, &look->transform())->SetActive(false);
    }
  }
  looks.push_back(look);
  return look;
}

ShoppingNPC* CustomerShop::Spawner(int count) {
  // Only tops up: looks a test has made already count, and the letter follows the list's size, so
  // with one look present the next is Customer_B.
  while (static_cast<int>(looks.size()) < count) {
    Look("Customer_" + std::string(1, static_cast<char>('A' + looks.size())));
  }
  engine::World::BuildScope scope(*world);
  auto* spawner = world->CreateObject("ShoppingNPC")->AddComponent<ShoppingNPC>();
  for (engine::Transform* p : spawnPoints) spawner->PointSpawn.emplace_back(p);
  spawner->TargetWayPoint.emplace_back(waypoint);
  spawner->LookAtIdle = lookAt;
  spawner->PayingZone = payingZone;
  for (engine::GameObject* look : looks) spawner->LISTNPC.emplace_back(look);
  return spawner;
}

ShoppingShelf* CustomerShop::Unit(const std::string& name, glm::vec3 at, std::vector<int> goods,
                                  int slotsPerRow) {
  engine::World::BuildScope scope(*world);
  engine::GameObject* root = world->CreateObject(name);
  root->transform().SetPosition(at);
  root->transform().SetEulerAngles({0, 180, 0});  // its front faces -z
  auto* unit = root->AddComponent<ShoppingShelf>();
  // Placed and saved: its rows write their slot records.
  root->AddComponent<ShelfReference>()->IDIInformation = name + "/unit";
  engine::GameObject* point = world->CreateObject("PointTarget", &root->transform());
  // The unit is turned by 180 degrees, so local z 1 is world z - 1: for a unit at z 4 the customer
  // stands at z 3. The point's own half turn brings it round to face +z again.
  point->transform().SetLocalPosition({0, 0, 1});
  point->transform().SetLocalEulerAngles({0, 180, 0});  // facing the unit
  unit->PointTarget = &point->transform();
  int total = 0;
  for (size_t r = 0; r < goods.size(); ++r) {
    engine::GameObject* row = world->CreateObject("Row" + std::to_string(r), &root->transform());
    row->transform().SetLocalPosition({0, 0.3f + 0.6f * static_cast<float>(r), 0});
    world->CreateObject("PriceBG", &row->transform());
    auto* rack = row->AddComponent<Racks>();
    for (int s = 0; s < slotsPerRow; ++s) {
      // Named apart across rows: a slot record's key is unit, slot name and index.
      engine::GameObject* slot = world->CreateObject(
          "Row" + std::to_string(r) + "Slot" + std::to_string(s), &row->transform());
      slot->transform().SetLocalPosition({-0.5f + 0.2f * static_cast<float>(s), 0, 0});
      rack->SlotsMenu.emplace_back(&slot->transform());
      if (s < goods[r]) {
        engine::GameObject* item = world->CreateObject("Apples", &slot->transform());
        auto* info = item->AddComponent<ItemInfo>();
        info->ItemName = "Apples";
        info->Priceitem = 1.5f;
      }
    }
    // Taken as given, not counted, so goods[r] must not exceed slotsPerRow or the totals would
    // name goods that were never made.
    rack->TotalItems = goods[r];
    total += goods[r];
    unit->Shelfs.emplace_back(rack);
  }
  unit->TotalItems = total;
  // Added, not set, as several units share the hub: rows of 2 and 3 goods raise it by 5.
  scene.hub->TotalItems += total;
  return unit;
}

SideCashier* CustomerShop::Employee(glm::vec3 anchor) {
  engine::World::BuildScope scope(*world);
  auto* employee = world->CreateObject("SideCashier")->AddComponent<SideCashier>();
  employee->ArrivePoint = Point(*world, "ArrivePoint", anchor);
  return employee;
}

NPC* CustomerShop::Customer(glm::vec3 at, const std::string& lookName) {
  engine::GameObject* look = nullptr;
  for (engine::GameObject* l : looks) {
    if (l->name() == lookName) look = l;
  }
  // A look made here joins `looks`, so a later Spawner offers it too.
  if (!look) look = Look(lookName);
  engine::World::BuildScope scope(*world);
  engine::GameObject* copy = world->Instantiate(*look, at, glm::quat(1, 0, 0, 0));
  // The template has no NPC component; it is added to the copy, and its anchors are filled in by
  // hand here.
  auto* customer = copy->AddComponent<NPC>();
  customer->StartPosition = Point(*world, "Start", at);
  customer->EndPosition = spawnPoints[0];
  customer->Target = waypoint;
  customer->LookAtWindow = lookAt;
  customer->PayingZone = payingZone;
  return customer;
}

void CustomerShop::Frames(int n, float step) {
  for (int i = 0; i < n; ++i) {
    world->Step(step);
    if (eachFrame) eachFrame();
  }
}

void CustomerShop::RunFor(float seconds, float step) {
  // Adding a half rounds to the nearest frame; plain truncation could lose one when the division
  // lands just under a whole number.
  Frames(static_cast<int>(seconds / step + 0.5f), step);
}

bool CustomerShop::RunUntil(const std::function<bool()>& done, float seconds, float step) {
  const int frames = static_cast<int>(seconds / step + 0.5f);
  for (int i = 0; i < frames; ++i) {
    // Steps before it asks, so a condition that already holds still costs one frame, and zero
    // seconds give false without asking.
    Frames(1, step);
    if (done()) return true;
  }
  return false;
}

std::vector<NPC*> CustomerShop::Alive() const { return world->FindObjectsOfType<NPC>(); }

int CustomerShop::Goods(const ShoppingShelf& unit) {
  int n = 0;
  for (const auto& rack : unit.Shelfs) {
    // Counts what really hangs in the slots and not TotalItems, so tests can compare the two.
    for (const auto& slot : rack->SlotsMenu) n += slot->childCount();
  }
  return n;
}

bool CustomerShop::ServeFirst() {
  for (size_t i = 0; i < counter->Clients.size(); ++i) {
    // A client destroyed while queueing leaves an empty entry, which is passed over like one still
    // on its way.
    engine::Transform* client = counter->Clients[i].get();
    NPC* customer = client ? client->gameObject().GetComponent<NPC>() : nullptr;
    if (!customer || !customer->IsArrivedCashier) continue;
    customer->FinishShopping = customer->IsGoAway = true;
    // Erasing shifts the entries behind it, which does no harm as the loop ends here; the count
    // has to drop with the list.
    counter->Clients.erase(counter->Clients.begin() + static_cast<long>(i));
    --counter->TotalClients;
    return true;
  }
  return false;
}

}  // namespace test
