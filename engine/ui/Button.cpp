/*
 * Keeps a pressed flag from pointer down until up, click or disable, and checks IsInteractable
 * again before a click fires onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) {
  pressed_ = false;
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnDisable() { pressed_ = false; }

}  // namespace engine
