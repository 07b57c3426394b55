#pragma once

namespace engine {

// Game time of a world. deltaTime is scaled by timeScale; inside a physics
// step it reads fixedDeltaTime.
struct Time {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch never runs more steps than this
  double time = 0;                       // scaled seconds since the world began
  double unscaledTime = 0;
  double fixedTime = 0;
  int frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
