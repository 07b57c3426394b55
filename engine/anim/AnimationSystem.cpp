/*
 * Advances the enabled animated components in the order they registered. Disabling one only nulls
 * its entry, so live_ keeps its indices while a callback runs, and Update drops the null entries
 * after its loop.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void AnimatedComponent::OnEnable() { AnimationSystem::Of(world()).Register(*this); }

void AnimatedComponent::OnDisable() {
  // GetSystem instead of Of: disabling a component must not create the system in a world that has
  // none.
  if (auto* system = world().GetSystem<AnimationSystem>()) system->Unregister(*this);
}

AnimationSystem& AnimationSystem::Of(World& world) {
  return world.GetOrAddSystem<AnimationSystem>();
}

void AnimationSystem::Register(AnimatedComponent& component) {
  for (const auto& ref : live_) {
    if (ref.get() == &component) return;
  }
  live_.emplace_back(&component);
}

void AnimationSystem::Unregister(AnimatedComponent& component) {
  for (auto& ref : live_) {
    if (ref.get() == &component) {
      ref = nullptr;
      dirty_ = true;
    }
  }
}

int AnimationSystem::count() const {
  return static_cast<int>(
      std::count_if(live_.begin(), live_.end(), [](const auto& ref) { return bool(ref); }));
}

void AnimationSystem::Update(float dt) {
  // Components enabled by a callback in this loop start moving next frame.
  const size_t n = live_.size();
  // By index, because Advance may enable a component and the emplace_back in Register can
  // invalidate iterators.
  for (size_t i = 0; i < n; ++i) {
    AnimatedComponent* component = live_[i].get();
    if (!component) {
      dirty_ = true;
      continue;
    }
    component->Advance(dt);
  }
  if (dirty_) {
    std::erase_if(live_, [](const auto& ref) { return !ref; });
    dirty_ = false;
  }
}

}  // namespace engine
