#pragma once
// Plays a cutscene: a timeline of `duration` seconds with keyed transform
// tracks and signals (named operations called at a time). `speed` scales
// its clock, so at speed 2 the run lasts half as long. When a run ends (it
// reaches the end or is stopped) `stopped` is raised, once per run.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"

namespace engine {

class PlayableDirector;

enum class PlayState { Stopped, Paused, Playing };
// None: stop at the end. Hold: stay on the last frame, still playing.
// Loop: start over.
enum class DirectorWrapMode { None, Hold, Loop };

struct TransformKey {
  float time = 0;
  glm::vec3 position{0};
  glm::vec3 eulerAngles{0};  // degrees
};

// Moves a transform through its keys (sorted by time), in world space.
struct TransformTrack {
  Ref<Transform> target{};
  std::vector<TransformKey> keys{};
};

// Calls `method` on `receiver` when the clock passes `time`.
struct DirectorSignal {
  float time = 0;
  Ref<Component> receiver{};
  std::string method;
  Arg arg{};
};

class PlayableDirector : public Behaviour<PlayableDirector, AnimatedComponent> {
 public:
  float duration = 0;       // seconds at speed 1
  bool playOnAwake = true;  // plays whenever the director is enabled
  DirectorWrapMode wrapMode = DirectorWrapMode::None;
  std::vector<TransformTrack> tracks;
  std::vector<DirectorSignal> signals;

  // Raised with the director when a run ends.
  Event<PlayableDirector&> stopped;
  Event<PlayableDirector&> played;

  // The playback speed of the whole timeline; negative reads as 0.
  float speed() const { return speed_; }
  void SetSpeed(float speed);

  // From the start, or on from where a pause left it.
  void Play();
  void Pause();
  void Resume();
  // Ends the run (raising `stopped` if it was running) and rewinds.
  void Stop();
  PlayState state() const { return state_; }
  double time() const { return time_; }
  void SetTime(double seconds);
  // Applies the tracks at the current time (after SetTime while stopped).
  void Evaluate();

  void OnEnable() override;
  void OnDisable() override;
  void Advance(float dt) override;

 private:
  void FireSignals(double from, double to);

  double time_ = 0;
  float speed_ = 1;
  PlayState state_ = PlayState::Stopped;
};

}  // namespace engine
