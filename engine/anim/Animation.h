#pragma once
// A player of named clips ("Open", "Close"). A clip may move one transform
// between two keys (a local position, a local rotation in Euler degrees or a
// local scale) so that lids and doors visibly swing; without keys it only
// keeps time. A clip that is not looping holds its last pose when it ends.

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Transform.h"

namespace engine {

enum class AnimationProperty { None, LocalPosition, LocalRotation, LocalScale };

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  AnimationProperty property = AnimationProperty::None;
  // Moved from `from` to `to` over the clip; none: the player's own transform.
  Ref<Transform> target{};
  glm::vec3 from{0};
  glm::vec3 to{0};
};

class Animation : public Behaviour<Animation, AnimatedComponent> {
 public:
  std::string clip;  // the default clip, played by Play() and playAutomatically
  bool playAutomatically = false;
  float speed = 1;

  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(std::string_view name) const;
  float GetClipLength(std::string_view name) const;  // 0 when unknown
  int clipCount() const { return static_cast<int>(clips_.size()); }

  // Starts the clip from its beginning; false (and a warning) when unknown.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  bool isPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view name) const;
  // The clip playing or last played, and its time in seconds.
  std::string_view currentClip() const;
  float time() const { return time_; }

  void Start() override;
  void Advance(float dt) override;

 private:
  void Apply(const AnimationClip& clip, float t);

  std::vector<AnimationClip> clips_;
  int playing_ = -1;
  int last_ = -1;
  float time_ = 0;
};

}  // namespace engine
