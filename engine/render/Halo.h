#pragma once
// A soft glow drawn around the object's position while enabled.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Halo : public Behaviour<Halo> {
 public:
  glm::vec4 color{1, 0.9f, 0.5f, 1};
  float size = 0.5f;  // radius in scene units
};

}  // namespace engine
