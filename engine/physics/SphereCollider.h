#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scale: the radius grows with the largest axis of the object's scale.
class SphereCollider final : public Behaviour<SphereCollider, Collider> {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return {radius_, 0, 0}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
