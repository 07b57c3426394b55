/*
 * Start makes sure the camera has a collider and a body, and the trigger callbacks then maintain
 * AvoidePoint. It is taken once, on entry, as the touched collider's nearest point in world space,
 * and goes back to zero on leaving.
 */
#include "game/player/CameraTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

void CameraTrigger::Start() {
  // A copied camera brings its volume and body along; never add a second.
  if (!GetComponent<engine::Collider>()) {
    auto* volume = gameObject().AddComponent<engine::SphereCollider>();
    volume->SetRadius(kRadius);
    volume->SetIsTrigger(true);
  }
  if (!GetComponent<engine::Rigidbody>()) {
    // Kinematic and without gravity, so the body follows the camera's transform instead of falling
    // away from it.
    auto* body = gameObject().AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
  }
}

void CameraTrigger::OnTriggerEnter(engine::Collider& other) {
  AvoidePoint = other.ClosestPoint(transform().position());
}

void CameraTrigger::OnTriggerExit(engine::Collider&) { AvoidePoint = glm::vec3(0); }

void CameraTrigger::OnCollisionEnter(const engine::Collision& collision) {
  AvoidePoint = collision.impulse;
}

void CameraTrigger::OnCollisionExit(const engine::Collision&) { AvoidePoint = glm::vec3(0); }
