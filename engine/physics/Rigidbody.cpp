/*
 * Records requests as values and flags on the body, for the befriended PhysicsWorld to pick up; no
 * setter here moves the body itself. A new velocity or pose replaces the last one, while forces
 * add up between steps.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocitySet_ = true;
  sleeping_ = false;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  velocitySet_ = true;
  sleeping_ = false;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Scaling by mass gives newtons, so both modes share one sum: mass 2 and acceleration 3 add 6.
    case ForceMode::Acceleration: force_ += force * mass; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * mass; break;
  }
  wakeUp_ = true;
  sleeping_ = false;
}

void Rigidbody::MovePosition(const glm::vec3& position) {
  movePosition_ = position;
  movePositionSet_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
  moveRotation_ = glm::normalize(rotation);
  moveRotationSet_ = true;
}

void Rigidbody::WakeUp() {
  wakeUp_ = true;
  sleeping_ = false;
}

void Rigidbody::OnEnable() { world().GetOrAddSystem<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
  // Unlike OnEnable, this does not create a missing physics world.
  if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Unregister(*this);
}

}  // namespace engine
