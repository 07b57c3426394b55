#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scale: the radius grows with the largest axis of the object's scale.
class SphereCollider final : public Behaviour<SphereCollider, Collider> {
 public:
  float radius = 0.5f;
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return {radius, 0, 0}; }
};

}  // namespace engine
