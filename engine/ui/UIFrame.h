#pragma once
// Layout arithmetic shared by RectTransform and UISystem (internal).

#include <glm/vec2.hpp>

#include "engine/ui/UIRect.h"

namespace engine {

class GameObject;
class Canvas;
class RectTransform;

namespace detail {

// Where an element sits: its pivot in canvas units, the scale from its own
// units to canvas units, and its own rectangle around the pivot.
struct UIFrame {
  glm::vec2 origin{0};
  glm::vec2 scale{1};
  UIRect local;

  UIRect CanvasRect() const {
    glm::vec2 a = origin + scale * local.min;
    glm::vec2 b = origin + scale * local.max;
    return {glm::min(a, b), glm::max(a, b)};
  }
};

// The frame of a root canvas's object.
UIFrame RootFrame(const GameObject& object, glm::vec2 screen);
// The frame of `child` inside its parent's frame.
UIFrame ChildFrame(const UIFrame& parent, const GameObject& child);
// The same when the child's RectTransform (or none) is known.
UIFrame ChildFrame(const UIFrame& parent, const GameObject& child, const RectTransform* rt);
// The frame of any object, walking up to its root.
UIFrame FrameOf(const GameObject& object, glm::vec2 screen);
// The root-most canvas above or on the object, or none.
const Canvas* RootCanvasOf(const GameObject& object);
bool IsRootCanvas(const GameObject& object);

}  // namespace detail
}  // namespace engine
