/*
 * Sync turns the model's voice list into per-voice targets, and Render moves each voice's gain and
 * position sample by sample towards them. Both hold mutex_ while they touch playing_, as they run
 * on different threads. Voices enter the map in Sync and leave it only in Render, once they finish
 * or have faded out.
 */
#include "app/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace aisle::app {

namespace {
// The model lags the device by up to a frame or two; only a bigger gap is a real jump.
constexpr float kResyncSeconds = 0.15f;
// Per-sample step of the gain towards its target: about 5 ms from silence to full.
constexpr float kGainStepSeconds = 0.005f;
}  // namespace

void Mixer::Sync(const std::vector<MixVoice>& voices) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Every voice counts as ending until the list names it again with samples that are not empty, so
  // Render can read the samples unchecked.
  for (auto& [id, p] : playing_) p.ending = true;
  for (const MixVoice& v : voices) {
    if (!v.samples || v.samples->empty()) continue;
    auto it = playing_.find(v.id);
    if (it == playing_.end()) {
      Playing p;
      p.voice = v;
      p.position = double(v.time) * rate_;
      p.target = v.paused ? 0 : v.volume;
      p.gain = 0;
      playing_.emplace(v.id, std::move(p));
      continue;
    }
    Playing& p = it->second;
    double modelPosition = double(v.time) * rate_;
    double length = double(p.voice.samples->size());
    double gap = std::abs(modelPosition - p.position);
    // Across a loop's seam the short way round counts: in a clip of 48000 samples, 47900 and 100
    // are 200 apart, not 47800.
    if (p.voice.loop && length > 0) gap = std::min(gap, length - gap);
    bool jumped = gap > kResyncSeconds * rate_ * std::max(1.0f, v.pitch);
    // Compared before p.voice is overwritten below, or the change would be lost.
    bool newClip = v.samples != p.voice.samples;
    p.voice = v;
    if (jumped || newClip) p.position = modelPosition;
    p.target = v.paused ? 0 : v.volume;
    p.ending = false;
  }
}

void Mixer::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = paused;
}

int Mixer::activeVoices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(playing_.size());
}

void Mixer::Render(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  std::lock_guard<std::mutex> lock(mutex_);
  if (paused_) return;
  const float step = 1.0f / (kGainStepSeconds * float(rate_));
  for (auto it = playing_.begin(); it != playing_.end();) {
    Playing& p = it->second;
    const std::vector<float>& s = *p.voice.samples;
    const double length = double(s.size());
    const float target = p.ending ? 0.0f : p.target;
    // Equal-power pan.
    float angle = (std::clamp(p.voice.pan, -1.0f, 1.0f) + 1) * 0.25f * 3.14159265f;
    // With the caps below, pan 0 gives 1 on both sides and pan 1 gives 0 left, 1 right: panning
    // only lowers the far side.
    float left = std::cos(angle) * 1.41421356f, right = std::sin(angle) * 1.41421356f;
    left = std::min(left, 1.0f);
    right = std::min(right, 1.0f);
    bool finished = false;
    for (int f = 0; f < frames; ++f) {
      if (p.gain < target) {
        p.gain = std::min(target, p.gain + step);
      } else if (p.gain > target) {
        p.gain = std::max(target, p.gain - step);
      }
      bool holding = p.voice.paused && !p.ending;
      if (p.position >= length) {
        if (!p.voice.loop) {
          finished = true;
          break;
        }
        p.position = std::fmod(p.position, length);
      }
      auto i = static_cast<size_t>(p.position);
      double frac = p.position - double(i);
      // The last sample blends into the first when looping, otherwise into itself. Position 2.25
      // takes 0.75 of sample 2 and 0.25 of sample 3.
      size_t j = i + 1 < s.size() ? i + 1 : (p.voice.loop ? 0 : i);
      float sample = float(double(s[i]) * (1 - frac) + double(s[j]) * frac) * p.gain;
      out[2 * f] += sample * left;
      out[2 * f + 1] += sample * right;
      // The floor keeps a voice moving at zero or negative pitch, so a one-shot still reaches its
      // end.
      if (!holding) p.position += std::max(0.01f, p.voice.pitch);
    }
    // A fade may span several calls; a paused voice at gain 0 stays, keeping its place.
    if (finished || (p.ending && p.gain <= 0)) {
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
  // A soft limiter keeps many voices at once from clipping harshly.
  for (int i = 0; i < frames * 2; ++i) {
    float x = out[i];
    out[i] = x / (1.0f + std::abs(x) * 0.25f);
  }
}

}  // namespace aisle::app
