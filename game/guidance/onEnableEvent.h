#pragma once
// Fires its event eventCallDelay seconds after its object is enabled.

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

class onEnableEvent : public engine::Behaviour<onEnableEvent> {
 public:
  float eventCallDelay = 0;
  engine::UIEvent<> eventToCall;

  void OnEnable() override;

  std::span<const engine::NamedMethod> Methods() const override;
};
