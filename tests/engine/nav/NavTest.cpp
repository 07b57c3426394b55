#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

float PathLength(const std::vector<glm::vec3>& corners) {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::length(corners[i] - corners[i - 1]);
  return sum;
}

// A 20 x 20 floor with its top at y = 0.
struct Shop {
  engine::World world;
  engine::NavMeshWorld& nav = world.GetOrAddSystem<engine::NavMeshWorld>();

  Shop() { Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

  engine::GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size) {
    engine::GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
  }
  engine::NavMeshAgent* Agent(const std::string& name, glm::vec3 at) {
    engine::GameObject* o = world.CreateObject(name);
    o->transform().SetPosition(at);
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->radius = 0.3f;
    return agent;
  }
  engine::NavMeshObstacle* Obstacle(glm::vec3 at, glm::vec3 size) {
    engine::GameObject* o = world.CreateObject("Shelf");
    o->transform().SetPosition(at);
    auto* obstacle = o->AddComponent<engine::NavMeshObstacle>();
    obstacle->size = size;
    obstacle->carving = true;
    return obstacle;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Steps until the agent stands within `near` of the point, or gives up.
  bool WalkUntil(engine::NavMeshAgent* agent, glm::vec3 point, float near, int frames,
                 const std::function<void()>& each = {}) {
    for (int i = 0; i < frames; ++i) {
      world.Step(kFrame);
      if (each) each();
      glm::vec3 d = agent->transform().position() - point;
      if (glm::length(glm::vec2(d.x, d.z)) < near) return true;
    }
    return false;
  }
};

}  // namespace

TEST(NavMesh, BuildsFromTheFloorAndStaticColliders) {
  Shop shop;
  shop.Box("Wall", {0, 1, -2}, {1, 2, 12});  // from z = -8 to 4
  engine::GameObject* crate = shop.Box("Crate", {5, 0.25f, 5}, {1, 0.5f, 1});
  crate->AddComponent<engine::NavMeshObstacle>();  // obstacles are not baked
  ASSERT_TRUE(shop.nav.Build());
  EXPECT_GT(shop.nav.tileCount(), 1);

  std::optional<glm::vec3> on = shop.nav.SamplePosition({-3, 0.5f, 0}, 1);
  ASSERT_TRUE(on.has_value());
  EXPECT_NEAR(on->y, 0, 0.1f);
  EXPECT_FALSE(shop.nav.SamplePosition({0, 0, 40}, 1).has_value());   // off the floor
  EXPECT_TRUE(shop.nav.SamplePosition({5, 0, 5}, 0.2f).has_value());  // the crate is not floor

  // Around the wall's open end, not through it.
  std::vector<glm::vec3> path = shop.nav.CalculatePath({-3, 0, 0}, {3, 0, 0});
  ASSERT_GE(path.size(), 3u);
  EXPECT_GT(PathLength(path), 6 + 2);
  auto highest = std::max_element(path.begin(), path.end(),
                                  [](glm::vec3 a, glm::vec3 b) { return a.z < b.z; });
  EXPECT_GT(highest->z, 4.0f);
}

TEST(NavMesh, NothingToWalkOnWarnsAndLeavesNoMesh) {
  engine::World world;
  engine::LogCapture log;
  auto& nav = world.GetOrAddSystem<engine::NavMeshWorld>();
  EXPECT_FALSE(nav.Build());
  EXPECT_FALSE(nav.hasMesh());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  engine::GameObject* o = world.CreateObject("Customer");
  auto* agent = o->AddComponent<engine::NavMeshAgent>();
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
}

TEST(NavMesh, AStaticSceneTooWideForItsTilesIsRefusedNotBuilt) {
  // A far desk once took 11 s and 279 MB at x = -1e6, ran out of memory at
  // -1e8 and aborted on an allocation size at 1e30.
  for (float far : {-1e6f, -1e8f, 1e30f, -3e38f}) {
    SCOPED_TRACE(far);
    Shop shop;
    shop.Box("Desk", {far, 0.5f, 0}, {1, 1, 1});
    engine::LogCapture log;
    EXPECT_FALSE(shop.nav.Build());
    EXPECT_FALSE(shop.nav.hasMesh());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("tiles")) << (log.lines().empty() ? "" : log.lines()[0].text);
    shop.Frames(2);
  }
  // A wide store still builds.
  Shop wide;
  wide.Box("Desk", {-400, 0.5f, 0}, {1, 1, 1});
  EXPECT_TRUE(wide.nav.Build());
}

TEST(NavAgent, WalksToItsDestinationAndStops) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-6, 0, 0});
  agent->speed = 2.5f;
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({6, 0, 1}));
  EXPECT_TRUE(agent->hasPath());
  EXPECT_EQ(agent->destination(), glm::vec3(6, 0, 1));
  shop.Frames(60);
  EXPECT_NEAR(glm::length(agent->velocity()), 2.5f, 0.3f);
  EXPECT_NEAR(agent->remainingDistance(),
              glm::length(glm::vec3(6, 0, 1) - agent->transform().position()), 0.2f);
  // Facing where it walks: +x is a yaw of 90.
  EXPECT_NEAR(agent->transform().eulerAngles().y, 85, 10);
  shop.Frames(300);
  glm::vec3 p = agent->transform().position();
  EXPECT_NEAR(p.x, 6, 0.1f);
  EXPECT_NEAR(p.z, 1, 0.1f);
  EXPECT_NEAR(p.y, 0, 0.1f);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_LT(glm::length(agent->velocity()), 0.1f);
}

// A tilted box is a ramp to walk up, not a block as high as its top corner;
// and steps inside one polygon take a short way, so on a sloping one the
// agent must still stand on the slope, not at the height of a corner.
TEST(NavAgent, WalksUpARampOnItsSurface) {
  Shop shop;
  engine::GameObject* ramp = shop.Box("Ramp", {3, 0.6f, 0}, {8, 0.2f, 4});
  ramp->transform().SetEulerAngles({0, 0, 10});
  ASSERT_TRUE(shop.nav.Build());
  const glm::quat rot = ramp->transform().rotation();
  const glm::vec3 top = ramp->transform().position() + rot * glm::vec3(0, 0.1f, 0);
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  ASSERT_GT(std::abs(up.x), 0.1f);
  auto surface = [&](glm::vec3 p) {
    return top.y - (up.x * (p.x - top.x) + up.z * (p.z - top.z)) / up.y;
  };
  // Onto the ramp from its low end, then up it.
  const float low = up.x > 0 ? 6.0f : 0.0f, high = up.x > 0 ? 0.0f : 6.0f;
  engine::NavMeshAgent* agent = shop.Agent("Customer", {low + (up.x > 0 ? 2.0f : -2.0f), 0, 0});
  ASSERT_TRUE(agent->SetDestination({high, surface({high, 0, 0}), 0}));
  int onRamp = 0;
  shop.WalkUntil(agent, {high, 0, 0}, 0.1f, 900, [&] {
    glm::vec3 p = agent->transform().position();
    if (std::abs(p.x - 3) > 3.5f) return;
    ++onRamp;
    EXPECT_NEAR(p.y, surface(p), 0.12f) << "at x = " << p.x;
  });
  EXPECT_GT(onRamp, 30);
  EXPECT_NEAR(agent->transform().position().y, surface({high, 0, 0}), 0.12f);
}

// Code that turns a walking agent turns it: the crowd turns on from there,
// at its angular speed, not from the heading it wrote itself.
TEST(NavAgent, TurnsOnFromWhereCodeTurnedIt) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  shop.Frames(90);
  engine::Transform& t = agent->transform();
  ASSERT_NEAR(t.eulerAngles().y, 90, 2);  // along +x
  t.SetEulerAngles({0, 270, 0});
  shop.Frames(1);
  // 120 degrees a second: two a frame, the short way round from 270.
  const float yaw = t.eulerAngles().y;
  EXPECT_TRUE(std::abs(yaw - 268) < 0.5f || std::abs(yaw - 272) < 0.5f) << yaw;
}

// The corners past the first are kept only while the path stays the same: a
// new destination beyond the same first corner must not walk by the old
// path's later corners.
TEST(NavAgent, ANewDestinationPastTheSameCornerTakesItsOwnCorners) {
  Shop shop;
  shop.Box("Wall", {0, 1, -4}, {1, 2, 12});  // from the floor's edge to z = 2
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-5, 0, -5});
  ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
  shop.Frames(30);
  // Round the same corner, then straight on: the old path's next corners
  // are not on the way.
  const glm::vec3 goal(0, 0, 3);
  ASSERT_TRUE(agent->SetDestination(goal));
  for (int i = 0; i < 20; ++i) {
    shop.Frames(1);
    const glm::vec3 at = agent->transform().position();
    ASSERT_LT(at.z, 2) << "still short of the wall's end";
    ASSERT_NEAR(agent->remainingDistance(), PathLength(shop.nav.CalculatePath(at, goal)), 0.1f)
        << "frame " << i;
  }
  EXPECT_TRUE(shop.WalkUntil(agent, goal, 0.1f, 600));
}

TEST(NavAgent, WalksAroundAnObstaclePlacedAfterTheBuild) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-5, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  shop.Frames(2);
  // A shelf unit put down across the way, from z = -4 to 4.
  shop.Obstacle({0, 1, 0}, {1, 2, 8});
  bool inside = false;
  float widest = 0;
  bool arrived = shop.WalkUntil(agent, {5, 0, 0}, 0.1f, 900, [&] {
    glm::vec3 p = agent->transform().position();
    inside = inside || (std::abs(p.x) < 0.5f && std::abs(p.z) < 4);
    widest = std::max(widest, std::abs(p.z));
  });
  EXPECT_TRUE(arrived);
  EXPECT_FALSE(inside);
  EXPECT_GT(widest, 4.0f);

  // Taken away, the way is straight again.
  shop.world.Destroy(shop.world.Find("Shelf"));
  shop.Frames(10);
  EXPECT_NEAR(PathLength(shop.nav.CalculatePath({-5, 0, 0}, {5, 0, 0})), 10, 0.2f);
}

// The mesh can change between two frames: an obstacle taken away while the
// carve queue is full rebuilds a tile at once, and an agent on it asked to
// walk before the next frame is refused. Asked the same again, it must try
// again rather than take the destination as already given.
TEST(NavAgent, ADestinationRefusedOnAChangedMeshIsTriedAgain) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-5, 0, 0});
  std::vector<engine::GameObject*> crates;
  for (int i = 0; i < 70; ++i) {
    const glm::vec3 at(-4.4f + 0.35f * float(i % 10), 0.5f, 1.0f + 0.3f * float(i / 10));
    crates.push_back(&shop.Obstacle(at, {0.2f, 1, 0.2f})->gameObject());
  }
  shop.Frames(120);  // standing long enough to carve
  ASSERT_FALSE(shop.nav.carvingPending());
  // The 65th removal finds the queue full and rebuilds the agent's tile.
  for (engine::GameObject* crate : crates) shop.world.DestroyImmediate(crate);
  const glm::vec3 goal(5, 0, 0);
  agent->SetDestination(goal);
  for (int i = 0; i < 900 && glm::length(agent->transform().position() - goal) > 0.1f; ++i) {
    shop.Frames(1);
    agent->SetDestination(goal);  // as a customer asks every step
  }
  EXPECT_NEAR(agent->transform().position().x, 5, 0.1f);
}

// Paths are checked again only when a carve changes the mesh: the carves
// that close a walked way or land on a standing agent must be seen at once.
TEST(NavAgent, ACarveThatClosesTheWayStopsTheWalkerShortOfIt) {
  Shop shop;
  // A wall across the floor at x = 0 with a doorway from z = -1 to 1.
  shop.Box("WallN", {0, 1, 5.5f}, {0.4f, 2, 9});
  shop.Box("WallS", {0, 1, -5.5f}, {0.4f, 2, 9});
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  shop.Frames(30);
  // Boxes put down in the doorway, from x = -0.5 to 0.5.
  shop.Obstacle({0, 1, 0}, {1, 2, 3});
  float furthest = -10;
  shop.WalkUntil(agent, {6, 0, 0}, 0.1f, 600,
                 [&] { furthest = std::max(furthest, agent->transform().position().x); });
  EXPECT_LT(furthest, -0.45f);  // the wall's face, grown by the agent radius, is at -0.5
  EXPECT_GT(agent->transform().position().x, -1.5f);  // walked on up to the boxes
  EXPECT_LT(glm::length(agent->velocity()), 0.1f);
}

TEST(NavAgent, AnAgentACarveLandsOnStepsOutOfIt) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {0.1f, 0, 0});
  shop.Frames(2);
  shop.Obstacle({0, 1, 0}, {1, 2, 4});
  shop.Frames(10);
  EXPECT_TRUE(agent->isOnNavMesh());
  // Out of the box grown by the mesh's agent radius (0.3).
  EXPECT_GT(std::abs(agent->transform().position().x), 0.75f);
  // And it still walks where it is sent.
  ASSERT_TRUE(agent->SetDestination({4, 0, 4}));
  EXPECT_TRUE(shop.WalkUntil(agent, {4, 0, 4}, 0.1f, 600));
}

TEST(NavAgent, MovingObstaclesCarveOnlyOnceTheyStandStill) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshObstacle* box = shop.Obstacle({0, 0.5f, 0}, {1, 1, 8});
  shop.Frames(5);
  EXPECT_GT(PathLength(shop.nav.CalculatePath({-5, 0, 0}, {5, 0, 0})), 10.5f);
  // Carried away (moving every frame): no hole anywhere.
  for (int i = 0; i < 20; ++i) {
    box->transform().Translate({0, 0, 0.5f}, engine::Space::World);
    shop.Frames(1);
  }
  EXPECT_NEAR(PathLength(shop.nav.CalculatePath({-5, 0, 10}, {5, 0, 10})), 10, 0.2f);
  EXPECT_NEAR(PathLength(shop.nav.CalculatePath({-5, 0, 0}, {5, 0, 0})), 10, 0.2f);
  // Put down: after half a second it carves where it now stands.
  shop.Frames(40);
  EXPECT_GT(PathLength(shop.nav.CalculatePath({-5, 0, 9}, {5, 0, 9})), 10.5f);
}

// A standing obstacle's hole follows what code changes without moving it:
// its size, its centre and the scale of the object it hangs under.
TEST(NavAgent, StandingObstaclesCarveAgainWhenTheirBoxChanges) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::GameObject* unit = shop.world.CreateObject("Unit");
  engine::NavMeshObstacle* box = shop.Obstacle({0, 1, 0}, {1, 2, 4});
  box->transform().SetParent(&unit->transform());
  auto blocked = [&](float z) {
    shop.Frames(5);
    return PathLength(shop.nav.CalculatePath({-5, 0, z}, {5, 0, z})) > 10.5f;
  };
  EXPECT_TRUE(blocked(0));  // from z = -2 to 2
  EXPECT_FALSE(blocked(4));
  box->size = {1, 2, 12};
  EXPECT_TRUE(blocked(4));
  box->center = {0, 0, -8};  // now from z = -14 to -2
  EXPECT_FALSE(blocked(4));
  EXPECT_TRUE(blocked(-6));
  unit->transform().SetLocalScale({1, 1, 0.25f});  // from z = -3.5 to -0.5
  EXPECT_FALSE(blocked(-6));
  EXPECT_TRUE(blocked(-2));
}

// Moved only through what it hangs under (a box carried on a cart), again
// after standing a while: the hole follows each time.
TEST(NavAgent, AnObstacleMovedWithItsParentCarvesWhereItComesToRest) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::GameObject* cart = shop.world.CreateObject("Cart");
  engine::NavMeshObstacle* box = shop.Obstacle({0, 1, 0}, {1, 2, 4});
  box->transform().SetParent(&cart->transform());
  auto blocked = [&](float z) {
    shop.Frames(60);  // past the time to stand still
    return PathLength(shop.nav.CalculatePath({-5, 0, z}, {5, 0, z})) > 10.5f;
  };
  EXPECT_TRUE(blocked(0));
  for (float z : {6.0f, -6.0f}) {
    cart->transform().SetPosition({0, 0, z});
    EXPECT_TRUE(blocked(z)) << z;
    EXPECT_FALSE(blocked(0)) << z;
  }
}

TEST(NavAgent, UnreachableDestinationLeavesItAtTheNearestPointLoggedOnce) {
  Shop shop;
  // A closed pen around (6, 6).
  shop.Box("PenN", {6, 1, 8}, {4, 2, 0.4f});
  shop.Box("PenS", {6, 1, 4}, {4, 2, 0.4f});
  shop.Box("PenE", {8, 1, 6}, {0.4f, 2, 4});
  shop.Box("PenW", {4, 1, 6}, {0.4f, 2, 4});
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-4, 0, 0});
  engine::LogCapture log;
  for (int i = 0; i < 400; ++i) {
    agent->SetDestination({6, 0, 6});  // asked again every step, as customers do
    shop.Frames(1);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  glm::vec3 p = agent->transform().position();
  EXPECT_FALSE(p.x > 4.2f && p.x < 7.8f && p.z > 4.2f && p.z < 7.8f);  // not inside the pen
  EXPECT_LT(glm::length(p - glm::vec3(6, 0, 6)), 3.5f);                // but close by
  EXPECT_LT(glm::length(agent->velocity()), 0.1f);
}

// A crowd with no free place says so (not "off the mesh") and takes the
// agent in once a place frees up.
TEST(NavAgent, AFullCrowdSaysSoAndTakesTheAgentWhenAPlaceFrees) {
  Shop shop;
  shop.nav.settings.maxAgents = 1;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* first = shop.Agent("First", {-5, 0, 0});
  engine::LogCapture log;
  engine::NavMeshAgent* second = shop.Agent("Second", {5, 0, 0});
  shop.Frames(3);
  EXPECT_TRUE(first->isOnNavMesh());
  EXPECT_FALSE(second->isOnNavMesh());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("the crowd is full (room for 1,"));
  EXPECT_FALSE(log.Contains("not on the walkable mesh"));
  first->SetEnabled(false);
  shop.Frames(1);
  EXPECT_TRUE(second->isOnNavMesh());
  EXPECT_TRUE(second->SetDestination({5, 0, 5}));
  EXPECT_TRUE(shop.WalkUntil(second, {5, 0, 5}, 0.1f, 600));
}

TEST(NavAgent, DisabledItLeavesTheTransformAlone) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-5, 0, 0});
  agent->SetDestination({5, 0, 0});
  shop.Frames(30);
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->hasPath());
  agent->transform().SetPosition({0, 0.3f, 6});
  agent->transform().SetEulerAngles({0, 45, 0});
  shop.Frames(30);
  EXPECT_EQ(agent->transform().position(), glm::vec3(0, 0.3f, 6));
  EXPECT_NEAR(agent->transform().eulerAngles().y, 45, 1e-3f);
  EXPECT_FALSE(agent->SetDestination({5, 0, 0}));
  // Enabled again it starts from where code left it.
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->transform().position().z, 6, 0.05f);
  ASSERT_TRUE(agent->SetDestination({0, 0, -6}));
  EXPECT_TRUE(shop.WalkUntil(agent, {0, 0, -6}, 0.1f, 600));
  // Placed by code while enabled: it walks on from there.
  agent->transform().SetPosition({3, 0, 3});
  shop.Frames(1);
  EXPECT_NEAR(agent->transform().position().x, 3, 0.05f);
}

TEST(NavAgent, AgentsAvoidEachOtherAtEveryQuality) {
  using Q = engine::ObstacleAvoidance;
  // Without avoidance they still get past, pushed apart by the crowd's collisions.
  const struct {
    Q quality;
    float closest;  // two radii are 0.6
  } cases[] = {{Q::None, 0.3f}, {Q::Low, 0.45f}, {Q::Medium, 0.45f}, {Q::Good, 0.45f},
               {Q::High, 0.45f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.quality));
    Shop shop;
    ASSERT_TRUE(shop.nav.Build());
    engine::NavMeshAgent* a = shop.Agent("A", {-5, 0, 0});
    engine::NavMeshAgent* b = shop.Agent("B", {5, 0, 0.05f});
    a->obstacleAvoidance = b->obstacleAvoidance = c.quality;
    a->SetDestination({5, 0, 0});
    b->SetDestination({-5, 0, 0});
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
      shop.Frames(1);
      glm::vec3 d = a->transform().position() - b->transform().position();
      closest = std::min(closest, glm::length(glm::vec2(d.x, d.z)));
    }
    EXPECT_GT(closest, c.closest);
    // Braking from full speed they come to rest a little past the point.
    EXPECT_NEAR(a->transform().position().x, 5, 0.25f);
    EXPECT_NEAR(b->transform().position().x, -5, 0.25f);
  }
}

TEST(NavAgent, CopiesOfATemplateWalkOnTheirOwn) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::GameObject* proto = shop.world.CreateTemplate("Customer");
  proto->AddComponent<engine::NavMeshAgent>()->speed = 2;
  engine::GameObject* one = shop.world.Instantiate(*proto, {-3, 0, -3}, glm::quat(1, 0, 0, 0));
  engine::GameObject* two = shop.world.Instantiate(*proto, {-3, 0, 3}, glm::quat(1, 0, 0, 0));
  one->GetComponent<engine::NavMeshAgent>()->SetDestination({3, 0, -3});
  shop.Frames(60);
  EXPECT_GT(one->transform().position().x, -2);
  EXPECT_NEAR(two->transform().position().x, -3, 0.05f);
  EXPECT_FLOAT_EQ(two->GetComponent<engine::NavMeshAgent>()->speed, 2);
}

TEST(NavAgent, StopsShortByStoppingDistanceAndHoldsWhileStopped) {
  Shop shop;
  ASSERT_TRUE(shop.nav.Build());
  engine::NavMeshAgent* agent = shop.Agent("Customer", {-6, 0, 0});
  agent->stoppingDistance = 1.5f;
  agent->SetDestination({6, 0, 0});
  shop.Frames(30);
  agent->isStopped = true;
  shop.Frames(60);
  EXPECT_LT(glm::length(agent->velocity()), 0.05f);
  EXPECT_TRUE(agent->hasPath());  // it keeps its path while stopped
  const float heldAt = agent->transform().position().x;
  shop.Frames(30);
  EXPECT_NEAR(agent->transform().position().x, heldAt, 0.01f);
  agent->isStopped = false;
  shop.Frames(400);
  EXPECT_NEAR(agent->transform().position().x, 6 - 1.5f, 0.2f);
  EXPECT_FALSE(agent->hasPath());
}
