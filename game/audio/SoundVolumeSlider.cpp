/*
 * Ties the slider on this object to the stored sound volume, reading it once at start and writing
 * it on each move.
 */
#include "game/audio/SoundVolumeSlider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::VolumeMode;

void SoundVolumeSlider::Start() {
  auto* slider = GetComponent<engine::Slider>();
  if (!slider) {
    engine::LogError("The sound volume has no slider on " + gameObject().name());
    return;
  }
  // Set silently and before the listener is added, so showing the stored value does not write it
  // back.
  slider->SetValueWithoutNotify(ShopBackend::GetVolume(VolumeMode::sound));
  engine::Ref<SoundVolumeSlider> self(this);
  slider->onValueChanged.AddListener([self](float value) {
    if (self) self->ValueMoved(value);
  });
}

void SoundVolumeSlider::ValueMoved(float Value) {
  ShopBackend::SetVolume(Value, VolumeMode::sound);
}
