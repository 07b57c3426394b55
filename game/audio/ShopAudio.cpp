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
      if (self) ShoppingAudioManager::Click(self->SoundClick.get());
    });
  }
}

void ShopAudio::LateUpdate() {
  if (MusicBg) MusicBg->SetVolume(ShopBackend::GetVolume(VolumeMode::music));
  if (SoundClick) SoundClick->SetVolume(ShopBackend::GetVolume(VolumeMode::sound));
}
