/*
 * Lets a button's click raise an event once per stored key: enabling derives the key and binds
 * Clicked, and a click either finds the key stored and stops, or stores it and goes on to the
 * event.
 */
#include "game/guidance/SingleUseButtonWithPrefs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/guidance/OnceKeys.h"

void SingleUseButtonWithPrefs::OnEnable() {
  engine::Button* button = targetButton.get();
  if (!button) {
    engine::LogError("Button not assigned in SingleUseButtonWithPrefs script!");
    return;
  }
  prefsKey = button->gameObject().name() + "_Triggered";
  // Scene-bound, so the HUD's run-time re-binding of the button keeps it.
  if (bound_.get() == button) return;
  // Bound by name, so "Clicked" must match the entry in Methods.
  button->onClick.AddPersistent(this, "Clicked");
  bound_ = button;
}

void SingleUseButtonWithPrefs::Clicked() {
  if (ShoppingScripts::Helper::OnceKeyStored(prefsKey)) {
    engine::Log("Button clicked, but the event has already been triggered.");
    return;
  }
  // Stored before the event runs, so a listener that clicks again meets the key and stops.
  ShoppingScripts::Helper::StoreOnceKey(prefsKey);
  onButtonClicked.Invoke();
  engine::Log("Event triggered for the first time!");
}

std::span<const engine::NamedMethod> SingleUseButtonWithPrefs::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"Clicked", [](engine::Component& c,
                     const engine::Arg&) { static_cast<SingleUseButtonWithPrefs&>(c).Clicked(); }},
  };
  return methods;
}
