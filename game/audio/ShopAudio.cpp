/*
 * Starts the music, gives the buttons present at start a click, and sets both source volumes every
 * frame. The stored volumes are read again only when the watch reports a change; otherwise the
 * cached pair is applied.
 */
#include "game/audio/ShopAudio.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::VolumeMode;

void ShopAudio::Start() {
  if (MusicBg) MusicBg->Play();
  engine::Ref<ShopAudio> self(this);
  for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true)) {
    button->AddListener([self] {
      // The button can outlive this object, so the reference is tested on each press.
      if (self) ShoppingAudioManager::Click(self->SoundClick.get());
    });
  }
}

void ShopAudio::LateUpdate() {
  if (stored_.Changed()) {
    music_ = ShopBackend::GetVolume(VolumeMode::music);
    sound_ = ShopBackend::GetVolume(VolumeMode::sound);
  }
  if (MusicBg) MusicBg->SetVolume(music_);
  if (SoundClick) SoundClick->SetVolume(sound_);
}
