#pragma once
// The root of a UI tree. A screen-space canvas lays its elements out in
// canvas units on a reference resolution and scales them to the screen by
// matching height (matchWidthOrHeight 1), so one layout serves 16:9 and 20:9:
// a wider screen gets a wider canvas of the same height. A world-space canvas
// is placed in the scene by its Transform; its RectTransform's size is its
// extent in canvas units, and it takes no touches here.
// Canvases draw by sortingOrder (higher on top); equal orders in the order
// they were enabled. A canvas under another canvas is part of its parent's tree.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Behaviour<Canvas> {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  glm::vec2 referenceResolution{1920, 1080};
  // 0 matches width, 1 matches height, between blends the two.
  float matchWidthOrHeight = 1;
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor(glm::vec2 screenSize) const;
  // The canvas's extent in canvas units on this screen (screen space), or
  // its RectTransform's size (world space).
  glm::vec2 CanvasSize(glm::vec2 screenSize) const;
  // No Canvas among its parents.
  bool isRoot() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
