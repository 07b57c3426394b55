/*
 * Drives an Animator's state machine through a World stepped at a fixed 0.1 s and checks which
 * state each layer reports. The fixture builds a two-layer machine, and tests extend it with
 * transitions, parameters or states before running frames. State changes come either from direct
 * requests, which show at once, or from transitions, which are decided while the world steps.
 * LogCapture counts the warnings that refused requests leave behind.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kFrame = 0.1f;

// Every test starts from this machine: four states on layer 0, where Idle is playing, and one on
// the Carry layer. The world owns the objects, so the raw Animator pointer is good for the length
// of a test.
struct AnimatorFixture : ::testing::Test {
  World world;
  Animator* anim = nullptr;

  void SetUp() override {
    anim = world.CreateObject("Customer")->AddComponent<Animator>();
    anim->AddState("Idle", 2.0f, true);
    anim->AddState("Walk", 1.0f, true);
    // Without the loop flag a state plays once and holds at normalized time 1.
    anim->AddState("HighPick", 5.5f);
    anim->AddState("MiddlePick", 4.2f);
    anim->AddParameter("Speed", AnimatorParameterType::Float);
    anim->AddParameter("Pay", AnimatorParameterType::Trigger);
    anim->AddLayer("Carry");
    // The last argument puts the state on layer 1, the layer just added, so AddLayer has to come
    // first.
    anim->AddState("HoldBag", 3.0f, true, 1);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
};

TEST_F(AnimatorFixture, ReportsTheRequestedStateAndItsClipLengthAtOnce) {
  struct Case {
    const char* state;
    bool crossFade;
    int layer;  // where the request goes
    int read;   // the layer read back
    float length;
  };
  // Layer -1 lets the animator find the layer that has the state: HoldBag is requested with -1 and
  // read back on layer 1.
  const Case cases[] = {{"HighPick", false, -1, 0, 5.5f},
                        {"MiddlePick", true, 0, 0, 4.2f},
                        {"HoldBag", false, -1, 1, 3.0f}};
  Run(3);  // in the default state for a while
  for (const Case& c : cases) {
    if (c.crossFade) {
      anim->CrossFade(c.state, 0.25f, c.layer);
    } else {
      anim->Play(c.state, c.layer);
    }
    // No frame runs between request and read, so even a cross-fade must report its target, at time
    // 0, while the blend is still going.
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(c.read);
    EXPECT_TRUE(info.IsName(c.state)) << c.state << " reads " << info.name;
    EXPECT_FLOAT_EQ(info.length, c.length) << c.state;
    EXPECT_FLOAT_EQ(info.normalizedTime, 0) << c.state;
  }
  EXPECT_TRUE(anim->IsInTransition(0));
  // The HoldBag request in between went to layer 1, so layer 0 is still fading from HighPick to
  // MiddlePick.
  EXPECT_EQ(anim->previousState(0), "HighPick");
  // Three frames make 0.3 s, enough to finish the 0.25 s fade.
  Run(3);
  EXPECT_FALSE(anim->IsInTransition(0));
}

TEST_F(AnimatorFixture, UnknownStateWarnsAndKeepsTheCurrentOne) {
  anim->Play("Walk");
  LogCapture log;
  anim->Play("Dance");
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(AnimatorFixture, TimeRunsWithSpeedLoopsCountOnAndOneShotsStop) {
  anim->Play("Walk");
  anim->speed = 2;
  Run(6);  // 0.6 s at twice the speed over a 1 s clip
  // 0.6 s x 2 / 1 s = 1.2: a looping state keeps its whole turns in normalizedTime instead of
  // wrapping to 0.2.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.2f, 1e-4f);
  anim->Play("MiddlePick");
  // Speed is still 2, so 30 frames advance 6 s, past the 4.2 s clip, and the time stops at exactly
  // 1.
  Run(30);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1);
  anim->Play("Walk");
  // A disabled animator keeps its state but its clock stands still, so the freshly played Walk
  // stays at 0.
  anim->SetEnabled(false);
  Run(5);
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorFixture, TransitionsFollowParametersAndTriggersFireOnce) {
  anim->AddState("Pay", 0.5f);
  anim->AddTransition({"Idle", "Walk", {{"Speed", AnimatorConditionMode::Greater, 0.1f}}});
  anim->AddTransition({"Walk", "Idle", {{"Speed", AnimatorConditionMode::Less, 0.1f}}});
  anim->AddTransition({"", "Pay", {{"Pay", AnimatorConditionMode::If, 0}}});
  // With no conditions, the exit time alone decides: the state is left once its 0.5 s clip has
  // played through.
  anim->AddTransition({"Pay", "Idle", {}, true, 1.0f, 0});

  anim->SetFloat("Speed", 1.4f);
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  anim->SetTrigger("Pay");
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Pay"));
  Run(5);  // the trigger was used up, so the exit time brings it back
  anim->SetFloat("Speed", 0);
  // While Speed was 1.4, a return to Idle could lead straight on to Walk. With Speed at 0, two
  // frames are enough to settle in Idle from either state.
  Run(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Transitions are tried in the order they were added, those from any state
// among them; one from any state into the state already playing does not
// fire, and its trigger waits.
TEST_F(AnimatorFixture, FirstMatchingTransitionWinsAndAnyStateSkipsItsOwnTarget) {
  anim->AddTransition({"", "HighPick", {{"Pay", AnimatorConditionMode::If, 0}}});
  anim->AddTransition({"Idle", "Walk", {{"Pay", AnimatorConditionMode::If, 0}}});
  anim->AddTransition({"Walk", "MiddlePick", {{"Speed", AnimatorConditionMode::Greater, 0.5f}}});
  anim->SetTrigger("Pay");
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("HighPick"));
  anim->SetTrigger("Pay");
  // HighPick is already playing, so the any-state transition is skipped and the second trigger
  // stays set for later.
  Run(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("HighPick"));
  anim->Play("Walk");
  anim->SetFloat("Speed", 1);
  Run(1);  // the waiting trigger goes first: it was added first
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("HighPick"));
  anim->Play("Walk");
  // The previous step used up the trigger, so now the Speed condition, 1 > 0.5, decides and Walk
  // goes to MiddlePick.
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("MiddlePick"));
}

// Content may add to the machine after it has run: what it adds counts from
// the next step.
TEST_F(AnimatorFixture, StatesTransitionsAndParametersAddedLateCount) {
  Run(1);
  LogCapture log;
  // The condition names a parameter that does not exist yet, so it cannot hold and Idle stays.
  anim->AddTransition({"Idle", "Walk", {{"Run", AnimatorConditionMode::If, 0}}});
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  anim->AddParameter("Run", AnimatorParameterType::Bool);
  anim->SetBool("Run", true);
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

  anim->AddTransition({"Walk", "Dance", {}, true, 0.1f, 0});
  // Two frames bring Walk to 0.2, past the 0.1 exit time, yet it stays because the target state is
  // not there until AddState below.
  Run(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  anim->AddState("Dance", 1.0f, true);
  Run(1);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Dance"));
}

TEST_F(AnimatorFixture, ParameterKindsAndMissingNames) {
  anim->AddParameter("Items", AnimatorParameterType::Int);
  anim->AddParameter("Carry", AnimatorParameterType::Bool);
  anim->SetInteger("Items", 3);
  anim->SetBool("Carry", true);
  anim->SetFloat("Speed", 0.7f);
  EXPECT_EQ(anim->GetInteger("Items"), 3);
  EXPECT_TRUE(anim->GetBool("Carry"));
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.7f);

  LogCapture log;
  for (int i = 0; i < 5; ++i) anim->SetFloat("Sped", 1);  // said once, not every step
  anim->SetInteger("Speed", 2);                           // the wrong kind
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.7f);
  // One warning for the five writes to the missing name and one for the integer write to a Float,
  // which leaves 0.7 in place.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(AnimatorFixture, LayerWeightsClampAndBadLayersAreRefused) {
  EXPECT_EQ(anim->GetLayerIndex("Carry"), 1);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0);
  anim->SetLayerWeight(1, 1.5f);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
  LogCapture log;
  anim->SetLayerWeight(4, 1);
  anim->Play("Walk", 7);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(7).name.empty());
  // One warning each for the weight, the Play and the state read; the layers here are 0 and 1. The
  // refused Play does not fall back to layer 0, which stays in Idle.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorFixture, CopiesRunOnTheirOwn) {
  GameObject* copy = world.Instantiate(anim->gameObject());
  auto* other = copy->GetComponent<Animator>();
  ASSERT_NE(other, nullptr);
  other->Play("HighPick");
  Run(2);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The copy brings its states along but keeps its own clock: two frames give 0.2 s of the 5.5 s
  // clip, while the original stays in Idle.
  EXPECT_NEAR(other->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f / 5.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
