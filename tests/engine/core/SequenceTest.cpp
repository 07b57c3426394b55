/*
 * Checks sequences, which are coroutines owned by a component, and delayed calls by name. A test
 * starts a sequence on a Counter or Failing component, advances the world by whole frames, and
 * reads the counters the coroutine left behind. Starting runs the body up to its first wait, and
 * later steps resume it. The remaining tests cover what ends a sequence early: stopping it,
 * deactivating or destroying its object, or an exception.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"

using engine::GameObject;
using engine::Sequence;
using engine::World;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Counter : public engine::Behaviour<Counter> {
 public:
  int ticks = 0;
  int finished = 0;
  // Game time at the end of each timed wait, so tests can measure the gaps.
  std::vector<double> stamps;

  // Never ends by itself, so a count that stands still shows that something stopped it.
  Sequence TickEveryFrame() {
    for (;;) {
      ++ticks;
      co_await engine::WaitFrame{};
    }
  }
  Sequence StampAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    stamps.push_back(world().time().time);
    ++finished;
  }
  Sequence Inner() {
    co_await engine::WaitSeconds(0.1f);
    stamps.push_back(world().time().time);
  }
  // Awaiting another sequence holds this one until the inner one has ended.
  Sequence Outer() {
    co_await Inner();
    co_await Inner();
    ++finished;
  }
  // A loop around a wait of `seconds`, as a blink with a rate of 0 is.
  Sequence LoopWaiting(float seconds) {
    for (;;) {
      ++ticks;
      co_await engine::WaitSeconds(seconds);
    }
  }
  bool gate = false;
  Sequence Gated() {
    // The condition reads the flag through the component, so a change made between frames is seen
    // at the next check.
    co_await engine::WaitUntil([this] { return gate; });
    ++finished;
  }
};

void RunFrames(World& world, int n) {
  for (int i = 0; i < n; ++i) world.Step(kFrame);
}

}  // namespace

TEST(Sequences, WaitSecondsFollowsScaledTime) {
  World world;
  Counter* c = world.CreateObject("c")->AddComponent<Counter>();
  c->StartSequence(c->StampAfter(0.5f));
  // 29 frames are about 0.483 s, short of the 0.5 s wait. The two frames that follow pass it with
  // one to spare for rounding.
  RunFrames(world, 29);
  EXPECT_EQ(c->finished, 0);
  RunFrames(world, 2);
  ASSERT_EQ(c->finished, 1);
  EXPECT_NEAR(c->stamps[0], 0.5, kFrame + 1e-6);

  world.time().timeScale = 0;  // paused game time never reaches the wait
  c->StartSequence(c->StampAfter(0.1f));
  RunFrames(world, 120);
  EXPECT_EQ(c->finished, 1);
}

TEST(Sequences, AWaitOfZeroOrLessYieldsOneFrame) {
  // NaN compares false with everything, so a plain test for zero or less would let it through.
  for (float seconds : {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(seconds);
    // With game time standing still the loop must go on as well, so such a wait has to be counted
    // in frames and not in seconds.
    for (float timeScale : {1.0f, 0.0f}) {
      World world;
      world.time().timeScale = timeScale;
      Counter* c = world.CreateObject("c")->AddComponent<Counter>();
      c->StartSequence(c->LoopWaiting(seconds));  // would never return if it spun
      // The first tick comes from the start itself, before any frame; three frames then bring it
      // to 4.
      EXPECT_EQ(c->ticks, 1);
      RunFrames(world, 3);
      EXPECT_EQ(c->ticks, 4);
    }
  }
}

TEST(Sequences, StopWhenTheObjectIsDeactivatedButNotWhenTheComponentIsDisabled) {
  World world;
  GameObject* obj = world.CreateObject("c");
  Counter* c = obj->AddComponent<Counter>();
  c->StartSequence(c->TickEveryFrame());
  RunFrames(world, 3);
  int before = c->ticks;

  c->SetEnabled(false);
  RunFrames(world, 3);
  // Disabling the component leaves its sequences running, so each of the three frames adds a tick.
  EXPECT_EQ(c->ticks, before + 3);

  obj->SetActive(false);
  EXPECT_EQ(c->runningSequences(), 0);
  obj->SetActive(true);
  RunFrames(world, 3);
  EXPECT_EQ(c->ticks, before + 3);  // stopped for good, not paused
}

TEST(Sequences, StopWhenAParentIsDeactivated) {
  World world;
  GameObject* parent = world.CreateObject("p");
  Counter* c = world.CreateObject("c", &parent->transform())->AddComponent<Counter>();
  c->StartSequence(c->TickEveryFrame());
  parent->SetActive(false);
  EXPECT_EQ(c->runningSequences(), 0);
}

TEST(Sequences, StopOneOrAll) {
  World world;
  Counter* c = world.CreateObject("c")->AddComponent<Counter>();
  engine::SequenceId a = c->StartSequence(c->StampAfter(0.1f));
  c->StartSequence(c->StampAfter(0.1f));
  // Both sequences would end at the same time, so a count of 1 shows that only the chosen one was
  // stopped.
  c->StopSequence(a);
  RunFrames(world, 10);
  EXPECT_EQ(c->finished, 1);

  c->StartSequence(c->StampAfter(0.1f));
  c->StartSequence(c->StampAfter(0.1f));
  c->StopAllSequences();
  RunFrames(world, 10);
  EXPECT_EQ(c->finished, 1);
}

TEST(Sequences, NestedSequencesRunInTurn) {
  World world;
  Counter* c = world.CreateObject("c")->AddComponent<Counter>();
  c->StartSequence(c->Outer());
  // Two waits of 0.1 s need about 12 frames, so 30 leave ample room.
  RunFrames(world, 30);
  ASSERT_EQ(c->finished, 1);
  ASSERT_EQ(c->stamps.size(), 2u);
  // The second wait starts once the first has ended. Had they run side by side, the gap would be
  // close to 0.
  EXPECT_NEAR(c->stamps[1] - c->stamps[0], 0.1, kFrame + 1e-6);
}

TEST(Sequences, WaitUntilChecksEachFrame) {
  World world;
  Counter* c = world.CreateObject("c")->AddComponent<Counter>();
  c->StartSequence(c->Gated());
  RunFrames(world, 5);
  EXPECT_EQ(c->finished, 0);
  c->gate = true;
  RunFrames(world, 1);
  EXPECT_EQ(c->finished, 1);
}

TEST(Sequences, DestroyedOwnerEndsItsSequences) {
  World world;
  GameObject* obj = world.CreateObject("c");
  Counter* c = obj->AddComponent<Counter>();
  c->StartSequence(c->TickEveryFrame());
  world.Destroy(obj);
  RunFrames(world, 3);  // would crash or tick on a dead component otherwise
  EXPECT_EQ(world.Find("c"), nullptr);
}

TEST(Sequences, InactiveObjectCannotStartOne) {
  World world;
  GameObject* obj = world.CreateObject("c");
  Counter* c = obj->AddComponent<Counter>();
  obj->SetActive(false);
  engine::LogCapture log;
  // A refused start returns an id that tests false and logs one warning.
  EXPECT_FALSE(c->StartSequence(c->TickEveryFrame()));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

namespace {
class Invoker : public engine::Behaviour<Invoker> {
 public:
  int rang = 0;
  void Ring() { ++rang; }
  std::span<const engine::NamedMethod> Methods() const override {
    static const engine::NamedMethod methods[] = {
        {"Ring",
         [](engine::Component& self, const engine::Arg&) { static_cast<Invoker&>(self).Ring(); }},
    };
    return methods;
  }
};
}  // namespace

TEST(DelayedCalls, RunByNameAfterTheDelayAndDieWithTheObject) {
  World world;
  GameObject* obj = world.CreateObject("bell");
  Invoker* bell = obj->AddComponent<Invoker>();
  bell->Invoke("Ring", 0.25f);
  EXPECT_TRUE(bell->IsInvoking("Ring"));
  // 14 frames are about 0.233 s, before the delay of 0.25 s; two more make about 0.267 s, after
  // it.
  RunFrames(world, 14);
  EXPECT_EQ(bell->rang, 0);
  RunFrames(world, 2);
  EXPECT_EQ(bell->rang, 1);

  bell->Invoke("Ring", 0.1f);
  world.Destroy(obj);
  RunFrames(world, 20);  // dropped, no crash

  GameObject* other = world.CreateObject("other");
  Invoker* b2 = other->AddComponent<Invoker>();
  engine::LogCapture log;
  // An unknown name ends up as a line in the log and does not stop the frame.
  b2->Invoke("Missing", 0);
  RunFrames(world, 1);
  EXPECT_TRUE(log.Contains("No operation \"Missing\""));
}

namespace {
class Failing : public engine::Behaviour<Failing> {
 public:
  int afterFailure = 0;
  Sequence Throws() {
    // Waits a frame first, so the exception is thrown while a step resumes the sequence and not
    // inside StartSequence.
    co_await engine::WaitFrame{};
    throw std::runtime_error("shelf missing");
  }
  Sequence Outer() {
    co_await Throws();
    ++afterFailure;  // a failed step ends the whole sequence
    co_await engine::WaitFrame{};
  }
};
}  // namespace

TEST(Sequences, AFailedStepEndsTheWholeSequence) {
  engine::LogCapture log;
  World world;
  Failing* f = world.CreateObject("f")->AddComponent<Failing>();
  f->StartSequence(f->Outer());
  RunFrames(world, 3);
  // The exception's message reaches the log instead of escaping from Step, and the outer sequence
  // is not resumed after the failed one.
  EXPECT_TRUE(log.Contains("shelf missing"));
  EXPECT_EQ(f->afterFailure, 0);
  EXPECT_EQ(f->runningSequences(), 0);
}
