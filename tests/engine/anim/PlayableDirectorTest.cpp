/*
 * Runs a PlayableDirector on a cutscene object and checks its clock, its end event, and the tracks
 * and signals it drives. Showing the object starts playback; reaching the end, calling Stop or
 * hiding the object ends it, and each run must raise the stopped event once. The fixture counts
 * those events in a shared counter that the tests compare after stepping the world.
 */
#include <gtest/gtest.h>

#include <span>

#include "engine/anim/PlayableDirector.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Counts the calls a cutscene signal makes.
class SignalCounter : public Behaviour<SignalCounter> {
 public:
  int calls = 0;
  std::span<const NamedMethod> Methods() const override {
    // The table is static because the returned span merely points at it and must stay valid after
    // the call.
    static const NamedMethod methods[] = {
        {"Count", [](Component& self, const Arg&) { ++static_cast<SignalCounter&>(self).calls; }}};
    return methods;
  }
};

struct DirectorFixture : ::testing::Test {
  World world;
  GameObject* cutscene = world.CreateObject("Cutscene");
  PlayableDirector* director = nullptr;
  int ends = 0;

  void SetUp() override {
    // Hidden before the director is added, so nothing plays until a test has set it up and shows
    // the object.
    cutscene->SetActive(false);
    director = cutscene->AddComponent<PlayableDirector>();
    director->duration = 6;
    director->stopped.Add([this](PlayableDirector&) { ++ends; });
  }
  void Run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest step, so a product slightly under a whole
    // number does not lose a frame.
    for (int i = 0, n = static_cast<int>(seconds * 10 + 0.5f); i < n; ++i) world.Step(0.1f);
  }
  // Frames until the director stops, at most `limit` seconds.
  float RunToEnd(float limit = 20) {
    float elapsed = 0;
    // The limit keeps a director that fails to stop from hanging the test.
    while (director->state() == PlayState::Playing && elapsed < limit) {
      world.Step(0.1f);
      elapsed += 0.1f;
    }
    return elapsed;
  }
};

TEST_F(DirectorFixture, SpeedShortensTheRunAndTheEndIsRaisedOnce) {
  struct Case {
    float speed;
    float seconds;
  };
  for (Case c : {Case{1, 6}, Case{2, 3}, Case{3, 2}}) {
    ends = 0;
    director->SetSpeed(c.speed);
    cutscene->SetActive(true);  // plays when shown
    EXPECT_EQ(director->state(), PlayState::Playing);
    // 6 s at speed 3 should take 2 s; the tolerance leaves room for one extra 0.1 s frame.
    EXPECT_NEAR(RunToEnd(), c.seconds, 0.11f) << "speed " << c.speed;
    EXPECT_EQ(director->state(), PlayState::Stopped);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    // The run is already over, so neither this Stop nor the hiding after it may raise the event
    // again.
    director->Stop();
    cutscene->SetActive(false);
    EXPECT_EQ(ends, 1) << "speed " << c.speed;
  }
}

TEST_F(DirectorFixture, StoppingOrHidingMidRunEndsItOnce) {
  cutscene->SetActive(true);
  Run(1);
  director->Stop();
  director->Stop();
  EXPECT_EQ(ends, 1);
  director->Play();
  Run(1);
  cutscene->SetActive(false);
  EXPECT_EQ(ends, 2);
}

TEST_F(DirectorFixture, ListenerThatHidesTheCutsceneDoesNotEndItTwice) {
  // Hiding the object from inside the end event asks the director to stop while it is already
  // stopping.
  director->stopped.Add([this](PlayableDirector&) { cutscene->SetActive(false); });
  cutscene->SetActive(true);
  RunToEnd();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(cutscene->activeSelf());
}

TEST_F(DirectorFixture, PauseHoldsTheClockAndLoopNeverEnds) {
  cutscene->SetActive(true);
  Run(1);
  director->Pause();
  Run(1);
  EXPECT_NEAR(director->time(), 1, 1e-5);
  director->Play();  // resumes
  Run(1);
  EXPECT_NEAR(director->time(), 2, 1e-5);

  director->wrapMode = DirectorWrapMode::Loop;
  for (int i = 0; i < 50; ++i) world.Step(0.1f);
  EXPECT_EQ(director->state(), PlayState::Playing);
  // 2 s plus 50 steps of 0.1 s is 7 s, which wraps to 1 on the 6 s timeline.
  EXPECT_NEAR(director->time(), 1, 1e-3);
  EXPECT_EQ(ends, 0);
}

TEST_F(DirectorFixture, TracksMoveTheirTargetAndSignalsFireOnce) {
  GameObject* camera = world.CreateObject("CutsceneCamera");
  auto* counter = world.CreateObject("Receiver")->AddComponent<SignalCounter>();
  director->tracks.push_back(
      {&camera->transform(), {{0, {0, 1, 0}, {0, 0, 0}}, {4, {4, 1, 0}, {0, 90, 0}}}});
  director->signals.push_back({2.5f, counter, "Count", {}});
  cutscene->SetActive(true);
  Run(2);
  // Halfway between the keys at 0 and 4 s, x is 2 and the yaw is 45.
  EXPECT_NEAR(camera->transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(camera->transform().eulerAngles().y, 45, 1e-3f);
  RunToEnd();
  // The signal at 2.5 s lies beyond the first 2 s, so it fires during RunToEnd.
  EXPECT_EQ(counter->calls, 1);
  // The last key is at 4 s and the run lasts 6, so the camera holds that key's pose to the end.
  EXPECT_NEAR(camera->transform().position().x, 4, 1e-4f);
}

}  // namespace
}  // namespace engine
