#pragma once
// The Euler angles of a rotation, worked out again only when the rotation
// changed: pieces that compare their pose every frame mostly stand still,
// and the conversion's trigonometry was most of what they paid.

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/MathUtil.h"

namespace ShoppingScripts {

class EulerCache {
 public:
  const glm::vec3& Of(const glm::quat& rotation) {
    // Bit for bit, so the answer is always what the conversion would give.
    if (!known_ || std::memcmp(&rotation, &rotation_, sizeof rotation) != 0) {
      rotation_ = rotation;
      angles_ = engine::QuatToEuler(rotation);
      known_ = true;
    }
    return angles_;
  }

 private:
  glm::quat rotation_{1, 0, 0, 0};
  glm::vec3 angles_{0};
  bool known_ = false;
};

}  // namespace ShoppingScripts
