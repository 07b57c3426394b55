#pragma once
// A walking capsule moved by code: Move collides with solid colliders and
// slides along walls and counters, climbs steps up to stepOffset and keeps
// to the ground on the way down. It is also the character's collider
// (triggers see it as a mover). Disabled, it neither collides nor moves,
// and code places the transform directly.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {

enum CollisionFlags : int {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

class CharacterController final : public Behaviour<CharacterController, Collider> {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }
  // End to end; `center` places it on the object.
  float height() const { return height_; }
  void SetHeight(float height) { Change(height_, height); }
  // Read at each Move.
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees; steeper ground is a wall
  float skinWidth = 0.02f;   // the gap kept to what the capsule touches

  // Moves by `displacement` (world units) with collision; returns what was
  // touched. A disabled controller does not move.
  int Move(const glm::vec3& displacement);

  // Standing on walkable ground after the last Move.
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  int collisionFlags() const { return flags_; }
  // The last Move's displacement over the frame time.
  glm::vec3 velocity() const { return velocity_; }

  // Always upright, whatever the object's rotation.
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return {radius_, height_, 0}; }

 private:
  friend class PhysicsWorld;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int flags_ = kCollidedNone;
  glm::vec3 velocity_{0};
  bool warnedDisabled_ = false;
};

}  // namespace engine
