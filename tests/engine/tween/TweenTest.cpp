/*
 * Plays tweens on a live World in fixed frames and checks what they leave behind: final values,
 * callback counts and the number of tweens still running. The cases share a fixture that owns the
 * world, fetches its tween system and makes one object to animate. Nothing advances until the
 * world is stepped, so a case starts its tweens, steps a known stretch of time, then reads the
 * object or a captured variable. The ease curves are checked by themselves at the end, without a
 * world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Members initialise in declaration order, so world has to stay first: tweens and button are both
// made from it.
struct TweenFixture : ::testing::Test {
  World world;
  TweenSystem& tweens = TweenSystem::Of(world);
  GameObject* button = world.CreateObject("Button");

  void Run(float seconds) {
    // Rounds to the nearest frame, because a float quotient such as 0.05 / kFrame can land just
    // under 3 and truncation would then lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
      world.Step(kFrame);
    }
  }
};

TEST_F(TweenFixture, TwoThereAndBackLoopsEndAtTheStartAndCallBackOnce) {
  struct Case {
    Ease ease;
    float duration;
  };
  // The duration is that of one loop, so the slowest case needs 2 * 0.5 = 1 second, well inside
  // the 120 frames (2 seconds) stepped below.
  const Case cases[] = {{Ease::OutBounce, 0.4f}, {Ease::InOutSine, 0.5f}, {kDefaultEase, 0.2f}};
  for (const Case& c : cases) {
    button->transform().SetLocalScale({1, 1, 1});
    int calls = 0;
    float peak = 0;
    tweens.LocalScale(button->transform(), glm::vec3(1.2f), c.duration)
        .SetEase(c.ease)
        .SetLoops(2, LoopType::PingPong)
        .OnComplete([&] { ++calls; });
    for (int i = 0; i < 120; ++i) {
      world.Step(kFrame);
      peak = std::max(peak, button->transform().localScale().x);
    }
    // Equality is exact, so the last step may not leave rounding from the curve behind. The peak
    // shows that the scale really went out before it came back.
    EXPECT_EQ(button->transform().localScale(), glm::vec3(1)) << c.duration;
    EXPECT_GT(peak, 1.15f) << c.duration;
    EXPECT_EQ(calls, 1) << c.duration;
    EXPECT_EQ(tweens.count(), 0);
  }
}

TEST_F(TweenFixture, ImageColourTweenRunsThereAndBack) {
  auto* image = button->AddComponent<Image>();
  image->SetColor({1, 1, 1, 1});
  bool done = false;
  tweens.Color(*image, {1, 0.9f, 0.7f, 1}, 0.5f)
      .SetEase(Ease::InOutSine)
      .SetLoops(2, LoopType::PingPong)
      .OnComplete([&] { done = true; });
  // The first loop ends at the far colour, the second back at white.
  Run(0.5f);
  EXPECT_NEAR(image->color().b, 0.7f, 1e-3f);
  Run(0.5f);
  EXPECT_TRUE(done);
  EXPECT_EQ(image->color(), glm::vec4(1));
}

TEST_F(TweenFixture, ValueTweenDrivesAnArcThatLandsOnTheTarget) {
  const glm::vec3 start{0, 1, 0}, target{1, 1.5f, 0};
  GameObject* item = world.CreateObject("Item");
  float highest = 0;
  bool landed = false;
  tweens
      .Value(
          0, 1, 0.25f,
          [&](float t) {
            // Outside 0 to 1 the sine would turn negative and bend the path below the straight
            // line.
            t = std::clamp(t, 0.0f, 1.0f);
            glm::vec3 p = glm::mix(start, target, t);
            p.y += std::sin(std::numbers::pi_v<float> * t) * 0.12f;
            item->transform().SetPosition(p);
            highest = std::max(highest, p.y - glm::mix(start.y, target.y, t));
          },
          item)
      .SetEase(Ease::Linear)
      .OnComplete([&] { landed = true; });
  tweens.LocalScale(item->transform(), glm::vec3(1), 0.125f).SetEase(Ease::OutBounce);
  Run(0.2f);
  EXPECT_FALSE(landed);
  Run(0.1f);
  EXPECT_TRUE(landed);
  EXPECT_EQ(item->transform().position(), target);
  // No frame falls on t = 0.5. The nearest of the 15 are 7/15 and 8/15, where the arc is about
  // 0.1193 high, hence the tolerance.
  EXPECT_NEAR(highest, 0.12f, 1e-3f);
}

TEST_F(TweenFixture, TweenDiesWithItsTargetWithoutCallingBack) {
  GameObject* item = world.CreateObject("Item");
  int calls = 0, steps = 0;
  tweens.LocalScale(item->transform(), glm::vec3(2), 1).OnComplete([&] { ++calls; });
  tweens
      .Value(
          0, 1, 1, [&](float) { ++steps; }, item)
      .OnComplete([&] { ++calls; });
  Run(0.1f);
  world.Destroy(item);
  world.Step(kFrame);
  // Read after the frame that follows Destroy, so a last step within that frame does not count.
  // The run below outlasts both one-second tweens.
  int before = steps;
  Run(1.5f);
  EXPECT_EQ(steps, before);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweenFixture, CancelByIdOrTargetAndCompleteOnRequest) {
  GameObject* other = world.CreateObject("Other");
  int calls = 0;
  TweenHandle a = tweens.LocalPosition(button->transform(), {5, 0, 0}, 1);
  tweens.LocalScale(button->transform(), glm::vec3(3), 1).OnComplete([&] { ++calls; });
  TweenHandle c = tweens.LocalScale(other->transform(), glm::vec3(2), 1)
                      .SetLoops(3, LoopType::PingPong)
                      .OnComplete([&] { ++calls; });
  Run(0.5f);
  EXPECT_EQ(tweens.Cancel(a.id()), 1);
  EXPECT_EQ(tweens.Cancel(a.id()), 0);
  // The position tween is already gone, which leaves the scale tween as the one to count.
  EXPECT_EQ(tweens.CancelAll(button->transform()), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(tweens.IsTweening(button->transform()));
  // Completing jumps to where the last loop ends: three loops end at the far end.
  EXPECT_EQ(tweens.Cancel(c.id(), true), 1);
  EXPECT_EQ(other->transform().localScale(), glm::vec3(2));
  EXPECT_EQ(calls, 1);
  float x = button->transform().localPosition().x;
  Run(1);
  EXPECT_EQ(button->transform().localPosition().x, x);
}

TEST_F(TweenFixture, DelayRestartLoopsAndTimeScale) {
  float value = -1;
  bool done = false;
  tweens.Value(0, 10, 0.5f, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .SetLoops(2, LoopType::Restart)
      .OnComplete([&] { done = true; });
  Run(0.45f);
  EXPECT_EQ(value, -1);  // still waiting out the delay
  Run(0.05f);
  Run(0.75f);
  EXPECT_NEAR(value, 5, 0.2f);  // half-way through the second loop
  Run(0.25f);
  EXPECT_TRUE(done);
  // Restart begins each loop at 0 and so ends at 10; PingPong would have ended back at 0.
  EXPECT_EQ(value, 10);

  world.time().timeScale = 0;
  float scaled = 0, unscaled = 0;
  tweens.Value(0, 1, 0.5f, [&](float v) { scaled = v; });
  tweens.Value(0, 1, 0.5f, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
  Run(1);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenFixture, CallbackMayStartTheNextTween) {
  int legs = 0;
  // The tweens end at 1.5, 2 and 3: the first two completions each start another, and the third
  // raises legs to 3 and stops. The function refers to itself by reference, so it must outlive the
  // run.
  std::function<void()> next = [&] {
    if (++legs < 3)
      tweens.LocalScale(button->transform(), glm::vec3(legs + 1.0f), 0.1f).OnComplete(next);
  };
  tweens.LocalScale(button->transform(), glm::vec3(1.5f), 0.1f).OnComplete(next);
  Run(1);
  EXPECT_EQ(legs, 3);
  EXPECT_EQ(button->transform().localScale(), glm::vec3(3));
}

TEST_F(TweenFixture, MaterialColourTweenChangesOnlyThisRenderer) {
  auto shared = std::make_shared<Material>("Wall", glm::vec4(1));
  auto* a = button->AddComponent<MeshRenderer>(MeshShape::Box, glm::vec3(1), shared);
  auto* b =
      world.CreateObject("Other")->AddComponent<MeshRenderer>(MeshShape::Box, glm::vec3(1), shared);
  tweens.MaterialColor(*a, "_Color", {1, 0, 0, 1}, 0.2f);
  Run(0.3f);
  EXPECT_EQ(a->material()->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), glm::vec4(1));
}

TEST(Ease, CurvesStartAtZeroAndEndAtOne) {
  // Walks the enum by number, so an ease numbered outside Linear to InOutBack is not covered here.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBack); ++e) {
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-3f) << e;
    EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-3f) << e;
  }
}

}  // namespace
}  // namespace engine
