#include <gtest/gtest.h>

#include "PhysicsScene.h"

using test::ContactLog;
using test::PhysicsScene;

namespace {

struct Drop : PhysicsScene {
  engine::BoxCollider* floor = Floor();
  ContactLog* floorLog = floor->gameObject().AddComponent<ContactLog>();

  engine::Rigidbody* Crate(glm::vec3 at, const std::string& name = "Interactive Box") {
    engine::BoxCollider* box = Box(name, at, {0.6f, 0.4f, 0.6f}, 6);
    return box->gameObject().AddComponent<engine::Rigidbody>();
  }
};

}  // namespace

TEST(Rigidbody, ADroppedBoxComesToRestOnTheFloor) {
  Drop scene;
  engine::Rigidbody* body = scene.Crate({0, 3, 0});
  auto* log = body->gameObject().AddComponent<ContactLog>();
  scene.Steps(150);
  glm::vec3 p = body->transform().position();
  EXPECT_NEAR(p.y, 0.2f, 0.02f);  // half its height above the floor's top
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_EQ(log->hitEnter, 1);
  EXPECT_EQ(log->hitExit, 0);
  EXPECT_EQ(scene.floorLog->hitEnter, 1);
  EXPECT_EQ(log->lastHit.collider, scene.floor);
  EXPECT_GT(log->lastHit.normal.y, 0.9f);            // from the floor towards the box
  EXPECT_GT(log->lastHit.impulse.y, 0.0f);           // the floor pushed it up
  EXPECT_GT(log->lastHit.relativeVelocity.y, 5.0f);  // it was falling at ~7 m/s
  EXPECT_EQ(scene.floorLog->lastHit.rigidbody, body);
}

TEST(Rigidbody, KinematicGravityAndVelocitySettings) {
  Drop scene;
  engine::Rigidbody* kinematic = scene.Crate({-3, 3, 0}, "Held");
  kinematic->isKinematic = true;
  engine::Rigidbody* floating = scene.Crate({3, 3, 0}, "Floating");
  floating->useGravity = false;
  engine::Rigidbody* thrown = scene.Crate({0, 3, 0}, "Thrown");
  thrown->useGravity = false;
  thrown->SetVelocity({2, 0, 0});
  scene.Steps(50);
  EXPECT_NEAR(kinematic->transform().position().y, 3, 1e-4f);
  EXPECT_NEAR(floating->transform().position().y, 3, 1e-4f);
  EXPECT_NEAR(thrown->transform().position().x, 2, 0.01f);
  EXPECT_NEAR(thrown->velocity().x, 2, 0.01f);

  // Dropping the held box: not kinematic any more, it falls.
  kinematic->isKinematic = false;
  kinematic->SetVelocity({0, 0, 0});
  // Gravity is a scene setting, read every step.
  scene.physics.gravity = {0, -20, 0};
  scene.Steps(20);  // 0.4 s at 20 m/s^2 falls 1.6
  EXPECT_NEAR(kinematic->transform().position().y, 3 - 1.6f, 0.1f);
}

TEST(Rigidbody, CodeCanPlaceABodyAndPushIt) {
  Drop scene;
  engine::Rigidbody* body = scene.Crate({0, 0.2f, 0});
  scene.Steps(5);
  body->transform().SetPosition({5, 2, 5});  // a teleport
  scene.Steps(1);
  EXPECT_NEAR(body->transform().position().x, 5, 1e-3f);
  EXPECT_LT(body->transform().position().y, 2.0f);
  EXPECT_GT(body->transform().position().y, 1.9f);
  scene.Steps(100);
  body->AddForce({0, 0, 3}, engine::ForceMode::VelocityChange);
  scene.Steps(1);
  EXPECT_GT(body->transform().position().z, 5.03f);  // woke up and moved
}

TEST(Rigidbody, CollidersOnChildrenMakeOneBody) {
  Drop scene;
  engine::GameObject* crate = scene.world.CreateObject("BigBox");
  crate->transform().SetPosition({0, 2, 0});
  auto* body = crate->AddComponent<engine::Rigidbody>();
  for (float x : {-0.5f, 0.5f}) {
    engine::GameObject* part = scene.world.CreateObject("Part", &crate->transform());
    part->transform().SetLocalPosition({x, 0, 0});
    part->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  }
  scene.Steps(150);
  EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(crate->transform().GetChild(0)->position().x, -0.5f, 0.02f);
  engine::RaycastHit hit = scene.physics.Raycast({0.5f, 5, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->attachedRigidbody(), body);
  EXPECT_EQ(&hit.collider->gameObject(), &crate->transform().GetChild(1)->gameObject());
}

TEST(Rigidbody, CopiesOfATemplateFallOnTheirOwn) {
  Drop scene;
  engine::GameObject* proto = scene.world.CreateTemplate("Crate");
  proto->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  proto->AddComponent<engine::Rigidbody>()->mass = 2;
  EXPECT_EQ(scene.physics.colliderCount(), 1);  // only the floor: templates never run
  engine::GameObject* a = scene.world.Instantiate(*proto, {0, 1, 0}, glm::quat(1, 0, 0, 0));
  engine::GameObject* b = scene.world.Instantiate(*proto, {2, 3, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(scene.physics.colliderCount(), 3);
  EXPECT_EQ(scene.physics.bodyCount(), 2);
  scene.Steps(150);
  EXPECT_NEAR(a->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(b->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(b->transform().position().x, 2, 0.02f);
  EXPECT_FLOAT_EQ(b->GetComponent<engine::Rigidbody>()->mass, 2);
}

// Code moves a body one way and its collider's centre the other in the same
// frame: the collider stays where it was, and rays still find it all over.
TEST(Rigidbody, AColliderThatStaysPutWhileItsBodyMovesIsStillFound) {
  PhysicsScene scene;
  engine::BoxCollider* box = scene.Box("Crate", {1.5f, 0, 0}, glm::vec3(1));
  box->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
  box->SetCenter({0.5f, 0, 0});
  scene.Steps(2);
  box->SetCenter({0, 0, 0});
  box->transform().SetPosition({2, 0, 0});
  scene.Steps(2);
  // The crate spans 1.5 to 2.5 along x, before and after.
  for (float x : {1.6f, 2.0f, 2.4f}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(scene.physics.Raycast({x, 5, 0}, {0, -1, 0}));
  }
  EXPECT_FALSE(scene.physics.Raycast({2.8f, 5, 0}, {0, -1, 0}));
}

// Boxes moved by code meet simulated bodies: ones dropped after a long
// spell with none simulated anywhere, and one made simulated after it was
// held (kinematic).
TEST(Rigidbody, CollidersMovedByCodeMeetSimulatedBodiesWheneverTheyCome) {
  Drop scene;
  engine::BoxCollider* cart = scene.Box("Cart", {-6, 0.5f, 0}, {1, 1, 1});
  auto* cartLog = cart->gameObject().AddComponent<ContactLog>();
  engine::Rigidbody* held = scene.Crate({6, 0.2f, 0}, "Held");
  held->isKinematic = true;
  for (int i = 0; i < 60; ++i) {  // 6 m across the floor, nothing simulated
    cart->transform().SetPosition({-6 + 0.1f * i, 0.5f, 0});
    scene.Steps(1);
  }
  engine::Rigidbody* dropped = scene.Crate({0, 2, 0}, "Dropped");
  scene.Steps(100);
  EXPECT_NEAR(dropped->transform().position().y, 1.2f, 0.02f);  // resting on the cart
  EXPECT_EQ(cartLog->hitEnter, 1);

  // The held box let go on the floor: simulated from now on. Code drives
  // the cart into it: it is pushed, and hears of it.
  held->isKinematic = false;
  held->SetVelocity({0, 0, 0});
  scene.Steps(5);
  auto* heldLog = held->gameObject().AddComponent<ContactLog>();
  for (int i = 0; i < 40; ++i) {
    cart->transform().SetPosition({5 + 0.05f * i, 0.5f, 0});
    scene.Steps(1);
  }
  EXPECT_EQ(heldLog->hitEnter, 1);
  EXPECT_GT(held->transform().position().x, 6.3f);
}

// A kinematic body's velocity is the move of its last step: placed or
// turned by code it does not move at all, driven by MovePosition it does,
// whatever it did before.
TEST(Rigidbody, AKinematicBodysVelocityIsItsLastStepsMove) {
  Drop scene;
  engine::Rigidbody* held = scene.Crate({0, 2, 0}, "Held");
  held->isKinematic = true;
  enum How { kStand, kDrive, kPlace, kTurn };
  struct Row {
    How how;
    float by;     // along x, or degrees about y
    float speed;  // along x, after the step
  };
  const Row rows[] = {{kStand, 0, 0},  {kDrive, 0.1f, 5},   {kStand, 0, 0}, {kPlace, 1, 0},
                      {kTurn, 30, 0},  {kDrive, 0.1f, 5},   {kDrive, -0.2f, -10},
                      {kTurn, -30, 0}, {kStand, 0, 0}};
  for (const Row& r : rows) {
    engine::Transform& t = held->transform();
    const glm::vec3 to = t.position() + glm::vec3(r.by, 0, 0);
    switch (r.how) {
      case kStand: break;
      case kDrive: held->MovePosition(to); break;
      case kPlace: t.SetPosition(to); break;
      case kTurn:
        t.SetRotation(glm::angleAxis(glm::radians(r.by), glm::vec3(0, 1, 0)) * t.rotation());
        break;
    }
    scene.Steps(1);
    EXPECT_NEAR(held->velocity().x, r.speed, 1e-3f) << r.how << " " << r.by;
    scene.Steps(3);  // and standing after it
    EXPECT_EQ(held->velocity(), glm::vec3(0)) << r.how << " " << r.by;
  }
}

// A kinematic turntable carries a box on its rim while it turns. Put back
// by code where it started, it stands: the box comes to rest and stays.
TEST(Rigidbody, AKinematicTurntablePutBackByCodeCarriesNoMore) {
  Drop scene;
  engine::BoxCollider* table = scene.Box("Table", {0, 0.1f, 0}, {4, 0.2f, 4});
  engine::Rigidbody* turntable = table->gameObject().AddComponent<engine::Rigidbody>();
  turntable->isKinematic = true;
  engine::Rigidbody* box = scene.Crate({1.5f, 0.45f, 0});
  scene.Steps(50);  // comes to rest on the table
  auto bearing = [&] {
    const glm::vec3 p = box->transform().position();
    return glm::degrees(std::atan2(-p.z, p.x));
  };
  for (int round = 0; round < 2; ++round) {
    const float before = bearing();
    for (int i = 1; i <= 30; ++i) {
      turntable->MoveRotation(glm::angleAxis(glm::radians(1.0f * i), glm::vec3(0, 1, 0)));
      scene.Steps(1);
    }
    EXPECT_GT(bearing() - before, 10) << round;  // carried
    table->transform().SetRotation(glm::quat(1, 0, 0, 0));
    scene.Steps(60);
    const float settled = bearing();
    scene.Steps(60);
    EXPECT_NEAR(bearing(), settled, 0.5f) << round;
  }
}
