#pragma once
// The one random generator of the game. Seeded once, it replays the same
// numbers on every platform: the mapping to ranges is ours, not the standard
// library's (whose distributions differ between implementations).

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine::Random {

void InitState(uint32_t seed);
uint32_t NextBits();
// Integers: min included, max excluded. max <= min yields min.
int Range(int min, int max);
// Floats: both ends included.
float Range(float min, float max);
// Uniform in [0, 1].
float Value();
glm::vec3 InsideUnitSphere();

}  // namespace engine::Random
