/*
 * Turns a screen size into a scale factor and a canvas extent, and keeps the canvas registered
 * with UISystem while it is enabled. For a screen-space canvas the extent times the scale gives
 * back the screen size, because CanvasSize divides by ScaleFactor.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  if (renderMode == CanvasRenderMode::WorldSpace) return 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // Blend in log space so that matching halfway treats growth and shrink alike.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logW = std::log2(screenSize.x / referenceResolution.x);
  float logH = std::log2(screenSize.y / referenceResolution.y);
  // With a 1920x1080 reference, a 3840x1080 screen and match 0.5, logW is 1 and logH is 0, so the
  // scale is 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

glm::vec2 Canvas::CanvasSize(glm::vec2 screenSize) const {
  if (renderMode == CanvasRenderMode::WorldSpace) {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->sizeDelta : glm::vec2(0);
  }
  return screenSize / ScaleFactor(screenSize);
}

bool Canvas::isRoot() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->gameObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::OnEnable() { UISystem::Of(world()).RegisterCanvas(this); }

void Canvas::OnDisable() {
  // The null check lets a canvas be disabled in a world that has no UISystem.
  if (UISystem* ui = world().GetSystem<UISystem>()) ui->UnregisterCanvas(this);
}

}  // namespace engine
