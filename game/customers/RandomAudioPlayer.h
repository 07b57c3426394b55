#pragma once
// The customers' voices: a greeting at the entrance and a goodbye at the
// counter, picked for the customer's gender. One for the whole game; it
// survives scene changes, and any later copy removes itself.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class RandomAudioPlayer : public engine::Behaviour<RandomAudioPlayer> {
 public:
  std::vector<engine::AudioClipPtr> maleVoiceClips;
  std::vector<engine::AudioClipPtr> femaleVoiceClips;
  std::vector<engine::AudioClipPtr> ByeMaleAudioClips;
  std::vector<engine::AudioClipPtr> ByeFeMaleAudioClips;

  // The one that is kept; none before any was created.
  static RandomAudioPlayer* Instance();

  void Awake() override;
  void Start() override;

  void PlayVoiceClip(const engine::GameObject& aiObject);
  void PlayRandomByeClip(const engine::GameObject& aiObject);

 private:
  void PlayFor(const engine::GameObject& aiObject, const std::vector<engine::AudioClipPtr>& male,
               const std::vector<engine::AudioClipPtr>& female);

  engine::Ref<engine::AudioSource> audioSource_;
};
