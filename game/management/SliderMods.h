#pragma once
// A slider bound to one stored setting.

#include "engine/core/Component.h"
#include "game/core/Enums.h"

class SliderMods : public engine::Behaviour<SliderMods> {
 public:
  ShoppingScripts::Enum::Mode Manager = ShoppingScripts::Enum::Mode::Resolution;

  void Start() override;

  // Loads the slider from the store, first writing the default of a
  // setting that was never set.
  void Init();
  void ValueMoved(float Value);
};
