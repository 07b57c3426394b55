#pragma once
// Pointer events that UISystem routes to components. A component takes part
// by also deriving from one or more of these interfaces. An event goes to the
// nearest object, from the touched element up through its parents, that has
// a handler for it; every such handler on that object receives it.

#include <glm/vec2.hpp>

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};       // screen pixels, origin bottom-left
  glm::vec2 pressPosition{0};  // where this pointer went down
  glm::vec2 delta{0};          // movement since the last event of this pointer
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  // Sent to the object that received the down, wherever the pointer is now.
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // A down and an up on the same object, with no drag taken over by another.
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  // True when the drag starts with the down (sliders, sticks); false when it
  // waits for the pointer to travel past the drag threshold (scroll views).
  virtual bool DragsImmediately() const { return true; }
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
  virtual void OnDrag(const PointerEventData& event) = 0;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

}  // namespace engine
