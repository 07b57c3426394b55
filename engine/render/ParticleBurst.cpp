#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/World.h"

namespace engine {

namespace {

// A hash, not the world's generator: drawing must never move the game's
// random stream, or a windowed run would not replay like a headless one.
float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 1) * 0xC2B2AE3Du;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

void ParticleBurst::Awake() {
  if (playOnAwake) Play();
}

void ParticleBurst::Update() {
  if (!playing_) return;
  const Time& clock = world().time();
  time_ += useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime;
  if (time_ >= duration) {
    time_ = duration;
    playing_ = false;
  }
}

void ParticleBurst::Play() {
  time_ = 0;
  playing_ = duration > 0 && count > 0;
  ++plays_;
}

void ParticleBurst::Stop() {
  playing_ = false;
  time_ = 0;
}

ParticleBurst::Particle ParticleBurst::Sample(int index) const {
  Particle p;
  if (!playing_ || index < 0 || index >= count || duration <= 0) return p;
  auto u = static_cast<std::uint32_t>(index);
  auto s = seed + static_cast<std::uint32_t>(plays_) * 7919u;
  // Upwards fan, so the coins fountain out and rain down.
  float angle = std::numbers::pi_v<float> * (0.1f + 0.8f * Hash01(s, u, 0));
  float velocity = speed * (0.5f + 0.5f * Hash01(s, u, 1));
  float life = duration * (0.6f + 0.4f * Hash01(s, u, 2));
  float t = std::min(time_, life);
  p.offset = {std::cos(angle) * velocity * t,
              std::sin(angle) * velocity * t + 0.5f * gravity * t * t};
  p.size = startSize * (0.7f + 0.6f * Hash01(s, u, 3));
  p.color = startColor;
  p.color.a *= time_ >= life ? 0.0f : 1.0f - t / life;
  return p;
}

}  // namespace engine
