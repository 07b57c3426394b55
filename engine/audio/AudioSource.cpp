/*
 * Turns calls on a sound source into voices held by the world's AudioSystem. The playing calls
 * fill in a Voice and hand it to Start, adding the system to the world if need be; the others look
 * the system up and do nothing, or report silence, without one. The source stores settings rather
 * than playback state, so time and isPlaying are read back from the voices that point at it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem& AudioSource::system() const { return AudioSystem::Of(world()); }

void AudioSource::SetVolume(float volume) {
  // std::clamp would hand NaN back unchanged, so it is tested first.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// A disabled source falls silent, as a sound on a hidden object should.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delay) {
  AudioSystem& audio = system();
  // Comes before the clip check, so playing with no clip still ends the old main voice. One-shots
  // ring on.
  audio.StopVoicesOf(*this, false);
  if (!clip) return;
  Voice voice;
  voice.source = this;
  voice.clip = clip;
  voice.delay = std::isnan(delay) ? 0.0f : std::max(0.0f, delay);
  voice.loop = loop;
  voice.position = transform().position();
  voice.positional = spatialBlend > 0;
  audio.Start(voice);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) {
    LogWarning("PlayOneShot was called with no clip on " + gameObject().name() + ".");
    return;
  }
  Voice voice;
  voice.source = this;
  voice.clip = oneShot;
  voice.oneShot = true;
  // No upper limit here, as the system clamps the final product: scale 3 on a source at 0.2 gives
  // 0.6 at full listener volume.
  voice.volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
  voice.position = transform().position();
  voice.positional = spatialBlend > 0;
  system().Start(voice);
}

// Nothing plays before the world has an AudioSystem, so these need none.
void AudioSource::Pause() {
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->PauseVoicesOf(*this, true);
}
void AudioSource::UnPause() {
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->PauseVoicesOf(*this, false);
}
void AudioSource::Stop() {
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) audio->StopVoicesOf(*this, true);
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  return audio && audio->IsPlaying(*this);
}

float AudioSource::time() const {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  const Voice* v = audio ? audio->MainVoiceOf(*this) : nullptr;
  return v ? v->time : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  AudioSystem* audio = world().GetSystem<AudioSystem>();
  if (Voice* v = audio ? audio->MainVoiceOf(*this) : nullptr) {
    // Without a clip the range shrinks to 0..0, so any time asked for becomes 0.
    float length = v->clip ? v->clip->length : 0;
    v->time = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, length);
  }
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position,
                                  float volume) {
  World* world = World::Current();
  if (!world || !clip) return;
  Voice voice;
  voice.clip = clip;
  voice.oneShot = true;
  voice.volumeScale = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  voice.position = position;
  voice.positional = true;
  AudioSystem::Of(*world).Start(voice);
}

}  // namespace engine
