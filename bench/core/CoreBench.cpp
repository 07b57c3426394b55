// The platform's own cost: a frame over many components, and copying a template.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"

namespace {

class Spinner : public engine::Behaviour<Spinner> {
 public:
  float angle = 0;
  void Update() override { angle += world().time().deltaTime; }
};

class Quiet : public engine::Behaviour<Quiet> {};

class Linked : public engine::Behaviour<Linked> {
 public:
  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::Transform> root;
  float value = 1;
};

void FrameOf10000Components(benchmark::State& state) {
  engine::World world;
  const bool updating = state.range(0) != 0;
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject* obj = world.CreateObject("obj");
    if (updating) {
      obj->AddComponent<Spinner>();
    } else {
      obj->AddComponent<Quiet>();
    }
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.counters["ns_per_component"] = benchmark::Counter(
      10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOf10000Components)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The store's shape: most components with a per-frame callback sit on
// switched-off objects (hidden panels, pooled goods), and objects come and go
// every few frames (customers, goods put out).
void FrameOf10000MostlyHiddenWithChurn(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) {
    engine::GameObject* obj = world.CreateObject("obj");
    obj->AddComponent<Spinner>();
    if (i % 10 != 0) obj->SetActive(false);
  }
  world.Step(1.0f / 60);
  for (auto _ : state) {
    engine::GameObject* passing = world.CreateObject("passing");
    passing->AddComponent<Spinner>();
    world.Step(1.0f / 60);
    world.Destroy(passing);
  }
}
BENCHMARK(FrameOf10000MostlyHiddenWithChurn)->Unit(benchmark::kMicrosecond);

// A walking customer: its root moves every frame, its body of 120 parts
// (three levels deep) follows, and nobody reads the parts in between.
void MoveAWalkerOf120Parts(benchmark::State& state) {
  engine::World world;
  engine::GameObject* walker = world.CreateObject("walker");
  for (int i = 0; i < 8; ++i) {
    engine::GameObject* limb = world.CreateObject("limb", &walker->transform());
    for (int j = 0; j < 14; ++j) world.CreateObject("part", &limb->transform());
  }
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    walker->transform().SetPositionAndRotation({x, 0, 0}, glm::quat(1, 0, 0, 0));
    benchmark::DoNotOptimize(walker->transform().position());
  }
}
BENCHMARK(MoveAWalkerOf120Parts);

// A street car's frame: under its street it reads its heading, turns, steps
// along the new heading, and physics then reads its collider's matrix (the
// car's own parts are not read between frames).
void DriveACarUnderItsStreet(benchmark::State& state) {
  engine::World world;
  engine::GameObject* street = world.CreateObject("street");
  street->transform().SetPosition({0, 0, -12});
  engine::GameObject* car = world.CreateObject("car", &street->transform());
  for (int i = 0; i < 12; ++i) world.CreateObject("part", &car->transform());
  engine::Transform& t = car->transform();
  float yaw = 0;
  for (auto _ : state) {
    yaw += 0.1f;
    const glm::vec3 here = t.position();
    benchmark::DoNotOptimize(t.forward());
    const glm::quat turn = engine::EulerToQuat({0, yaw, 0});
    const glm::vec3 heading = t.RotationAfterSetting(turn) * engine::kForward;
    t.SetPositionAndRotation(here + heading * 0.1f, turn);
    benchmark::DoNotOptimize(t.TransformPoint({0, 0.75f, 0}));
  }
}
BENCHMARK(DriveACarUnderItsStreet);

void CopyTemplateOf200Objects(benchmark::State& state) {
  engine::World world;
  engine::GameObject* tmpl = world.CreateTemplate("Shelf");
  std::vector<engine::GameObject*> rows{tmpl};
  for (int i = 1; i < 200; ++i) {
    engine::GameObject* parent = rows[static_cast<size_t>(i / 10)];
    engine::GameObject* obj = world.CreateObject("slot", &parent->transform());
    Linked* link = obj->AddComponent<Linked>();
    link->parent = parent;
    link->root = &tmpl->transform();
    rows.push_back(obj);
  }
  for (auto _ : state) {
    engine::GameObject* copy = world.Instantiate(*tmpl);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    world.DestroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(CopyTemplateOf200Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
