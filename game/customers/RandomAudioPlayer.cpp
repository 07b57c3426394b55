/*
 * Gives customers a voice: PlayFor picks a clip list by the AiGender marker on the customer's
 * object and plays a random entry of it. Awake settles which player a world keeps, and Start
 * caches the sound source that greetings and goodbyes share. Instance hands out the kept player,
 * or null when there is none.
 */
#include "game/customers/RandomAudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/customers/AiGender.h"

namespace {
engine::Ref<RandomAudioPlayer> gInstance;  // reads as none once destroyed
}  // namespace

RandomAudioPlayer* RandomAudioPlayer::Instance() { return gInstance.get(); }

void RandomAudioPlayer::Awake() {
  // A player of another world (a relaunch's old one) is not this game's.
  if (gInstance && gInstance.get() != this && &gInstance->world() == &world()) {
    world().Destroy(&gameObject());
    return;
  }
  gInstance = this;
  world().DontDestroyOnLoad(&gameObject());
}

void RandomAudioPlayer::Start() { audioSource_ = GetComponent<engine::AudioSource>(); }

void RandomAudioPlayer::PlayVoiceClip(const engine::GameObject& aiObject) {
  PlayFor(aiObject, maleVoiceClips, femaleVoiceClips);
}

void RandomAudioPlayer::PlayRandomByeClip(const engine::GameObject& aiObject) {
  PlayFor(aiObject, ByeMaleAudioClips, ByeFeMaleAudioClips);
}

void RandomAudioPlayer::PlayFor(const engine::GameObject& aiObject,
                                const std::vector<engine::AudioClipPtr>& male,
                                const std::vector<engine::AudioClipPtr>& female) {
  const AiGender* marker = aiObject.GetComponent<AiGender>();
  if (!marker) {
    engine::LogWarning("AiGender component not found on the AI object.");
    return;
  }
  // Any gender other than Female gets the male list. An empty list stays silent without a warning.
  const auto& clips = marker->gender == ShoppingScripts::Enum::Genders::Female ? female : male;
  if (clips.empty()) return;
  if (!audioSource_) {
    engine::LogWarning("RandomAudioPlayer has no sound source; the voice is skipped.");
    return;
  }
  // The upper bound has to be exclusive: with 3 clips the valid indexes are 0 to 2.
  audioSource_->clip = clips[engine::Random::Range(0, static_cast<int>(clips.size()))];
  audioSource_->Play();
}
