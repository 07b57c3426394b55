#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Recorder.h"
#include "engine/core/World.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Recorder;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Logs the sequence phases and the render hook too.
class PhaseProbe : public engine::Behaviour<PhaseProbe> {
 public:
  Journal* journal = nullptr;
  void Start() override { StartSequence(Phases()); }
  engine::Sequence Phases() {
    for (;;) {
      co_await engine::WaitFrame{};
      journal->push_back("AfterFrameWait");
      co_await engine::WaitEndOfFrame{};
      journal->push_back("EndOfFrame");
    }
  }
};

std::vector<std::string> Without(const Journal& j, const std::string& what) {
  std::vector<std::string> out;
  for (const auto& s : j) {
    if (s != what) out.push_back(s);
  }
  return out;
}

}  // namespace

TEST(Frame, CallbacksRunInTheFrameOrder) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  world.time().fixedDeltaTime = kFrame;  // exactly one physics step a frame
  GameObject* obj = world.CreateObject("probe");
  obj->AddComponent<Recorder>(&journal, "");
  obj->AddComponent<PhaseProbe>()->journal = &journal;
  world.onRender.Add([&] { journal.push_back("Render"); });

  EXPECT_EQ(journal, (Journal{"Awake", "OnEnable"}));  // at once, when added at run time
  journal.clear();
  world.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"Start", "FixedUpdate", "Update", "LateUpdate", "Render"}));
  journal.clear();
  world.Step(kFrame);
  EXPECT_EQ(journal, (Journal{"FixedUpdate", "Update", "AfterFrameWait", "LateUpdate", "Render",
                              "EndOfFrame"}));
}

TEST(Frame, PhysicsStepsCatchUpWithGameTime) {
  Journal journal;
  World world;  // 0.02 s steps against 1/60 s frames
  world.CreateObject("probe")->AddComponent<Recorder>(&journal, "");
  int steps = 0;
  for (int i = 0; i < 60; ++i) world.Step(kFrame);
  for (const auto& s : journal) steps += s == "FixedUpdate" ? 1 : 0;
  EXPECT_EQ(steps, 50);
}

// Spawns a recorder from its first Update.
class Spawner : public engine::Behaviour<Spawner> {
 public:
  Journal* journal = nullptr;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    world().CreateObject("child")->AddComponent<Recorder>(journal, "new");
  }
};

TEST(Frame, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  world.CreateObject("spawner")->AddComponent<Spawner>()->journal = &journal;
  world.Step(kFrame);
  world.Step(kFrame);
  auto seen = Without(Without(journal, "new.FixedUpdate"), "new.LateUpdate");
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], "new.Awake");
  EXPECT_EQ(seen[1], "new.OnEnable");
  EXPECT_EQ(seen[2], "new.Start");
  EXPECT_EQ(seen[3], "new.Update");
}

TEST(Frame, InactiveObjectWakesOnlyWhenActivated) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  GameObject* obj = world.CreateObject("sleeper");
  obj->SetActive(false);
  obj->AddComponent<Recorder>(&journal, "");
  world.Step(kFrame);
  EXPECT_TRUE(journal.empty());
  obj->SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(Without(journal, "FixedUpdate"),
            (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(Frame, ParentDeactivationReachesChildren) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  child->AddComponent<Recorder>(&journal, "");
  journal.clear();
  parent->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(journal, (Journal{"OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"OnDisable", "OnEnable"}));
}

namespace {
// Counts, as it wakes and each time it is enabled, the children that are active.
class ChildCounter : public engine::Behaviour<ChildCounter> {
 public:
  std::vector<int> seen;
  void Awake() override { Count(); }
  void OnEnable() override { Count(); }
  void Count() {
    int n = 0;
    for (engine::Transform* child : transform().children()) n += child->gameObject().activeInHierarchy();
    seen.push_back(n);
  }
};
}  // namespace

// Switched on later, a parent wakes seeing its children as they now are, as a
// copy built already active does; a child switched off stays unseen.
TEST(Frame, ActivatedParentWakesWithItsChildrenActive) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  parent->SetActive(false);
  world.CreateObject("on", &parent->transform());
  world.CreateObject("also on", &parent->transform());
  world.CreateObject("off", &parent->transform())->SetActive(false);
  auto* counter = parent->AddComponent<ChildCounter>();
  EXPECT_TRUE(counter->seen.empty());
  parent->SetActive(true);
  EXPECT_EQ(counter->seen, (std::vector<int>{2, 2}));
}

TEST(Frame, DisabledComponentSkipsItsUpdatesOnly) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  GameObject* obj = world.CreateObject("obj");
  Recorder* rec = obj->AddComponent<Recorder>(&journal, "");
  rec->SetEnabled(false);
  journal.clear();
  world.Step(kFrame);
  EXPECT_TRUE(journal.empty());  // not even Start: it runs once the component is enabled
  rec->SetEnabled(true);
  world.Step(kFrame);
  EXPECT_EQ(Without(journal, "FixedUpdate"),
            (Journal{"OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(Frame, BuildScopeHoldsCallbacksUntilFieldsAreSet) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  {
    World::BuildScope scope(world);
    GameObject* obj = world.CreateObject("built");
    Recorder* rec = obj->AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    rec->journal = &journal;  // a builder sets fields before Awake
    rec->label = "built";
  }
  EXPECT_EQ(journal, (Journal{"built.Awake", "built.OnEnable"}));
}

TEST(Frame, PauseReachesActiveComponents) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  world.CreateObject("a")->AddComponent<Recorder>(&journal, "a");
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Recorder>(&journal, "b");
  b->SetActive(false);
  journal.clear();
  world.SetApplicationPaused(true);
  world.SetApplicationPaused(true);  // repeated: no second call
  world.SetApplicationPaused(false);
  EXPECT_EQ(journal, (Journal{"a.Pause", "a.Resume"}));
}

namespace {
struct LateSystem : engine::System {
  explicit LateSystem(World&) {}
  int updates = 0;
  void Update(float) override { ++updates; }
};
struct SpawningSystem : engine::System {
  explicit SpawningSystem(World& w) : world(w) {}
  World& world;
  void Update(float) override {
    for (int i = 0; i < 8; ++i) world.GetOrAddSystem<LateSystem>();  // grows the list mid-loop
  }
};
}  // namespace

TEST(Frame, ASystemAddedDuringTheFrameJoinsSafely) {
  World world;
  world.AddSystem<SpawningSystem>(world);
  world.Step(kFrame);
  world.Step(kFrame);
  ASSERT_NE(world.GetSystem<LateSystem>(), nullptr);
  EXPECT_EQ(world.GetSystem<LateSystem>()->updates, 2);
}

namespace {
struct QuietSystem : engine::System {
  explicit QuietSystem(World&) {}
};
struct UpdatingSystem : engine::System {
  UpdatingSystem(World&, Journal& j) : journal(j) {}
  Journal& journal;
  void Update(float) override { journal.push_back("u.Update"); }
  void LateUpdate(float) override { journal.push_back("u.Late"); }
};
struct BusySystem : engine::System {
  BusySystem(World&, Journal& j) : journal(j) {}
  Journal& journal;
  void BeginFrame(float) override { journal.push_back("b.Begin"); }
  void Update(float) override { journal.push_back("b.Update"); }
  void LateUpdate(float) override { journal.push_back("b.Late"); }
  void EndFrame() override { journal.push_back("b.End"); }
};
}  // namespace

// Systems with empty hooks stand between the busy ones: dropping an empty
// hook mid-loop must not pass over the next system, frame after frame.
TEST(Frame, SystemsHooksRunInOrderPastEmptyOnes) {
  Journal journal;
  World world;
  world.AddSystem<QuietSystem>(world);
  world.AddSystem<UpdatingSystem>(world, journal);
  world.AddSystem<QuietSystem>(world);
  world.AddSystem<BusySystem>(world, journal);
  const Journal frame{"b.Begin", "u.Update", "b.Update", "u.Late", "b.Late", "b.End"};
  for (int i = 0; i < 3; ++i) {
    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal, frame) << "frame " << i;
  }
}

TEST(Frame, ComponentEnabledDuringABuildOfAnotherObjectComesAlive) {
  Journal journal;  // outlives the world, which reports to it as it goes
  World world;
  GameObject* kept = world.CreateObject("kept");
  Recorder* rec = kept->AddComponent<Recorder>(&journal, "kept");
  rec->SetEnabled(false);
  journal.clear();
  {
    World::BuildScope scope(world);  // a scene build that wakes a kept object's part
    world.CreateObject("built");
    rec->SetEnabled(true);
  }
  EXPECT_TRUE(rec->isActiveAndEnabled());
  EXPECT_EQ(journal, (Journal{"kept.OnEnable"}));
}

namespace {

// A component with no per-frame callback of its own, and one derived from
// it that has one: the frame's loops must still reach the derived one.
class Quiet : public engine::Behaviour<Quiet> {
 public:
  int starts = 0;
  void Start() override { ++starts; }
};

class Loud final : public Quiet {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

}  // namespace

TEST(Frame, LoopsSkipOnlyComponentsWithoutTheCallback) {
  World world;
  GameObject* object = world.CreateObject("o");
  auto* quiet = object->AddComponent<Quiet>();
  auto* loud = object->AddComponent<Loud>();
  GameObject* hidden = world.CreateObject("hidden");
  hidden->SetActive(false);
  auto* late = hidden->AddComponent<Loud>();
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_EQ(quiet->starts, 1);
  EXPECT_EQ(loud->updates, 2);
  EXPECT_EQ(late->updates, 0);
  hidden->SetActive(true);
  world.Step(kFrame);
  EXPECT_EQ(late->updates, 1);
}

namespace {

// Notes its name each Update and runs what the case gives it once.
class Actor : public engine::Behaviour<Actor> {
 public:
  Journal* journal = nullptr;
  std::string name;
  std::function<void()> once;
  void Update() override {
    journal->push_back(name);
    if (auto act = std::exchange(once, nullptr)) act();
  }
};

}  // namespace

// What one component does to another in the middle of a loop is seen by the
// rest of that loop, in creation order: a component switched off is not
// called, one switched back on is called if its turn is still to come.
TEST(Frame, ChangesMidLoopReachTheRestOfTheLoop) {
  struct Case {
    const char* what;
    int actor;  // which of a, b, c, d acts
    int off;    // which is switched off before, or -1
    std::function<void(World&, std::vector<Actor*>&)> act;
    Journal first, second;  // the frame it acts in, the frame after
  };
  const std::vector<Case> cases = {
      {"a disables c", 0, -1, [](World&, auto& v) { v[2]->SetEnabled(false); },
       {"a", "b", "d"}, {"a", "b", "d"}},
      {"a enables d again", 0, 3, [](World&, auto& v) { v[3]->SetEnabled(true); },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"c enables b again", 2, 1, [](World&, auto& v) { v[1]->SetEnabled(true); },
       {"a", "c", "d"}, {"a", "b", "c", "d"}},
      {"a deactivates c's object", 0, -1, [](World&, auto& v) { v[2]->gameObject().SetActive(false); },
       {"a", "b", "d"}, {"a", "b", "d"}},
      {"b switches itself off and on", 1, -1,
       [](World&, auto& v) {
         v[1]->SetEnabled(false);
         v[1]->SetEnabled(true);
       },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"b switches its object off and on", 1, -1,
       [](World&, auto& v) {
         v[1]->gameObject().SetActive(false);
         v[1]->gameObject().SetActive(true);
       },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"c switches itself off and b back on", 2, 1,
       [](World&, auto& v) {
         v[2]->SetEnabled(false);
         v[1]->SetEnabled(true);
       },
       {"a", "c", "d"}, {"a", "b", "d"}},
      {"a destroys b now", 0, -1, [](World& w, auto& v) { w.DestroyImmediate(&v[1]->gameObject()); },
       {"a", "c", "d"}, {"a", "c", "d"}},
      {"b destroys itself now", 1, -1,
       [](World& w, auto& v) { w.DestroyImmediate(&v[1]->gameObject()); }, {"a", "b", "c", "d"},
       {"a", "c", "d"}},
      {"a adds e", 0, -1,
       [](World& w, auto& v) {
         auto* e = w.CreateObject("e")->AddComponent<Actor>();
         e->journal = v[0]->journal;
         e->name = "e";
       },
       {"a", "b", "c", "d"}, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal journal;
    World world;
    std::vector<Actor*> actors;
    for (const char* name : {"a", "b", "c", "d"}) {
      auto* actor = world.CreateObject(name)->AddComponent<Actor>();
      actor->journal = &journal;
      actor->name = name;
      actors.push_back(actor);
    }
    world.Step(kFrame);  // all started
    if (c.off >= 0) actors[static_cast<size_t>(c.off)]->SetEnabled(false);
    journal.clear();
    actors[static_cast<size_t>(c.actor)]->once = [&] { c.act(world, actors); };
    world.Step(kFrame);
    EXPECT_EQ(journal, c.first);
    journal.clear();
    world.Step(kFrame);
    EXPECT_EQ(journal, c.second);
  }
}
