#pragma once
// Gives the player's camera a small trigger volume and notes the nearest
// point of whatever it touches, so the camera can keep clear of walls.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class CameraTrigger final : public engine::Behaviour<CameraTrigger> {
 public:
  // Radius of the camera's volume; small enough to stay inside the player.
  static constexpr float kRadius = 0.1f;

  glm::vec3 AvoidePoint{0};

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
};
