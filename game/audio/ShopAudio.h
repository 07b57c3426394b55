#pragma once
// Background music and a click on every UI button, at the stored music and
// sound volumes.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "game/core/StoreWatch.h"

class ShopAudio : public engine::Behaviour<ShopAudio> {
 public:
  engine::Ref<engine::AudioSource> MusicBg;
  engine::Ref<engine::AudioSource> SoundClick;

  void Start() override;
  // After every other update, so a volume stored this frame is heard at once.
  void LateUpdate() override;

 private:
  ShoppingScripts::StoreWatch stored_;
  float music_ = 1;
  float sound_ = 1;
};
