#pragma once
// A sound source on a scene object. Play() starts its clip as the source's
// main voice; PlayOneShot() adds voices that overlap it. The voices live in
// the world's AudioSystem, which the front end mixes. Audio runs on real
// time: the game's time scale does not slow it.

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioClipPtr clip;
  bool loop = false;
  // Starts the clip whenever the source becomes active and enabled.
  bool playOnAwake = false;
  // A muted source keeps playing, silently.
  bool mute = false;
  float pitch = 1;         // playback rate; also how fast the voice runs out
  float spatialBlend = 0;  // 0 flat (UI, music), 1 positioned in the scene

  float volume() const { return volume_; }
  // Clamped to 0..1; NaN reads as 0.
  void SetVolume(float volume);

  void OnEnable() override;
  void OnDisable() override;

  // Restarts the clip from its beginning; nothing without a clip.
  void Play();
  // Starts the clip after `delay` seconds, replacing any main voice.
  void PlayDelayed(float delay);
  // An overlapping voice of `clip` at volume() x volumeScale.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  // Pause and UnPause hold and resume every voice of this source.
  void Pause();
  void UnPause();
  // Ends every voice of this source.
  void Stop();

  // A voice of this source is sounding or waiting out its delay.
  bool isPlaying() const;
  // Position of the main voice in its clip, in seconds.
  float time() const;
  void SetTime(float seconds);

  // A voice without a source, at a point of the scene.
  static void PlayClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position,
                              float volume = 1);

 private:
  AudioSystem& system() const;

  float volume_ = 1;
};

}  // namespace engine
