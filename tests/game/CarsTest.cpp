/*
 * Drives AICarWaypoint cars through a stepped world with physics and checks the order of their
 * route, halting before obstacles, lost waypoints and the turning rate. Each test gets its car
 * from the fixture, sets speeds on the returned component before the first frame, then steps the
 * world and reads the car's transform and waypoint index.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/customers/AICarWaypoint.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCarLayer = 8;

class Cars : public ::testing::Test {
 protected:
  Cars() { world.GetOrAddSystem<engine::PhysicsWorld>(); }

  engine::Transform* Point(glm::vec3 at) {
    engine::GameObject* p = world.CreateObject("Waypoint");
    p->transform().SetPosition(at);
    return &p->transform();
  }
  // A car at the origin facing +z, with a body on the cars' layer.
  AICarWaypoint* Car(std::vector<glm::vec3> route, glm::vec3 body = {1.9f, 1.4f, 4.2f}) {
    engine::GameObject* car = world.CreateObject("Car");
    car->SetLayer(kCarLayer);
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->SetSize(body);
    box->SetCenter({0, 0.75f, 0});
    auto* ai = car->AddComponent<AICarWaypoint>();
    for (glm::vec3 p : route) ai->waypoints.emplace_back(Point(p));
    // The mask holds the car's own layer, so its own colliders can be hit as well as a Block's.
    ai->obstacleLayer = engine::LayerBit(kCarLayer);
    return ai;
  }
  engine::GameObject* Block(glm::vec3 at) {
    engine::GameObject* block = world.CreateObject("Block");
    block->SetLayer(kCarLayer);
    block->transform().SetPosition(at);
    block->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 1});
    return block;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  static float Yaw(const AICarWaypoint* car) { return car->transform().eulerAngles().y; }

  engine::World world;
};

TEST_F(Cars, DriveTheirRouteInALoop) {
  AICarWaypoint* car = Car({{0, 0, 20}, {20, 0, 20}, {20, 0, 0}, {0, 0, 0}});
  car->speed = 6;
  car->turnSpeed = 180;
  std::vector<int> visited;
  // The limit of 3600 frames, one minute, makes a stuck car fail with a short list instead of
  // hanging the test.
  for (int i = 0; i < 60 * 60 && visited.size() < 6; ++i) {
    const int before = car->currentWaypointIndex;
    Frames(1);
    // Records the index just left, so a 0 after the 3 shows the wrap to the start.
    if (car->currentWaypointIndex != before) visited.push_back(before);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

TEST_F(Cars, HaltWhileSomethingIsInFrontButNotForTheirOwnBody) {
  // A part of its own in front of the ray's start must not stop the car.
  AICarWaypoint* car = Car({{10, 0, 40}});
  engine::GameObject* bumper = world.CreateObject("Bumper", &car->transform());
  bumper->SetLayer(kCarLayer);
  // The bumper spans z 2.05 to 2.35 and so sticks out past the body, which ends at 2.1.
  bumper->transform().SetLocalPosition({0, 0.5f, 2.2f});
  bumper->AddComponent<engine::BoxCollider>()->SetSize({1.9f, 0.4f, 0.3f});
  car->turnSpeed = 90;
  Frames(10);
  EXPECT_GT(car->transform().position().z, 0.1f);

  const glm::vec3 here = car->transform().position();
  const float yaw = Yaw(car);
  // Placed along the car's present heading, since it has begun to turn towards x = 10 by now.
  engine::GameObject* block = Block(car->transform().TransformPoint({0, 0.5f, 3.0f}));
  Frames(60);
  EXPECT_EQ(car->transform().position(), here);
  EXPECT_EQ(Yaw(car), yaw);
  world.Destroy(block);
  Frames(30);
  EXPECT_GT(glm::length(car->transform().position() - here), 1.0f);
}

TEST_F(Cars, PassOverMissingWaypointsAndStandWithoutARoute) {
  AICarWaypoint* car = Car({{0, 0, 5}, {0, 0, 10}, {0, 0, 15}});
  car->turnSpeed = 90;
  world.Destroy(&car->waypoints[0]->gameObject());
  Frames(1);
  Frames(60);
  EXPECT_EQ(car->currentWaypointIndex, 1);
  EXPECT_GT(car->transform().position().z, 4.0f);

  AICarWaypoint* parked = Car({});
  parked->transform().SetPosition({30, 0, 0});
  Frames(60);
  EXPECT_EQ(parked->transform().position(), glm::vec3(30, 0, 0));
  // The entry of the waypoint destroyed earlier is empty but still in the list, hence the check.
  for (const auto& point : car->waypoints) {
    if (point) world.Destroy(&point->gameObject());
  }
  Frames(1);
  const glm::vec3 stopped = car->transform().position();
  Frames(30);
  EXPECT_EQ(car->transform().position(), stopped);
}

TEST_F(Cars, TurnNoFasterThanTheirTurnSpeed) {
  // 2 degrees a second: a right angle takes 45 s.
  AICarWaypoint* car = Car({{1000, 0, 0}});
  // Standing still keeps the waypoint at a bearing of exactly 90 degrees, so 1800 frames at 2
  // degrees a second give 60.
  car->speed = 0;
  Frames(60 * 30);
  EXPECT_NEAR(Yaw(car), 60, 0.5f);
  Frames(60 * 15);
  EXPECT_NEAR(Yaw(car), 90, 0.5f);
}

}  // namespace
