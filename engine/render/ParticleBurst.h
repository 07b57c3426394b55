#pragma once
// A burst of UI particles (the reward coins): Play() throws `count` pictures
// out from the object's position; each flies, falls and fades within
// `duration`. The model only keeps the clock; Sample() gives the front end
// where each particle is, the same for the same seed on every machine.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ParticleBurst : public Behaviour<ParticleBurst> {
 public:
  struct Particle {
    glm::vec2 offset{0};  // canvas pixels from the object's position
    float size = 0;       // pixels
    glm::vec4 color{0};   // alpha fades to 0 at the end of its life
  };

  std::string sprite = "Coin";  // picture name
  int count = 30;
  float duration = 1.2f;
  float startSize = 48;
  glm::vec4 startColor{1, 1, 1, 1};
  float speed = 600;     // initial pixels per second, varied per particle
  float gravity = -900;  // pixels per second squared along y
  bool playOnAwake = false;
  bool useUnscaledTime = false;
  unsigned seed = 1;

  void Awake() override;
  void Update() override;

  // Starts (or restarts) the burst from the beginning.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  float time() const { return time_; }
  int plays() const { return plays_; }

  Particle Sample(int index) const;

 private:
  float time_ = 0;
  int plays_ = 0;  // varies the pattern from one burst to the next
  bool playing_ = false;
};

}  // namespace engine
