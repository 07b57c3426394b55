/*
 * Passes a move on to the physics world if the controller is enabled and registered there, and
 * works out its capsule in world space.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

int CharacterController::Move(const glm::vec3& displacement) {
  PhysicsWorld* physics = world().GetSystem<PhysicsWorld>();
  if (!isActiveAndEnabled() || !physics || !physics->IsRegistered(*this)) {
    if (!warnedDisabled_) {
      // Later refused moves return without logging.
      warnedDisabled_ = true;
      LogWarning("Move called on the disabled character mover of \"" + gameObject().name() +
                 "\"; it stays where it is.");
    }
    return kCollidedNone;
  }
  return physics->Move(*this, displacement);
}

ColliderGeometry CharacterController::geometry() const {
  const Transform& t = transform();
  glm::vec3 scale = glm::abs(t.lossyScale());
  ColliderGeometry g;
  // The rotation stays at its identity default, which keeps the capsule upright on a tilted
  // object.
  g.kind = ColliderGeometry::Kind::Capsule;
  g.center = t.TransformPoint(center());
  g.radius = std::abs(radius_) * std::max(scale.x, scale.z);
  // Height 2 and radius 0.5 at scale 1 leave 0.5.
  g.halfHeight = std::max(0.0f, std::abs(height_) * scale.y * 0.5f - g.radius);
  return g;
}

}  // namespace engine
