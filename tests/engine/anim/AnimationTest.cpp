/*
 * Steps a World by hand and checks that clips on an Animation component move a target Transform
 * between two angles, stop or loop, and stay separate between copies. A test adds its clips, plays
 * one, steps past a chosen moment and reads back the angle or the clock.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"

namespace engine {
namespace {

TEST(Animation, OpenSwingsTheDoorAndHoldsItsLastPose) {
  World world;
  GameObject* box = world.CreateObject("Fridge");
  GameObject* lid = world.CreateObject("Door", &box->transform());
  auto* player = box->AddComponent<Animation>();
  AnimationClip open{.name = "Open",
                     .length = 0.5f,
                     .property = AnimationProperty::LocalRotation,
                     .target = &lid->transform(),
                     .from = {0, 0, 0},
                     .to = {0, -120, 0}};
  // The copy shares target and length, and swapping the ends makes it turn from -120 back to 0.
  AnimationClip close = open;
  close.name = "Close";
  std::swap(close.from, close.to);
  player->AddClip(open);
  player->AddClip(close);
  EXPECT_FLOAT_EQ(player->GetClipLength("Close"), 0.5f);

  ASSERT_TRUE(player->Play("Open"));
  EXPECT_TRUE(player->IsPlaying("Open"));
  world.Step(0.25f);
  EXPECT_NEAR(lid->transform().localEulerAngles().y, 300, 1e-2f);  // -60 reads 300
  // 0.25 + 0.3 = 0.55 s passes the 0.5 s length, so the clip ends and the lid stays at -120, read
  // as 240.
  world.Step(0.3f);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(lid->transform().localEulerAngles().y, 240, 1e-2f);

  // Copies move their own lid.
  GameObject* copy = world.Instantiate(*box);
  copy->GetComponent<Animation>()->Play("Close");
  for (int i = 0; i < 6; ++i) world.Step(0.1f);
  EXPECT_NEAR(copy->transform().GetChild(0)->localEulerAngles().y, 0, 1e-2f);
  EXPECT_NEAR(lid->transform().localEulerAngles().y, 240, 1e-2f);
}

TEST(Animation, UnknownClipWarnsAndLoopsKeepPlaying) {
  World world;
  auto* player = world.CreateObject("Fan")->AddComponent<Animation>();
  player->AddClip({.name = "Spin", .length = 1.0f, .loop = true});
  LogCapture log;
  EXPECT_FALSE(player->Play("Open"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  ASSERT_TRUE(player->Play());  // the first clip added is the default
  for (int i = 0; i < 25; ++i) world.Step(0.1f);
  EXPECT_TRUE(player->IsPlaying("Spin"));
  // 25 steps of 0.1 s make 2.5 s; two full turns of the 1 s clip leave 0.5.
  EXPECT_NEAR(player->time(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace engine
