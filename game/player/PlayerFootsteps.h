#pragma once
// Step sounds while the movement stick is pushed, and the pop of an item
// landing on a rack. Steps follow the stick alone, not whether the player
// can walk.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class PlayerFootsteps : public engine::Behaviour<PlayerFootsteps> {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<engine::AudioClipPtr> footstepSounds;  // one picked at random per step
  float stepInterval = 0.5f;
  float stepTimer = 0;  // seconds until the next step
  engine::AudioClipPtr popSound;

  void Update() override;
  void PlayPop();

  // ("Horizontal", "Vertical", "Depth").
  static glm::vec3 InputAxis();

 private:
  void PlayFootstep();
};
