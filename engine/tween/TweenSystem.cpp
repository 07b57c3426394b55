/*
 * Advances timed animations of scales, positions, colours and plain numbers. Set-up calls append a
 * tween to one list and return a handle that holds the system and an id, through which options are
 * set. On each Update a tween first uses up its delay, then Begin captures its start value, Seek
 * turns elapsed time into eased progress, and Apply writes the result to the target. Finishing and
 * cancelling only mark a tween dead; the sweep at the end of Update removes it, so tween
 * references stay usable while callbacks run.
 */
#include "engine/tween/TweenSystem.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Maps loop progress to eased progress, clamping only the input. The Back and Elastic curves can
// return values outside 0 to 1, while InQuad at 0.5 gives 0.25.
float Evaluate(Ease ease, float t) {
  using E = tweeny::easing;
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
  }
  // Reached only when ease holds a value outside the cases above, which then acts as linear.
  return t;
}

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease ease) {
  // Each setter looks the tween up again by id, so on an empty handle or a tween that has ended it
  // does nothing and the call chain still works.
  if (auto* t = system_ ? system_->Find(id_) : nullptr) t->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  if (auto* t = system_ ? system_->Find(id_) : nullptr) {
    // Any negative count becomes -1, meaning forever, and 0 becomes 1, so Seek never sees zero
    // loops.
    t->loops = count < 0 ? -1 : std::max(1, count);
    t->loopType = type;
  }
  return *this;
}

// Update counts the delay down before adding to elapsed, so a delay set on a running tween holds
// it where it is.
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (auto* t = system_ ? system_->Find(id_) : nullptr) {
    t->delay = std::isnan(seconds) ? 0.0f : std::max(0.0f, seconds);
  }
  return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
  if (auto* t = system_ ? system_->Find(id_) : nullptr) t->ignoreTimeScale = ignore;
  return *this;
}

// Replaces any earlier callback. It runs when the tween ends or is cancelled with complete set,
// not on a plain cancel.
TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  if (auto* t = system_ ? system_->Find(id_) : nullptr) t->onComplete = std::move(callback);
  return *this;
}

// ---------------------------------------------------------------- system

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem& TweenSystem::Of(World& world) { return world.GetOrAddSystem<TweenSystem>(); }

TweenHandle TweenSystem::Add(Tween tween) {
  tween.id = nextId_++;
  // Written as a negation so that NaN is caught along with negative durations.
  if (!(tween.duration >= 0)) tween.duration = 0;
  // Each tween has its own allocation, so a reference held by Update survives the list growing
  // when a callback adds a tween.
  tweens_.push_back(std::make_unique<Tween>(std::move(tween)));
  return TweenHandle(this, tweens_.back()->id);
}

TweenHandle TweenSystem::Value(float from, float to, float duration,
                               std::function<void(float)> setter, Ref<Object> owner) {
  Tween t;
  t.kind = Kind::Value;
  // Must be read before owner is moved from. It lets TargetGone tell a tween that never had an
  // owner from one whose owner has gone.
  t.hasTarget = owner.rawObject() != nullptr;
  t.target = std::move(owner);
  t.setter = std::move(setter);
  t.from = glm::vec4(from);
  t.to = glm::vec4(to);
  t.duration = duration;
  return Add(std::move(t));
}

// Leaves from unset: Begin reads it once the delay is over, so a delayed tween starts from the
// value the target has by then.
TweenHandle TweenSystem::Targeted(Kind kind, Object& target, const glm::vec4& to, float duration) {
  Tween t;
  t.kind = kind;
  t.target = &target;
  t.hasTarget = true;
  t.to = to;
  t.duration = duration;
  return Add(std::move(t));
}

TweenHandle TweenSystem::LocalScale(Transform& target, const glm::vec3& to, float duration) {
  return Targeted(Kind::LocalScale, target, glm::vec4(to, 0), duration);
}

TweenHandle TweenSystem::LocalPosition(Transform& target, const glm::vec3& to, float duration) {
  return Targeted(Kind::LocalPosition, target, glm::vec4(to, 0), duration);
}

TweenHandle TweenSystem::Color(Graphic& target, const glm::vec4& to, float duration) {
  return Targeted(Kind::Color, target, to, duration);
}

TweenHandle TweenSystem::MaterialColor(MeshRenderer& target, std::string property,
                                       const glm::vec4& to, float duration) {
  Tween t;
  t.kind = Kind::MaterialColor;
  t.target = &target;
  t.hasTarget = true;
  t.property = std::move(property);
  t.to = to;
  t.duration = duration;
  return Add(std::move(t));
}

TweenSystem::Tween* TweenSystem::Find(TweenId id) {
  // New tweens sit at the back, where set-up calls look first.
  for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
    // A dead tween counts as missing even though it stays in the list until the sweep.
    if ((*it)->id == id) return (*it)->dead ? nullptr : it->get();
  }
  return nullptr;
}

const TweenSystem::Tween* TweenSystem::Find(TweenId id) const {
  return const_cast<TweenSystem*>(this)->Find(id);
}

bool TweenSystem::TargetGone(const Tween& t) const { return t.hasTarget && !t.target; }

// The target must still exist, which callers check with TargetGone first. The casts rely on each
// kind being paired with its target type at set-up.
void TweenSystem::Begin(Tween& t) {
  t.started = true;
  Object* target = t.target.get();
  switch (t.kind) {
    case Kind::Value: break;
    case Kind::LocalScale:
      t.from = glm::vec4(static_cast<Transform*>(target)->localScale(), 0);
      break;
    case Kind::LocalPosition:
      t.from = glm::vec4(static_cast<Transform*>(target)->localPosition(), 0);
      break;
    case Kind::Color: t.from = static_cast<Graphic*>(target)->color(); break;
    case Kind::MaterialColor:
      t.from = static_cast<MeshRenderer*>(target)->material()->GetColor(t.property);
      break;
  }
}

void TweenSystem::Apply(Tween& t, float progress) {
  // Not glm::mix with a clamp: out-back and elastic curves overshoot on purpose.
  const glm::vec4 value = t.from + (t.to - t.from) * progress;
  Object* target = t.target.get();
  switch (t.kind) {
    case Kind::Value:
      if (t.setter) t.setter(value.x);
      break;
    case Kind::LocalScale: static_cast<Transform*>(target)->SetLocalScale(glm::vec3(value)); break;
    case Kind::LocalPosition:
      static_cast<Transform*>(target)->SetLocalPosition(glm::vec3(value));
      break;
    case Kind::Color: static_cast<Graphic*>(target)->SetColor(value); break;
    case Kind::MaterialColor:
      static_cast<MeshRenderer*>(target)->material()->SetColor(t.property, value);
      break;
  }
}

bool TweenSystem::Seek(Tween& t, float elapsed) {
  const bool forever = t.loops < 0;
  if (t.duration <= 0) {
    if (forever) return false;  // nothing to loop over; it waits to be cancelled
    // An even number of ping-pong loops ends back at the start value: 2 loops end at 0, 3 loops at
    // 1.
    bool back = t.loopType == LoopType::PingPong && t.loops % 2 == 0;
    Apply(t, back ? 0.0f : 1.0f);
    return true;
  }
  // Frame times summed in floats fall a hair short of the total.
  const double total = static_cast<double>(t.duration) * t.loops;
  // An endless tween has a negative total, so it must be excluded here. The end value skips the
  // easing and lands on the exact end point.
  if (!forever && elapsed >= total - 1e-5) {
    bool back = t.loopType == LoopType::PingPong && t.loops % 2 == 0;
    Apply(t, back ? 0.0f : 1.0f);
    return true;
  }
  const double loop = std::floor(elapsed / t.duration);
  float local = static_cast<float>((elapsed - loop * t.duration) / t.duration);
  if (t.loopType == LoopType::PingPong && static_cast<long long>(loop) % 2 == 1) local = 1 - local;
  Apply(t, Evaluate(t.ease, local));
  return false;
}

void TweenSystem::Finish(Tween& t) {
  // Marked dead before the callback runs, so a callback that cancels its own tween finds nothing
  // and cannot complete it twice.
  t.dead = true;
  if (!t.onComplete) return;
  auto callback = std::move(t.onComplete);
  t.onComplete = nullptr;
  callback();
}

// Returns 1 if a live tween was stopped, else 0. With complete set it jumps to the end and runs
// the callback, unless the target has gone.
int TweenSystem::Cancel(TweenId id, bool complete) {
  Tween* t = Find(id);
  if (!t) return 0;
  if (complete && !TargetGone(*t)) {
    // A tween still waiting has no start value yet, and an even ping-pong count ends on it.
    if (!t->started) Begin(*t);
    // An endless tween has no last loop, so it settles on its target value, even for ping-pong.
    if (t->loops < 0) {
      Apply(*t, 1);
    } else {
      // Infinity passes any total, so Seek takes its finishing branch before the loop arithmetic.
      Seek(*t, std::numeric_limits<float>::infinity());
    }
    Finish(*t);
  }
  t->dead = true;
  return 1;
}

int TweenSystem::CancelAll(const Object& target, bool complete) {
  // Ids are collected first because completion callbacks may add tweens and invalidate the
  // iteration. One that an earlier callback already cancelled adds 0 to the count.
  std::vector<TweenId> ids;
  for (const auto& t : tweens_) {
    if (!t->dead && t->target.get() == &target) ids.push_back(t->id);
  }
  int n = 0;
  for (TweenId id : ids) n += Cancel(id, complete);
  return n;
}

// Runs no callbacks and leaves the values where they are. Tweens whose target has gone are counted
// too, unlike in count().
int TweenSystem::CancelAll() {
  int n = 0;
  for (auto& t : tweens_) {
    if (!t->dead) ++n;
    t->dead = true;
  }
  return n;
}

bool TweenSystem::IsTweening(TweenId id) const {
  const Tween* t = Find(id);
  // A tween whose target has gone stays in the list until the next Update, so it is ruled out
  // here.
  return t && !TargetGone(*t);
}

bool TweenSystem::IsTweening(const Object& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](const auto& t) { return !t->dead && t->target.get() == &target; });
}

int TweenSystem::count() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [this](const auto& t) {
    return !t->dead && !TargetGone(*t);
  }));
}

void TweenSystem::Update(float dt) {
  const float unscaled = world_.time().unscaledDeltaTime;
  // Tweens started by a callback in this loop begin next frame.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = *tweens_[i];
    if (t.dead) continue;
    if (TargetGone(t)) {
      t.dead = true;
      continue;
    }
    float step = t.ignoreTimeScale ? unscaled : dt;
    if (t.delay > 0) {
      // Time left over from the delay goes into the animation: with 0.01 left and a step of 0.016,
      // the tween advances by 0.006 in this frame.
      float waited = std::min(t.delay, step);
      t.delay -= waited;
      step -= waited;
      if (t.delay > 1e-5f) continue;
      t.delay = 0;
    }
    if (!t.started) Begin(t);
    t.elapsed += step;
    if (Seek(t, t.elapsed)) Finish(t);
  }
  // Removal waits until the loop is done, which keeps the indices below n valid.
  std::erase_if(tweens_, [](const auto& t) { return t->dead; });
}

}  // namespace engine
