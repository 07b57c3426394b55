// Physics costs in a store-sized scene: aiming rays, one physics step with
// moving bodies and trigger volumes, and picking up transforms each frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalf = 20.0f;  // a 40 x 40 store

using engine::Random::Range;
float Inside() { return Range(-kHalf + 2, kHalf - 2); }

engine::BoxCollider* AddBox(engine::World& world, glm::vec3 at, glm::vec3 size,
                            bool trigger = false) {
  engine::GameObject* o = world.CreateObject("Box");
  o->transform().SetPosition(at);
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return box;
}

// Floor, four walls, and shelves, counters and boxes up to `count` colliders.
void BuildStore(engine::World& world, int count) {
  AddBox(world, {0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf});
  AddBox(world, {kHalf, 1.5f, 0}, {0.2f, 3, 2 * kHalf});
  AddBox(world, {-kHalf, 1.5f, 0}, {0.2f, 3, 2 * kHalf});
  AddBox(world, {0, 1.5f, kHalf}, {2 * kHalf, 3, 0.2f});
  AddBox(world, {0, 1.5f, -kHalf}, {2 * kHalf, 3, 0.2f});
  for (int i = 5; i < count; ++i) {
    glm::vec3 s(Range(0.3f, 2.0f), Range(0.3f, 2.0f), Range(0.3f, 2.0f));
    AddBox(world, {Inside(), s.y * 0.5f, Inside()}, s);
  }
}

void Raycasts1000In1000Colliders(benchmark::State& state) {
  engine::World world;
  auto& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  engine::Random::InitState(7);
  BuildStore(world, 1000);
  world.Step(kStep);
  struct Ray {
    glm::vec3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 1000; ++i) {
    float a = Range(0.0f, 6.2831853f);
    rays.push_back({{Inside(), 1.6f, Inside()}, {std::sin(a), Range(-0.6f, 0.2f), std::cos(a)}});
  }
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) hits += physics.Raycast(r.origin, r.direction, 8.0f) ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["per_ray"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Raycasts1000In1000Colliders)->Unit(benchmark::kMicrosecond);

// 50 boxes tumbling around a walled floor through 20 trigger volumes.
void StepWith50BodiesAnd20Triggers(benchmark::State& state) {
  engine::World world;
  world.time().fixedDeltaTime = kStep;
  auto& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  engine::Random::InitState(11);
  BuildStore(world, 5);
  for (int i = 0; i < 20; ++i) AddBox(world, {Inside(), 1, Inside()}, {3, 2, 3}, true);
  std::vector<engine::Rigidbody*> bodies;
  for (int i = 0; i < 50; ++i) {
    engine::BoxCollider* box =
        AddBox(world, {Inside(), 0.5f + 0.3f * (i % 5), Inside()}, {0.6f, 0.4f, 0.6f});
    auto* rb = box->gameObject().AddComponent<engine::Rigidbody>();
    bodies.push_back(rb);
  }
  world.Step(kStep);
  int frame = 0;
  for (auto _ : state) {
    // Keep them moving: a kick now and then instead of letting them sleep.
    if (frame++ % 25 == 0) {
      for (engine::Rigidbody* rb : bodies)
        rb->SetVelocity({Range(-4.0f, 4.0f), 2, Range(-4.0f, 4.0f)});
    }
    world.Step(kStep);
  }
  benchmark::DoNotOptimize(physics.bodyCount());
}
BENCHMARK(StepWith50BodiesAnd20Triggers)->Unit(benchmark::kMicrosecond);

// A store's customers: 20 kinematic bodies placed by code, most of them
// standing, in and out of 10 trigger volumes nobody listens to.
void StepWith20ShoppersIn10QuietTriggers(benchmark::State& state) {
  engine::World world;
  world.time().fixedDeltaTime = kStep;
  auto& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  engine::Random::InitState(5);
  BuildStore(world, 100);
  std::vector<glm::vec3> volumes;
  for (int i = 0; i < 10; ++i) {
    volumes.push_back({Inside(), 1, Inside()});
    AddBox(world, volumes.back(), {4, 2, 4}, true);
  }
  std::vector<engine::Transform*> shoppers;
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 at = volumes[static_cast<size_t>(i % 10)] + glm::vec3(Range(-1.5f, 1.5f), 0, 0);
    engine::BoxCollider* box = AddBox(world, at, {0.6f, 1.8f, 0.6f});
    box->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
    shoppers.push_back(&box->transform());
  }
  world.Step(kStep);
  int frame = 0;
  for (auto _ : state) {
    // One in four walks a step along x, back and forth.
    for (size_t i = static_cast<size_t>(frame % 4); i < shoppers.size(); i += 4) {
      const float way = (frame / 100) % 2 == 0 ? 0.03f : -0.03f;
      shoppers[i]->SetPosition(shoppers[i]->position() + glm::vec3(way, 0, 0));
    }
    ++frame;
    world.Step(kStep);
  }
  benchmark::DoNotOptimize(physics.bodyCount());
}
BENCHMARK(StepWith20ShoppersIn10QuietTriggers)->Unit(benchmark::kMicrosecond);

// The per-frame look at every transform in a store of 1000 colliders.
void SyncTransformsOf1000Colliders(benchmark::State& state) {
  engine::World world;
  auto& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  engine::Random::InitState(3);
  BuildStore(world, 1000);
  physics.SyncTransforms();
  for (auto _ : state) physics.SyncTransforms();
}
BENCHMARK(SyncTransformsOf1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
