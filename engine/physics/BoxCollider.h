#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Behaviour<BoxCollider, Collider> {
 public:
  glm::vec3 size{1};
  ColliderGeometry geometry() const override;
  glm::vec3 dimensions() const override { return size; }
};

}  // namespace engine
