/*
 * Turns entries and exits of objects tagged targetTag into events, while a polling sequence
 * started on entry raises the exit itself once the entered collider is hidden, disabled or
 * destroyed.
 */
#include "game/guidance/TriggerEventHandler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void TriggerEventHandler::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag() != targetTag) return;
  onTriggerEnterEvent.Invoke();
  isInsideTrigger = true;
  if (!exitCheck_) exitCheck_ = StartSequence(ExitCheck(engine::Ref<engine::Collider>(&other)));
}

void TriggerEventHandler::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().tag() != targetTag) return;
  onTriggerExitEvent.Invoke();
  isInsideTrigger = false;
  if (exitCheck_) StopSequence(exitCheck_);
  exitCheck_ = {};
}

engine::Sequence TriggerEventHandler::ExitCheck(engine::Ref<engine::Collider> inside) {
  while (isInsideTrigger) {
    engine::Collider* collider = inside.get();
    if (collider && collider->gameObject().activeInHierarchy() && collider->enabled()) {
      co_await engine::WaitSeconds(0.1f);
      continue;
    }
    // Handle and flag are reset before the event, so a listener that causes a new entry finds a
    // clean state and starts its own check.
    exitCheck_ = {};
    isInsideTrigger = false;
    onTriggerExitEvent.Invoke();
    co_return;
  }
  exitCheck_ = {};
}
