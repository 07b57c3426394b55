#include "game/guidance/SingleUseObjectEvent.h"

#include "engine/core/GameObject.h"
#include "game/guidance/OnceKeys.h"

void SingleUseObjectEvent::Awake() { prefsKey = gameObject().name() + "_Enabled"; }

void SingleUseObjectEvent::OnEnable() {
  if (ShoppingScripts::Helper::OnceKeyStored(prefsKey)) return;
  // The key is stored when the event fires, not before the delay: an object
  // hidden during the delay fires on its next enabling instead of never.
  if (delay > 0) {
    CancelInvoke("Fire");
    Invoke("Fire", delay);
  } else {
    Fire();
  }
}

// Hidden before the delay ran out: it waits for the next enabling.
void SingleUseObjectEvent::OnDisable() { CancelInvoke("Fire"); }

void SingleUseObjectEvent::Fire() {
  if (ShoppingScripts::Helper::OnceKeyStored(prefsKey)) return;
  if (!gameObject().activeInHierarchy()) return;
  ShoppingScripts::Helper::StoreOnceKey(prefsKey);
  onFirstEnable.Invoke();
}

void SingleUseObjectEvent::TriggerEvent() { onFirstEnable.Invoke(); }

std::span<const engine::NamedMethod> SingleUseObjectEvent::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"Fire", [](engine::Component& c,
                  const engine::Arg&) { static_cast<SingleUseObjectEvent&>(c).Fire(); }},
      {"TriggerEvent",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<SingleUseObjectEvent&>(c).TriggerEvent();
       }},
  };
  return methods;
}
