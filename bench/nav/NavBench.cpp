// Navigation costs in a store-sized scene: baking the walkable mesh, one
// crowd update, and carving a placed obstacle in.
#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalf = 20.0f;  // a 40 x 40 store

using engine::Random::Range;

void AddBox(engine::World& world, glm::vec3 at, glm::vec3 size) {
  engine::GameObject* o = world.CreateObject("Box");
  o->transform().SetPosition(at);
  o->AddComponent<engine::BoxCollider>()->SetSize(size);
}

// Floor, walls, and rows of shelf units and counters.
void BuildStore(engine::World& world) {
  AddBox(world, {0, -0.5f, 0}, {2 * kHalf, 1, 2 * kHalf});
  AddBox(world, {kHalf, 1.5f, 0}, {0.2f, 3, 2 * kHalf});
  AddBox(world, {-kHalf, 1.5f, 0}, {0.2f, 3, 2 * kHalf});
  AddBox(world, {0, 1.5f, kHalf}, {2 * kHalf, 3, 0.2f});
  AddBox(world, {0, 1.5f, -kHalf}, {2 * kHalf, 3, 0.2f});
  for (float x = -16; x <= 16; x += 4) {
    for (float z = -15; z <= 15; z += 5) AddBox(world, {x, 1, z}, {1, 2, 3});
  }
}

void BuildStoreMesh(benchmark::State& state) {
  engine::World world;
  auto& nav = world.GetOrAddSystem<engine::NavMeshWorld>();
  BuildStore(world);
  for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
  state.counters["tiles"] = nav.tileCount();
}
BENCHMARK(BuildStoreMesh)->Unit(benchmark::kMillisecond);

void CrowdUpdateOf10Agents(benchmark::State& state) {
  engine::World world;
  auto& nav = world.GetOrAddSystem<engine::NavMeshWorld>();
  BuildStore(world);
  nav.Build();
  engine::Random::InitState(5);
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* o = world.CreateObject("Customer");
    o->transform().SetPosition({Range(-18.0f, 18.0f), 0, -17.5f});
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->speed = Range(1.0f, 2.5f);
    agent->radius = 0.3f;
    agents.push_back(agent);
  }
  int frame = 0;
  for (auto _ : state) {
    // New errands now and then, as customers choose shelves.
    if (frame++ % 120 == 0) {
      for (auto* a : agents) a->SetDestination({Range(-18.0f, 18.0f), 0, Range(-18.0f, 18.0f)});
    }
    nav.Update(kFrame);
  }
}
BENCHMARK(CrowdUpdateOf10Agents)->Unit(benchmark::kMicrosecond);

// Putting a shelf unit down: the frames until its hole is in the mesh, with
// tiles of the given cells a side (bigger tiles: fewer, longer polygons to
// walk through, but more of the mesh to rebuild for a carve).
void CarveAPlacedObstacle(benchmark::State& state) {
  engine::World world;
  auto& nav = world.GetOrAddSystem<engine::NavMeshWorld>();
  BuildStore(world);
  nav.settings.tileSize = static_cast<int>(state.range(0));
  nav.Build();
  engine::GameObject* o = world.CreateObject("Shelf");
  auto* obstacle = o->AddComponent<engine::NavMeshObstacle>();
  obstacle->size = {1, 2, 3};
  obstacle->carving = true;
  bool there = false;
  for (auto _ : state) {
    there = !there;
    o->SetActive(there);
    do {
      nav.Update(kFrame);
    } while (nav.carvingPending());
  }
}
BENCHMARK(CarveAPlacedObstacle)->Arg(48)->Arg(96)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
