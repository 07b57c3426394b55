#pragma once
// One volume for every sound source of the scene, optionally driven by a
// slider. Not stored: every start begins at the scene's value.

#include "engine/core/Component.h"
#include "engine/ui/Slider.h"

class GlobalAudioManager : public engine::Behaviour<GlobalAudioManager> {
 public:
  float globalVolume = 1;  // 0..1
  engine::Ref<engine::Slider> volumeSlider;
  float lastVolume = 1;  // the volume applied last

  void Start() override;
  // Clamped to 0..1; a value equal to the last one applied changes nothing.
  void SetGlobalVolume(float volume);

 private:
  void ApplyVolume();
};
