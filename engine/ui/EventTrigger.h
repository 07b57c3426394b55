#pragma once
// Pointer-down and pointer-up events on any UI element, with scene-bound and
// run-time listeners (see UIEvent.h). Code that needs a press of an element
// adds one of these when the element has none.

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class EventTrigger final : public Behaviour<EventTrigger>,
                           public PointerDownHandler,
                           public PointerUpHandler {
 public:
  UIEvent<> onPointerDown;
  UIEvent<> onPointerUp;

  void OnPointerDown(const PointerEventData&) override {
    if (isActiveAndEnabled()) onPointerDown.Invoke();
  }
  void OnPointerUp(const PointerEventData&) override {
    if (isActiveAndEnabled()) onPointerUp.Invoke();
  }
};

}  // namespace engine
