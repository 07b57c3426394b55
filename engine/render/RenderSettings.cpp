/*
 * Looks up a world's settings, adding them if absent, and turns a window size into a drawing size.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

RenderSettings& RenderSettings::Of(World& world) { return world.GetOrAddSystem<RenderSettings>(); }

RenderSettings& RenderSettings::Current() { return Of(*World::Current()); }

glm::ivec2 RenderSettings::RenderSize(glm::ivec2 windowSize) const {
  float scale = resolutionScale;
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  scale = std::clamp(scale, kMinResolutionScale, kMaxResolutionScale);
  auto side = [scale](int pixels) {
    // At scale 0.25 a 1-pixel side rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
  };
  return {side(windowSize.x), side(windowSize.y)};
}

}  // namespace engine
