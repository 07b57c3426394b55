#pragma once
// Sound output: synthesises a sample buffer for every clip the sound model
// knows, and mixes the model's voices through an SDL audio device.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Mixer.h"

namespace engine {
class World;
}

namespace aisle::app {

class SoundDevice {
 public:
  static constexpr int kSampleRate = 48000;

  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  bool Open(std::string& error);
  bool isOpen() const { return device_ != 0; }

  // Registers the game's standard clips and makes samples for every clip the
  // world has; later clips get theirs on the next Update.
  void RegisterClips(engine::World& world);
  // After each world frame: hands the sounding voices to the mixer.
  void Update(engine::World& world);
  void SetPaused(bool paused);

  const std::vector<MixVoice>& lastVoices() const { return voices_; }

 private:
  void SynthesizeMissing(engine::World& world);

  unsigned int device_ = 0;
  Mixer mixer_{kSampleRate};
  std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> samples_;
  std::set<std::string, std::less<>> warned_;
  std::vector<MixVoice> voices_;
  size_t knownClips_ = 0;
};

}  // namespace aisle::app
