#pragma once
// A light: directional (along its transform's forward, everywhere) or point
// (from its position, fading out at `range`).

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Behaviour<Light> {
 public:
  LightType type = LightType::Directional;
  glm::vec4 color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights only
  bool castShadows = false;
};

}  // namespace engine
