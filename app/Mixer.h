#pragma once
// Mixes the sound model's voices into stereo samples. The game thread tells
// the mixer each frame which voices sound and how loud (Sync); the audio
// device's thread pulls samples (Render). Each voice keeps its own play
// position between frames, so sound runs smoothly at any frame rate, and
// follows the model when the model jumps (a restart, a seek).

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace aisle::app {

struct MixVoice {
  int id = 0;
  std::shared_ptr<const std::vector<float>> samples;  // mono
  float time = 0;                                     // the model's position in the clip, seconds
  float volume = 1;                                   // everything the model applies
  float pan = 0;                                      // -1 left .. 1 right
  float pitch = 1;
  bool loop = false;
  bool paused = false;
};

class Mixer {
 public:
  explicit Mixer(int sampleRate) : rate_(sampleRate) {}

  // The voices that should sound now; voices left out fade away.
  void Sync(const std::vector<MixVoice>& voices);
  // Interleaved stereo, `frames` frames, replacing what `out` held.
  void Render(float* out, int frames);
  void SetPaused(bool paused);

  int activeVoices() const;
  int sampleRate() const { return rate_; }

 private:
  struct Playing {
    MixVoice voice;
    double position = 0;  // in samples
    float gain = 0;       // follows the target smoothly, so volume changes never click
    float target = 0;
    bool ending = false;
  };

  int rate_;
  bool paused_ = false;
  mutable std::mutex mutex_;
  std::map<int, Playing> playing_;
};

}  // namespace aisle::app
