#pragma once
// A button clicks when a pointer goes down and comes back up on it while it
// is operable. onClick holds scene-bound calls and run-time listeners (see
// UIEvent.h); onClick.Invoke() runs them as a click would, for code that
// presses a button itself.

#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button final : public Behaviour<Button, Selectable>,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
 public:
  UIEvent<> onClick;

  // Shorthands for onClick's run-time listeners.
  int AddListener(std::function<void()> listener) {
    return onClick.AddListener(std::move(listener));
  }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }

  // Held down by a pointer right now (for drawing the pressed look).
  bool pressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;
  void OnDisable() override;

 private:
  bool pressed_ = false;
};

}  // namespace engine
