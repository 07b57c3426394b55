/*
 * Holds a box's size before scaling and passes each new value through Change, which notifies the
 * listener when it differs.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Behaviour<BoxCollider, Collider> {
 public:
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size) { Change(size_, size); }
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return size_; }

 private:
  glm::vec3 size_{1};
};

}  // namespace engine
