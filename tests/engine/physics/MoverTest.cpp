#include <gtest/gtest.h>

#include "PhysicsScene.h"

using test::PhysicsScene;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A floor, a wall along z at x = 2 (its face at x = 1.5) and a player at the origin.
struct Store : PhysicsScene {
  engine::BoxCollider* floor = Floor();
  engine::BoxCollider* wall = Box("Wall", {2, 1.5f, 0}, {1, 3, 20});
  engine::GameObject* player = world.CreateObject("Player");
  engine::CharacterController* mover = player->AddComponent<engine::CharacterController>();

  Store() {
    mover->SetRadius(0.4f);
    mover->SetHeight(1.8f);
    mover->SetCenter({0, 0.9f, 0});
    player->transform().SetPosition({0, 0.05f, 0});
  }
  glm::vec3 at() const { return player->transform().position(); }
  // The player's walk: the step, then gravity while not grounded.
  void Walk(glm::vec3 perSecond, int frames) {
    for (int i = 0; i < frames; ++i) {
      world.Step(kFrame);
      mover->Move(perSecond * kFrame);
      if (!mover->isGrounded()) mover->Move(physics.gravity * kFrame);
    }
  }
};

}  // namespace

TEST(CharacterController, FallsToTheFloorAndReportsGrounded) {
  Store scene;
  scene.player->transform().SetPosition({0, 1, 0});
  EXPECT_FALSE(scene.mover->isGrounded());
  scene.Walk({0, 0, 0}, 30);
  EXPECT_TRUE(scene.mover->isGrounded());
  EXPECT_NEAR(scene.at().y, 0, 0.05f);
  EXPECT_GE(scene.at().y, 0);
  // Standing still keeps it grounded, without sinking.
  scene.mover->Move({0, 0, 0});
  EXPECT_TRUE(scene.mover->isGrounded());
  EXPECT_GE(scene.at().y, 0);
}

TEST(CharacterController, SlidesAlongAWall) {
  Store scene;
  scene.Walk({0, 0, 0}, 5);
  // Diagonally into the wall: x stops at the wall, z goes on.
  scene.Walk({3, 0, 3}, 60);
  EXPECT_NEAR(scene.at().x, 1.5f - 0.4f, 0.05f);
  EXPECT_LT(scene.at().x, 1.5f - 0.4f);
  EXPECT_GT(scene.at().z, 2.5f);
  EXPECT_TRUE(scene.mover->isGrounded());
  EXPECT_TRUE(scene.mover->collisionFlags() & engine::kCollidedSides);
  EXPECT_NEAR(scene.at().y, 0, 0.05f);  // sliding never climbs the wall
}

TEST(CharacterController, ClimbsLowStepsButNotCounters) {
  Store scene;
  scene.Box("Step", {-2, 0.1f, 0}, {1, 0.2f, 4});
  scene.Box("Counter", {0, 0.45f, -2}, {4, 0.9f, 1});
  scene.Walk({0, 0, 0}, 5);
  scene.Walk({-2, 0, 0}, 60);
  EXPECT_NEAR(scene.at().y, 0.2f, 0.05f);  // on the step
  EXPECT_LT(scene.at().x, -1.5f);
  scene.player->transform().SetPosition({0, 0.05f, 0});
  scene.Walk({0, 0, -2}, 60);
  EXPECT_NEAR(scene.at().y, 0, 0.05f);
  EXPECT_NEAR(scene.at().z, -1.5f + 0.4f, 0.05f);  // stopped at the counter
}

TEST(CharacterController, IgnoresTriggersAndWhatItCarries) {
  Store scene;
  scene.Box("TriggerTrash", {0, 1, 1}, {2, 2, 1}, 0, true);
  engine::GameObject* held = scene.world.CreateObject("Held", &scene.player->transform());
  held->transform().SetLocalPosition({0, 1, 0.5f});
  held->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  scene.Walk({0, 0, 0}, 5);
  scene.Walk({0, 0, 2}, 60);
  EXPECT_GT(scene.at().z, 1.9f);
}

TEST(CharacterController, DisabledItLeavesTheTransformToCode) {
  Store scene;
  engine::LogCapture log;
  scene.Walk({0, 0, 0}, 5);
  scene.mover->SetEnabled(false);
  scene.player->transform().SetPosition({1.8f, 0, 0});  // inside the wall: code's business
  scene.mover->Move({0, 0, 1});
  scene.mover->Move({0, 0, 1});
  EXPECT_EQ(scene.at(), glm::vec3(1.8f, 0, 0));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // said once, not every frame
  EXPECT_FALSE(scene.physics.Raycast({-5, 0.5f, 0}, {1, 0, 0}, 4.0f));  // not a collider now
  scene.player->transform().SetPosition({-1, 0, 0});
  scene.mover->SetEnabled(true);
  scene.Walk({2, 0, 0}, 120);
  EXPECT_NEAR(scene.at().x, 1.1f, 0.05f);
}
