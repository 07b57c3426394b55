#pragma once
// The settings panel's sound volume: a slider on the same object that shows
// the stored "ShopSound" volume and stores every change.

#include "engine/core/Component.h"

class SoundVolumeSlider : public engine::Behaviour<SoundVolumeSlider> {
 public:
  void Start() override;
  void ValueMoved(float Value);
};
