#pragma once
// A person made of simple shapes, standing with its feet at the pivot and
// facing +z: customers and the employee cashier.

#include <glm/vec4.hpp>
#include <string>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace aisle::content {

class Kit;

struct BodyLook {
  float height = 1.75f;
  float build = 1;
  glm::vec4 skin{1}, hair{0}, shirt{1}, trousers{0}, shoes{0};
  std::string hairStyle = "short";
  bool female = false;
};

// Adds the body under `root`; returns the right hand, where props go.
engine::GameObject* BuildBody(Kit& kit, engine::GameObject* root, const BodyLook& look);

// The customer's states: locomotion "Movement" (by the float "Speed"), "Walk",
// "Idle", the reaches "MiddlePick", "HighPick", "LowPick", "HoldCard", and a
// carrying layer that the game raises when the customer leaves with its bag.
void SetUpCustomerAnimator(engine::Animator& animator);
// The employee's states "Idle" and "Scan".
void SetUpEmployeeAnimator(engine::Animator& animator);

}  // namespace aisle::content
