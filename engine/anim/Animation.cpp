/*
 * Plays one clip at a time by blending a transform's position, rotation or scale between two
 * values. Play selects a clip by name and poses it at once, Advance moves the time on and Apply
 * writes the pose. Clips are referred to by index, playing_ for the running one and last_ for the
 * one begun last.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"

namespace engine {

void Animation::AddClip(AnimationClip clip) {
  // Written as a negation so that NaN becomes 0 as well as negative lengths.
  if (!(clip.length >= 0)) clip.length = 0;
  for (AnimationClip& existing : clips_) {
    if (existing.name == clip.name) {
      // Replaced in place, which keeps playing_ and last_ pointing at the same name.
      existing = std::move(clip);
      return;
    }
  }
  // The first clip added becomes the default; its name must be read before the move below.
  if (this->clip.empty()) this->clip = clip.name;
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const AnimationClip& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

float Animation::GetClipLength(std::string_view name) const {
  const AnimationClip* c = GetClip(name);
  return c ? c->length : 0.0f;
}

bool Animation::Play() { return Play(clip); }

bool Animation::Play(std::string_view name) {
  for (int i = 0; i < clipCount(); ++i) {
    if (clips_[i].name != name) continue;
    // last_ stays set after the clip ends or is stopped, so currentClip still names it.
    playing_ = last_ = i;
    time_ = 0;
    Apply(clips_[i], 0);
    return true;
  }
  LogWarning("The animation state " + std::string(name) +
             " could not be played because it couldn't be found on " + gameObject().name() + ".");
  // Whatever was playing carries on.
  return false;
}

void Animation::Stop() { playing_ = -1; }

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips_[playing_].name == name;
}

std::string_view Animation::currentClip() const {
  return last_ >= 0 ? std::string_view(clips_[last_].name) : std::string_view();
}

void Animation::Start() {
  if (playAutomatically && !clip.empty()) Play();
}

void Animation::Advance(float dt) {
  if (playing_ < 0) return;
  const AnimationClip& c = clips_[playing_];
  time_ += dt * speed;
  // A zero length ends here even for a looping clip, which keeps fmod from dividing by zero.
  if (c.length <= 0 || (!c.loop && time_ >= c.length)) {
    // Lands exactly on the end pose however far the step overshot.
    time_ = c.length;
    Apply(c, c.length);
    playing_ = -1;
    return;
  }
  // At length 2, a time of 2.3 wraps to 0.3; a negative time is held at 0.
  if (c.loop) time_ = std::fmod(std::max(0.0f, time_), c.length);
  Apply(c, time_);
}

void Animation::Apply(const AnimationClip& c, float t) {
  if (c.property == AnimationProperty::None) return;
  if (c.target.rawObject() && !c.target) return;  // its target is gone
  // A clip without a target moves its own object.
  Transform* target = c.target ? c.target.get() : &transform();
  // Time 0.5 of length 2 gives 0.25; a zero length gives the end pose.
  float k = c.length > 0 ? std::clamp(t / c.length, 0.0f, 1.0f) : 1.0f;
  switch (c.property) {
    case AnimationProperty::LocalPosition:
      target->SetLocalPosition(glm::mix(c.from, c.to, k));
      break;
    case AnimationProperty::LocalRotation:
      // Through the angles, not the shortest arc: a lid may swing past 180.
      target->SetLocalRotation(EulerToQuat(glm::mix(c.from, c.to, k)));
      break;
    case AnimationProperty::LocalScale: target->SetLocalScale(glm::mix(c.from, c.to, k)); break;
    case AnimationProperty::None: break;
  }
}

}  // namespace engine
