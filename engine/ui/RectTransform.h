#pragma once
// The rectangle of a UI element, beside the Transform on every UI object.
// Anchors are fractions of the parent's rectangle; with both anchors equal
// the element has a fixed size (sizeDelta) placed by anchoredPosition (its
// pivot's offset from the anchor point); with anchors apart it stretches and
// sizeDelta is added to the anchored span. The Transform's local scale scales
// the element about its pivot, children included. The Transform's position
// and rotation play no part in UI layout: place elements through this.
//
// Rectangles come in canvas units (origin bottom-left of the root canvas,
// y up) and in screen pixels. The no-argument forms use the screen size of
// the world's UISystem (the reference resolution when there is none).

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

namespace engine {

class Canvas;

class RectTransform final : public Behaviour<RectTransform> {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 anchoredPosition{0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f};

  // The screen-space or world-space canvas at the root of this element's tree.
  Canvas* canvas() const;

  // This element's rectangle in canvas units, scale applied.
  UIRect CanvasRect(glm::vec2 screenSize) const;
  UIRect CanvasRect() const;
  // The same in screen pixels; empty for an element of no screen-space canvas.
  UIRect ScreenRect(glm::vec2 screenSize) const;
  UIRect ScreenRect() const;
  // Its own rectangle in its own units (before its scale), relative to its pivot.
  UIRect LocalRect(glm::vec2 screenSize) const;
  UIRect LocalRect() const;

  // The pivot's place in canvas units; setting it moves anchoredPosition.
  glm::vec2 position() const;
  void SetPosition(glm::vec2 canvasPoint);
  // The pivot's offset from the parent's pivot, in the parent's units.
  glm::vec2 localPosition() const;
  void SetLocalPosition(glm::vec2 offset);

  // Sets the size that a fixed-size element shows (sizeDelta where anchors meet).
  void SetSize(glm::vec2 size);

  // Canvas units per screen pixel, and back, for this element's canvas.
  float ScaleFactor(glm::vec2 screenSize) const;

  glm::vec2 DefaultScreenSize() const;
};

}  // namespace engine
