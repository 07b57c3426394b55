#pragma once
// Fires its event on the first enabling of its object ever (once per
// installation, remembered under object name + "_Enabled"), after `delay`.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

class SingleUseObjectEvent : public engine::Behaviour<SingleUseObjectEvent> {
 public:
  engine::UIEvent<> onFirstEnable;
  float delay = 0;
  std::string prefsKey;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Fires the event now (for scene wiring).
  void TriggerEvent();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void Fire();
};
