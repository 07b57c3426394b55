/*
 * Checks how scenes are loaded at once, at the end of a frame or in the background, and what
 * survives the change. The fixture registers three scenes whose builders each create one named
 * object, so finding a name tells which scene is present. LoadScene needs a following Step to take
 * effect, while LoadSceneNow does not.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using engine::GameObject;
using engine::World;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Tracker : public engine::Behaviour<Tracker> {
 public:
  int* awakes = nullptr;
  void Awake() override {
    if (awakes) ++*awakes;
  }
};

struct Fixture : ::testing::Test {
  World world;
  int awakes = 0;
  void SetUp() override {
    // The position in this list is the scene's index, so 0, 1 and 2 in the tests refer to this
    // order.
    world.scenes().SetBuildList({
        {"First", [](World& w) { w.CreateObject("first-thing"); }},
        {"Loading", [](World& w) { w.CreateObject("loading-thing"); }},
        {"MainShopScene",
         [this](World& w) {
           // The counter is attached only after AddComponent returns, so it rises only if Awake
           // waits until the builder has finished.
           w.CreateObject("shop-thing")->AddComponent<Tracker>()->awakes = &awakes;
         }},
    });
  }
};

}  // namespace

using Scenes = Fixture;

TEST_F(Scenes, LoadByIndexAndByNameAtTheEndOfTheFrame) {
  ASSERT_TRUE(world.scenes().LoadSceneNow(0));
  EXPECT_NE(world.Find("first-thing"), nullptr);
  EXPECT_TRUE(world.scenes().LoadScene(1));
  EXPECT_NE(world.Find("first-thing"), nullptr);  // still this frame
  world.Step(kFrame);
  EXPECT_EQ(world.Find("first-thing"), nullptr);
  EXPECT_NE(world.Find("loading-thing"), nullptr);
  EXPECT_EQ(world.scenes().activeSceneName(), "Loading");
  EXPECT_TRUE(world.scenes().LoadScene("MainShopScene"));
  world.Step(kFrame);
  EXPECT_EQ(world.scenes().activeSceneIndex(), 2);
  EXPECT_EQ(awakes, 1);  // built objects woke after the build
}

TEST_F(Scenes, BackgroundLoadWaitsForActivation) {
  world.scenes().LoadSceneNow(1);
  auto load = world.scenes().LoadSceneAsync("MainShopScene");
  ASSERT_TRUE(load);
  load->allowSceneActivation = false;
  // Two seconds of frames pass, yet progress stays at 0.9 and the old scene remains until
  // activation is allowed.
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(world.Find("loading-thing"), nullptr);
  load->allowSceneActivation = true;
  world.Step(kFrame);
  EXPECT_TRUE(load->isDone());
  EXPECT_NE(world.Find("shop-thing"), nullptr);
  EXPECT_EQ(world.Find("loading-thing"), nullptr);
}

TEST_F(Scenes, MarkedObjectsSurviveLoads) {
  world.scenes().LoadSceneNow(0);
  GameObject* keeper = world.CreateObject("keeper");
  world.CreateObject("keeper-child", &keeper->transform());
  world.DontDestroyOnLoad(keeper);
  world.scenes().LoadSceneNow(2);
  EXPECT_EQ(world.Find("keeper"), keeper);
  EXPECT_NE(world.Find("keeper-child"), nullptr);
  EXPECT_EQ(world.Find("first-thing"), nullptr);
}

TEST_F(Scenes, MissingScenesAreRefusedWithOneLine) {
  engine::LogCapture log;
  EXPECT_FALSE(world.scenes().LoadScene(7));
  EXPECT_FALSE(world.scenes().LoadSceneNow("Attic"));
  EXPECT_EQ(world.scenes().LoadSceneAsync(-1), nullptr);
  // One error for each refusal: an index past the list, an unknown name and a negative index.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
}

namespace {
class Bell : public engine::Behaviour<Bell> {
 public:
  int rang = 0;
  std::span<const engine::NamedMethod> Methods() const override {
    // Static, because the returned span only points at the table and must stay valid after the
    // call.
    static const engine::NamedMethod methods[] = {
        {"Ring",
         [](engine::Component& self, const engine::Arg&) { ++static_cast<Bell&>(self).rang; }},
    };
    return methods;
  }
};
}  // namespace

TEST_F(Scenes, MarkedObjectsKeepTheirDelayedCallsAcrossLoads) {
  world.scenes().LoadSceneNow(0);
  GameObject* keeper = world.CreateObject("keeper");
  world.DontDestroyOnLoad(keeper);
  Bell* kept = keeper->AddComponent<Bell>();
  Bell* gone = world.CreateObject("scene-bell")->AddComponent<Bell>();
  kept->Invoke("Ring", 0.1f);
  gone->Invoke("Ring", 0.1f);
  world.scenes().LoadScene(1);
  // The scene changes during the first step, while the call is due after about six, so it has to
  // survive the load to ring.
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  // Only the kept bell is read, as the other one was destroyed with its scene.
  EXPECT_EQ(kept->rang, 1);
  EXPECT_FALSE(kept->IsInvoking("Ring"));
}
