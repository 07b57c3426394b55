#pragma once
// Renderer settings the game sets and the front end reads: the resolution
// scale (the fixed-DPI factor of the settings slider) and the ambient light.
// One per world: RenderSettings::Of(world).

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/System.h"

namespace engine {

class World;

class RenderSettings : public System {
 public:
  static constexpr float kMinResolutionScale = 0.25f;
  static constexpr float kMaxResolutionScale = 2.0f;

  explicit RenderSettings(World&) {}

  static RenderSettings& Of(World& world);
  static RenderSettings& Current();  // of World::Current()

  // As the game set it; the drawing size clamps it to a range that works.
  float resolutionScale = 1;
  glm::vec4 ambientColor{0.45f, 0.45f, 0.5f, 1};

  // Pixels to render for a window of that size: at least 1 x 1, and a
  // broken scale (zero, negative, not a number) draws at full size.
  glm::ivec2 RenderSize(glm::ivec2 windowSize) const;
};

}  // namespace engine
