#pragma once
// Where the player hears from (put it on the camera) and the master volume of
// every sound. The volume and the pause belong to the current world's
// AudioSystem, so worlds (and tests) never share them.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour<AudioListener> {
 public:
  // Master volume, 0..1; setting it clamps, NaN reads as 0.
  static float volume();
  static void SetVolume(float volume);
  // Holds every voice while set.
  static bool pause();
  static void SetPause(bool paused);
};

}  // namespace engine
