/*
 * Carries the world's sounding voices to the audio device. After each frame Update() turns the
 * sound model's voices into mixer voices, with volume and pan as heard from the listener, and
 * hands the whole list to the mixer; SDL's callback pulls the mixed samples from that same mixer
 * on its own schedule. Samples are synthesised on first use and cached by clip name, so two clips
 * with one name share a sound.
 */
#include "app/SoundDevice.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <glm/geometric.hpp>

#include "app/SoundSynth.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace aisle::app {

namespace {

// The clips every store needs, under the names the game's sound sources use.
struct StandardClip {
  const char* name;
  SoundKind kind;
  bool loop;
};
// The kind here sets only the registered length. The sound itself is chosen from the name by
// SoundKindFor(), so a new entry's name must match the same kind there.
constexpr StandardClip kStandard[] = {
    {"click", SoundKind::Click, false},
    {"pop", SoundKind::Pop, false},
    {"footstep", SoundKind::Footstep, false},
    {"door_open", SoundKind::DoorOpen, false},
    {"door_close", SoundKind::DoorClose, false},
    {"lid", SoundKind::Lid, false},
    {"scan_beep", SoundKind::ScanBeep, false},
    {"coins", SoundKind::Coins, false},
    {"thud", SoundKind::Thud, false},
    {"level_up", SoundKind::LevelUp, false},
    {"whoosh", SoundKind::Whoosh, false},
    {"music", SoundKind::Music, true},
};

// SDL counts bytes and the mixer counts stereo frames of two floats, 8 bytes each: 4096 bytes are
// 512 frames.
void Fill(void* self, Uint8* stream, int bytes) {
  static_cast<Mixer*>(self)->Render(reinterpret_cast<float*>(stream),
                                    bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

SoundDevice::SoundDevice() = default;

// Closing the device ends the callbacks, which must happen before mixer_ is destroyed because
// Fill() renders from it.
SoundDevice::~SoundDevice() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SoundDevice::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms: clicks follow taps closely
  want.callback = Fill;
  want.userdata = &mixer_;
  // The final 0 allows no changes to the format, so SDL converts if the hardware differs and
  // Fill() can count on stereo floats at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; without this call the callback never runs.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SoundDevice::RegisterClips(engine::World& world) {
  engine::AudioSystem& audio = engine::AudioSystem::Of(world);
  for (const StandardClip& c : kStandard) {
    // A clip already registered under the name keeps its own length and loop flag.
    if (!audio.FindClip(c.name)) audio.AddClip(c.name, NaturalLength(c.kind), c.loop);
  }
}

SoundDevice::Samples SoundDevice::SamplesFor(const engine::AudioClip& clip) {
  if (auto it = samples_.find(clip.name); it != samples_.end()) return it->second;
  if (auto it = making_.find(clip.name); it != making_.end()) {
    // A wait of zero only polls, so the frame never blocks on the worker. Until the samples are
    // ready the voice has none.
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
    Samples made = it->second.get();
    making_.erase(it);
    samples_[clip.name] = made;
    return made;
  }
  SoundMatch match = SoundKindFor(clip.name);
  // The insert succeeds only the first time, so each unknown name is logged once.
  if (!match.known && warned_.insert(clip.name).second) {
    engine::LogWarning("No sound made for the clip \"" + clip.name + "\"; it plays a click.");
  }
  const float length = clip.length > 0 ? clip.length : NaturalLength(match.kind);
  auto make = [kind = match.kind, seconds = clip.length] {
    return std::make_shared<const std::vector<float>>(Synthesize(kind, kSampleRate, seconds));
  };
  // A click is made in microseconds; music takes long enough to hold up a frame.
  if (length < kWorkerSeconds) return samples_[clip.name] = make();
  // The future has to be stored: one from std::async waits in its destructor, so dropping it would
  // stall the frame until the work was done. The lambda holds copies, not the clip.
  making_[clip.name] = std::async(std::launch::async, make);
  return nullptr;
}

void SoundDevice::SetPaused(bool paused) { mixer_.SetPaused(paused); }

void SoundDevice::Update(engine::World& world) {
  voices_.clear();
  auto* audio = world.GetSystem<engine::AudioSystem>();
  if (!audio || muted_) {
    // Syncing the empty list takes away the voices handed over earlier.
    mixer_.Sync(voices_);
    return;
  }
  // Positional voices are heard from the listener (the camera, usually).
  glm::vec3 ear(0), earRight(1, 0, 0);
  if (auto* listener = world.FindObjectOfType<engine::AudioListener>()) {
    ear = listener->transform().position();
    earRight = listener->transform().right();
  }
  const bool paused = audio->paused();
  for (const engine::Voice& v : audio->voices()) {
    if (!v.clip || v.delay > 0) continue;
    MixVoice m;
    m.id = v.id;
    m.samples = SamplesFor(*v.clip);  // none yet: the mixer takes the voice up when ready
    m.time = v.time;
    m.volume = v.effectiveVolume;
    m.loop = v.loop;
    m.paused = v.paused || paused;
    if (engine::AudioSource* source = v.source.get()) m.pitch = source->pitch;
    if (v.positional) {
      // Within a metre the volume is untouched; at 3 m it is 1 / (1 + 0.3 * 2), or 0.625. A sound
      // directly to the right pans to 0.7, not fully to one side. At the ear itself there is no
      // direction to divide out, so the pan keeps its default.
      glm::vec3 to = v.position - ear;
      float distance = glm::length(to);
      // Roll off beyond a metre, like a small room; pan by the side it comes from.
      m.volume *= 1.0f / (1.0f + 0.3f * std::max(distance - 1.0f, 0.0f));
      if (distance > 1e-3f) m.pan = glm::dot(to / distance, earRight) * 0.7f;
    }
    voices_.push_back(std::move(m));
  }
  mixer_.Sync(voices_);
}

}  // namespace aisle::app
