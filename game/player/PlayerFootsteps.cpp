/*
 * Plays a random step sound at a fixed interval while an input axis is pushed past the dead zone,
 * and a pop when asked. Update counts stepTimer down by the frame time and calls PlayFootstep once
 * it reaches zero.
 */
#include "game/player/PlayerFootsteps.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

constexpr float kDeadZone = 0.1f;

}  // namespace

glm::vec3 PlayerFootsteps::InputAxis() {
  const engine::Input& input = engine::Input::Current();
  return {input.GetAxis("Horizontal"), input.GetAxis("Vertical"), input.GetAxis("Depth")};
}

void PlayerFootsteps::Update() {
  glm::vec3 axis = InputAxis();
  bool moving = std::fabs(axis.x) > kDeadZone || std::fabs(axis.y) > kDeadZone ||
                std::fabs(axis.z) > kDeadZone;
  if (!moving) {
    // The first step sounds as soon as the stick is pushed again.
    stepTimer = 0;
    return;
  }
  stepTimer -= world().time().deltaTime;
  if (stepTimer <= 0) {
    PlayFootstep();
    // The full interval restarts here and the overshoot is dropped, so with long frames the steps
    // come slightly further apart.
    stepTimer = stepInterval;
  }
}

void PlayerFootsteps::PlayFootstep() {
  if (footstepSounds.empty() || !audioSource) return;
  int index = engine::Random::Range(0, static_cast<int>(footstepSounds.size()));
  if (footstepSounds[index]) audioSource->PlayOneShot(footstepSounds[index]);
}

void PlayerFootsteps::PlayPop() {
  if (audioSource && popSound) audioSource->PlayOneShot(popSound);
}
