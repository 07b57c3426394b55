#pragma once
// Tweens: a value, a transform's local scale or position, a UI graphic's
// colour or a material colour moved towards a target over time on one of
// the easing curves. A tween holds its target as a Ref and dies with it
// (without calling back). All advance in the TweenSystem's Update, after the
// components' Update, on scaled game time unless told otherwise.
//
//   TweenSystem::Of(world).LocalScale(button, recorded * 1.2f, 0.4f)
//       .SetEase(Ease::OutBounce).SetLoops(2, LoopType::PingPong)
//       .OnComplete([=] { ... });

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {

class Graphic;
class MeshRenderer;
class Transform;
class TweenSystem;
class World;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
};
// The curve a tween uses unless it is given another.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress (0 at the start, 1 at the end) for a linear t in 0..1.
float Evaluate(Ease ease, float t);

// Restart: each loop starts again from the start value. PingPong: every
// second loop runs back, so an even count ends where it began.
enum class LoopType { Restart, PingPong };

using TweenId = int;

// Set-up of a tween just made; every call returns the handle again.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenSystem* system, TweenId id) : system_(system), id_(id) {}

  TweenId id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

  TweenHandle& SetEase(Ease ease);
  // count loops of the whole duration each; -1 loops until cancelled.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& SetDelay(float seconds);
  TweenHandle& SetIgnoreTimeScale(bool ignore = true);
  // Called once, after the last loop, with the end value already applied.
  TweenHandle& OnComplete(std::function<void()> callback);

 private:
  TweenSystem* system_ = nullptr;
  TweenId id_ = 0;
};

class TweenSystem : public System {
 public:
  explicit TweenSystem(World& world);
  static TweenSystem& Of(World& world);

  // A float from `from` to `to`, handed to `setter` every step. With an
  // owner the tween dies with it.
  TweenHandle Value(float from, float to, float duration, std::function<void(float)> setter,
                    Ref<Object> owner = {});
  // The start values are read when the tween starts (after its delay).
  TweenHandle LocalScale(Transform& target, const glm::vec3& to, float duration);
  TweenHandle LocalPosition(Transform& target, const glm::vec3& to, float duration);
  TweenHandle Color(Graphic& target, const glm::vec4& to, float duration);
  // Changes the renderer's own material instance, never a shared one.
  TweenHandle MaterialColor(MeshRenderer& target, std::string property, const glm::vec4& to,
                            float duration);

  // Cancelling drops the tween where it is; with `complete` it first jumps
  // to its end value and calls back. Returns how many were cancelled.
  int Cancel(TweenId id, bool complete = false);
  int CancelAll(const Object& target, bool complete = false);
  int CancelAll();
  bool IsTweening(TweenId id) const;
  bool IsTweening(const Object& target) const;
  int count() const;

  void Update(float dt) override;

 private:
  friend class TweenHandle;
  enum class Kind { Value, LocalScale, LocalPosition, Color, MaterialColor };
  struct Tween {
    TweenId id = 0;
    Kind kind = Kind::Value;
    Ref<Object> target{};  // dies with it
    bool hasTarget = false;
    std::function<void(float)> setter{};
    std::string property{};
    glm::vec4 from{0};
    glm::vec4 to{0};
    float duration = 0;
    float delay = 0;
    float elapsed = 0;  // since the delay ended
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool ignoreTimeScale = false;
    bool started = false;
    bool dead = false;
    std::function<void()> onComplete{};
  };

  TweenHandle Add(Tween tween);
  // A tween of a target object towards `to` (scale, position or colour).
  TweenHandle Targeted(Kind kind, Object& target, const glm::vec4& to, float duration);
  Tween* Find(TweenId id);
  const Tween* Find(TweenId id) const;
  bool TargetGone(const Tween& tween) const;
  void Begin(Tween& tween);
  void Apply(Tween& tween, float progress);
  // Moves the tween to `elapsed` seconds; true once its last loop is done.
  bool Seek(Tween& tween, float elapsed);
  void Finish(Tween& tween);

  World& world_;
  // Boxed, so a callback that starts a tween never moves the one running.
  std::vector<std::unique_ptr<Tween>> tweens_;
  TweenId nextId_ = 1;
};

}  // namespace engine
