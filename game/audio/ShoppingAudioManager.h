#pragma once
// The store's interface sounds: a click on every UI button of the scene, and
// the grouped cues, each a set of alternative sources played one at random.

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class ShoppingAudioManager : public engine::Behaviour<ShoppingAudioManager> {
 public:
  std::vector<engine::Ref<engine::AudioSource>> SoundCash;
  std::vector<engine::Ref<engine::AudioSource>> SoundEarn;
  std::vector<engine::Ref<engine::AudioSource>> SoundItemPut;
  std::vector<engine::Ref<engine::AudioSource>> SoundBigBox;
  engine::Ref<engine::AudioSource> ClickSound;

  // Buttons made later (copies of a template) get no click from here.
  void Start() override;

  // Plays `click` unless it already started this frame: one press reaches the
  // click through several listeners and the action it runs, and is heard once.
  static void Click(engine::AudioSource* click);

  // One source of the group, chosen uniformly, from its start; an empty
  // group plays nothing.
  static void SoundPlay(const std::vector<engine::Ref<engine::AudioSource>>& SD);
  void StartCash() { SoundPlay(SoundCash); }
  void EarnCash() { SoundPlay(SoundEarn); }
  void StartItemPut() { SoundPlay(SoundItemPut); }
  void StartBigBox() { SoundPlay(SoundBigBox); }
};
