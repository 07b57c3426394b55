#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine::Random {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(1);
  return generator;
}
}  // namespace

void InitState(uint32_t seed) { Generator().seed(seed); }

uint32_t NextBits() { return static_cast<uint32_t>(Generator()()); }

int Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t bits;
  do {
    bits = NextBits();
  } while (bits >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

float Value() {
  // 24 bits of mantissa, scaled so that both 0 and 1 can occur.
  return static_cast<float>(NextBits() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Range(float min, float max) {
  float t = Value();
  float v = min + (max - min) * t;
  // Guard against rounding outside the range.
  if (min <= max) return std::fmin(std::fmax(v, min), max);
  return std::fmin(std::fmax(v, max), min);
}

glm::vec3 InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine::Random
