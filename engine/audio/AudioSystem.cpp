/*
 * Keeps the clip library and advances the list of voices. Start appends a voice; each Update moves
 * it through its delay and its clip, drops it once it has ended and otherwise works out its volume
 * afresh. Sources are matched by address through Voice::source, and a voice that never had one
 * runs until its clip ends or the scene unloads. Pointers into the list hold only until it next
 * changes.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

namespace {
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {}

AudioSystem& AudioSystem::Of(World& world) { return world.GetOrAddSystem<AudioSystem>(); }

AudioClipPtr AudioSystem::AddClip(std::string name, float length, bool loop) {
  if (AudioClipPtr existing = FindClip(name)) {
    if (existing->length != length || existing->loop != loop) {
      LogWarning("Audio clip \"" + name + "\" is already registered; keeping the first one.");
    }
    return existing;
  }
  // Written as a negated test so that NaN, which fails every ordered comparison, is caught too.
  if (!(length >= 0)) {
    LogWarning("Audio clip \"" + name + "\" has a negative length; it plays for 0 s.");
    length = 0;
  }
  auto clip = std::make_shared<const AudioClip>(AudioClip{std::move(name), length, loop});
  clips_.push_back(clip);
  return clip;
}

AudioClipPtr AudioSystem::FindClip(std::string_view name) const {
  for (const AudioClipPtr& clip : clips_) {
    if (clip->name == name) return clip;
  }
  return nullptr;
}

void AudioSystem::SetListenerVolume(float volume) { listenerVolume_ = Clamp01(volume); }

int AudioSystem::audibleCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.audible(); }));
}

int AudioSystem::Start(const Voice& voice) {
  Voice& v = voices_.emplace_back(voice);
  v.id = nextId_++;
  // Provisional for a delayed voice: Update sets it again when the delay has run out.
  v.startTime = world_.time().unscaledTime + std::max(0.0f, v.delay);
  v.effectiveVolume = EffectiveVolume(v);
  // Read before the listeners run, since v may dangle once they have started voices.
  const int id = v.id;
  if (!voiceStarted.empty()) {
    const Voice started = v;  // a listener may start voices and move the list
    voiceStarted.Invoke(started);
  }
  return id;
}

void AudioSystem::StopVoicesOf(const AudioSource& source, bool oneShotsToo) {
  std::erase_if(voices_, [&](const Voice& v) {
    return v.source.get() == &source && (oneShotsToo || !v.oneShot);
  });
}

void AudioSystem::PauseVoicesOf(const AudioSource& source, bool paused) {
  for (Voice& v : voices_) {
    if (v.source.get() == &source) v.paused = paused;
  }
}

Voice* AudioSystem::MainVoiceOf(const AudioSource& source) {
  for (Voice& v : voices_) {
    if (!v.oneShot && v.source.get() == &source) return &v;
  }
  return nullptr;
}

const Voice* AudioSystem::MainVoiceOf(const AudioSource& source) const {
  return const_cast<AudioSystem*>(this)->MainVoiceOf(source);
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  // A voice waiting out its delay counts, and the system-wide pause is not consulted.
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.source.get() == &source && !v.paused; });
}

float AudioSystem::EffectiveVolume(const Voice& voice) const {
  float volume = listenerVolume_ * voice.volumeScale;
  // A raw object whose get() is null marks a source that is gone, which silences the voice; with
  // no raw object, no source volume applies.
  if (voice.source.rawObject()) {
    const AudioSource* source = voice.source.get();
    if (!source || source->mute) return 0;
    volume *= source->volume();
  }
  return Clamp01(volume);
}

void AudioSystem::Update(float /*dt*/) {
  const float dt = world_.time().unscaledDeltaTime;
  const double now = world_.time().unscaledTime;
  std::erase_if(voices_, [&](Voice& v) {
    // A voice dies with its source.
    if (v.source.rawObject() && !v.source) return true;
    if (AudioSource* source = v.source.get()) {
      v.position = source->transform().position();
      if (!v.oneShot) v.loop = source->loop;
    }
    if (!paused() && !v.paused) {
      float run = dt;
      // The frame's time pays off the delay first and the rest plays the clip. With 0.1 s to wait,
      // a 0.25 s frame and pitch 2, run falls to 0.15, startTime lands 0.15 s before now and time
      // grows by 0.3.
      if (v.delay > 0) {
        float waited = std::min(v.delay, run);
        v.delay -= waited;
        run -= waited;
        if (v.delay <= 0) v.startTime = now - run;
      }
      if (v.delay <= 0) {
        float pitch = v.source ? std::max(0.0f, v.source->pitch) : 1.0f;
        v.time += run * pitch;
        float length = v.clip ? v.clip->length : 0;
        if (v.time >= length) {
          // A looping clip of no length ends as well, because fmod by 0 gives NaN. A 0.2 s loop at
          // 0.3 wraps to 0.1.
          if (!v.loop || length <= 0) return true;
          v.time = std::fmod(v.time, length);
        }
      }
    }
    v.effectiveVolume = EffectiveVolume(v);
    return false;
  });
}

void AudioSystem::SceneUnloading() {
  // Voices at a point belong to the scene that made them.
  std::erase_if(voices_, [](const Voice& v) { return !v.source.rawObject(); });
}

}  // namespace engine
