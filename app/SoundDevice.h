#pragma once
// Sound output: synthesises the samples of a clip the first time one of its
// voices sounds (short clips at once, long ones such as music on a worker,
// joining the mix when ready), and mixes the model's voices through an SDL
// audio device. Muted, it makes no samples at all.

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Mixer.h"

namespace engine {
class World;
struct AudioClip;
}  // namespace engine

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

  // Registers the game's standard clips with the world's sound model.
  void RegisterClips(engine::World& world);
  // No samples and nothing for the mixer (the window's --mute).
  void SetMuted(bool muted) { muted_ = muted; }
  // Clips this long or longer are made on a worker.
  static constexpr float kWorkerSeconds = 1.5f;
  // After each world frame: hands the sounding voices to the mixer.
  void Update(engine::World& world);
  void SetPaused(bool paused);

  const std::vector<MixVoice>& lastVoices() const { return voices_; }

 private:
  using Samples = std::shared_ptr<const std::vector<float>>;
  // The clip's samples, or none while a worker still makes them.
  Samples SamplesFor(const engine::AudioClip& clip);

  unsigned int device_ = 0;
  Mixer mixer_{kSampleRate};
  std::map<std::string, Samples, std::less<>> samples_;
  std::map<std::string, std::future<Samples>, std::less<>> making_;
  std::set<std::string, std::less<>> warned_;
  std::vector<MixVoice> voices_;
  bool muted_ = false;
};

}  // namespace aisle::app
