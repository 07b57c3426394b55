#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Upright in the object's own axes. `height` is end to end, caps included;
// a height below twice the radius makes a sphere.
class CapsuleCollider final : public Behaviour<CapsuleCollider, Collider> {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return {radius, height, 0}; }
};

}  // namespace engine
