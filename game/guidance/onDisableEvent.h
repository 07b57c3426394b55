#pragma once
// Fires its event eventCallDelay seconds after its object is disabled.

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

class onDisableEvent : public engine::Behaviour<onDisableEvent> {
 public:
  float eventCallDelay = 0;
  engine::UIEvent<> eventToCall;

  void OnDisable() override;

  std::span<const engine::NamedMethod> Methods() const override;
};
