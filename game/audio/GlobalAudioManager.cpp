#include "game/audio/GlobalAudioManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace {

// Equal within float rounding of the larger value.
bool Approximately(float a, float b) {
  float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                             std::numeric_limits<float>::denorm_min() * 8);
  return std::fabs(b - a) < tolerance;
}

}  // namespace

void GlobalAudioManager::Start() {
  lastVolume = globalVolume;
  if (volumeSlider) {
    volumeSlider->SetValue(globalVolume);
    engine::Ref<GlobalAudioManager> self(this);
    volumeSlider->onValueChanged.AddListener([self](float value) {
      if (self) self->SetGlobalVolume(value);
    });
  }
  ApplyVolume();
}

void GlobalAudioManager::SetGlobalVolume(float volume) {
  // Not a number reads as silence, as a source's own volume does.
  globalVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (Approximately(globalVolume, lastVolume)) return;
  lastVolume = globalVolume;
  ApplyVolume();
}

void GlobalAudioManager::ApplyVolume() {
  // Inactive sources too, so a sound that shows up later is not louder.
  for (engine::AudioSource* source : world().FindObjectsOfType<engine::AudioSource>(true)) {
    source->SetVolume(globalVolume);
  }
}
