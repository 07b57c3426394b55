/*
 * Sets up a world with physics, fills it with box colliders and advances it in fixed steps, after
 * which a test reads positions, rays or contacts. Tests use the scene directly or derive richer
 * ones from it. The logging behaviour goes on an object whose callbacks a test wants to count.
 */
#pragma once
// Small scenes for the physics tests.

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace test {

inline constexpr float kStep = 0.02f;

// Counts the physics callbacks its object gets.
class ContactLog : public engine::Behaviour<ContactLog> {
 public:
  int enter = 0, stay = 0, exit = 0, hitEnter = 0, hitExit = 0;
  std::vector<std::string> others;  // names, in the order of enter callbacks
  // Each new hit overwrites it and an exit leaves it alone, so it holds the contact that began
  // last.
  engine::Collision lastHit;
  void OnTriggerEnter(engine::Collider& other) override {
    ++enter;
    others.push_back(other.gameObject().name());
  }
  void OnTriggerStay(engine::Collider&) override { ++stay; }
  void OnTriggerExit(engine::Collider&) override { ++exit; }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hitEnter;
    lastHit = c;
  }
  void OnCollisionExit(const engine::Collision&) override { ++hitExit; }
};

struct PhysicsScene {
  engine::World world;
  // Must stay below world: members are initialised in declaration order, and this reference is
  // obtained from it.
  engine::PhysicsWorld& physics = world.GetOrAddSystem<engine::PhysicsWorld>();

  PhysicsScene() { world.time().fixedDeltaTime = kStep; }

  engine::BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                           int layer = 0, bool trigger = false) {
    engine::GameObject* o = world.CreateObject(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  // A 40 x 40 floor whose top is at y = 0.
  engine::BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

  // Runs whole physics steps.
  void Steps(int n) {
    // The frame time equals the fixedDeltaTime set in the constructor, so frames and physics steps
    // stay paired: Steps(50) simulates 50 * 0.02 = 1 s.
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
};

}  // namespace test
