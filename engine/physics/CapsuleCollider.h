#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Upright in the object's own axes. `height` is end to end, caps included;
// a height below twice the radius makes a sphere.
class CapsuleCollider final : public Behaviour<CapsuleCollider, Collider> {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }
  float height() const { return height_; }
  void SetHeight(float height) { Change(height_, height); }
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return {radius_, height_, 0}; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine
