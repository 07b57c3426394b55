#pragma once
// The world's sound model: the clip library and the list of voices. The front
// end mixes voices() each frame; tests read it to hear what plays. There is
// no device here.

#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class AudioSource;
class World;

struct Voice {
  int id = 0;
  Ref<AudioSource> source;  // none for PlayClipAtPoint voices
  AudioClipPtr clip;
  double startTime = 0;  // real seconds since the world began, when it became audible
  float time = 0;        // position in the clip, seconds
  float delay = 0;       // still to wait before it sounds
  float volumeScale = 1;
  float effectiveVolume = 0;  // source volume x scale x listener volume (0 muted)
  glm::vec3 position{0};
  bool positional = false;
  bool oneShot = false;
  bool loop = false;
  bool paused = false;

  bool audible() const { return delay <= 0 && !paused; }
};

class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world);
  static AudioSystem& Of(World& world);

  // ---- clips ----
  // Registers a clip under its name. A name is registered once: asking again
  // returns the first clip (with a warning if the length or loop differ).
  AudioClipPtr AddClip(std::string name, float length, bool loop = false);
  AudioClipPtr FindClip(std::string_view name) const;
  const std::vector<AudioClipPtr>& clips() const { return clips_; }

  // ---- listener ----
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  bool paused() const { return paused_ || appPaused_; }
  void SetPaused(bool paused) { paused_ = paused; }

  // ---- voices ----
  const std::vector<Voice>& voices() const { return voices_; }
  // Told of every voice as it starts (tools listen to what plays).
  Event<const Voice&> voiceStarted;
  int audibleCount() const;
  int Start(const Voice& voice);
  void StopVoicesOf(const AudioSource& source, bool oneShotsToo);
  void PauseVoicesOf(const AudioSource& source, bool paused);
  Voice* MainVoiceOf(const AudioSource& source);
  const Voice* MainVoiceOf(const AudioSource& source) const;
  bool IsPlaying(const AudioSource& source) const;

  void Update(float dt) override;
  void ApplicationPaused(bool paused) override { appPaused_ = paused; }
  void SceneUnloading() override;

 private:
  float EffectiveVolume(const Voice& voice) const;

  World& world_;
  std::vector<AudioClipPtr> clips_;
  std::vector<Voice> voices_;
  float listenerVolume_ = 1;
  int nextId_ = 1;
  bool paused_ = false;
  bool appPaused_ = false;
};

}  // namespace engine
