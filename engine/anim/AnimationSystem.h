#pragma once
// Advances every enabled animator, animation player and cutscene director of
// the world once per frame, after the components' Update and before the
// sequences that wait a frame, on scaled game time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/System.h"

namespace engine {

class World;

// Base of the components the AnimationSystem drives.
class AnimatedComponent : public Component {
 public:
  virtual void Advance(float dt) = 0;

  void OnEnable() override;
  void OnDisable() override;
};

class AnimationSystem : public System {
 public:
  explicit AnimationSystem(World&) {}
  static AnimationSystem& Of(World& world);

  void Register(AnimatedComponent& component);
  void Unregister(AnimatedComponent& component);
  int count() const;

  void Update(float dt) override;

 private:
  std::vector<Ref<AnimatedComponent>> live_;
  bool dirty_ = false;
};

}  // namespace engine
