#pragma once
// A body the physics moves. Simulated bodies fall, collide and write their
// pose back to the transform after each physics step; kinematic bodies
// follow their transform (or MovePosition) and push simulated ones aside.
// The solid colliders on the body's object and its children make its shape.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class ForceMode {
  Force,           // newtons over the next step
  Acceleration,    // like Force, ignoring mass
  Impulse,         // an instant change of momentum
  VelocityChange,  // like Impulse, ignoring mass
};

class Rigidbody final : public Behaviour<Rigidbody> {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  glm::vec3 velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
  void SetAngularVelocity(const glm::vec3& w);

  // Forces act on the next physics step and are then used up.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Puts the body there at the next physics step (kinematic bodies push what
  // they meet on the way).
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // Resting bodies sleep until something touches or wakes them.
  bool IsSleeping() const { return sleeping_; }
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  glm::vec3 velocity_{0};
  glm::vec3 angularVelocity_{0};
  glm::vec3 force_{0};    // newtons, this step
  glm::vec3 impulse_{0};  // newton seconds, this step
  glm::vec3 movePosition_{0};
  glm::quat moveRotation_{1, 0, 0, 0};
  bool velocitySet_ = false;
  bool wakeUp_ = false;
  bool movePositionSet_ = false;
  bool moveRotationSet_ = false;
  bool sleeping_ = false;
};

}  // namespace engine
