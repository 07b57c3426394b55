#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsScene.h"

using engine::kAllLayers;
using engine::LayerBit;
using test::PhysicsScene;

namespace {

// Two walls across the x axis: "Near" on layer 3 at x = 5, "Far" on layer 5 at x = 10.
struct Walls : PhysicsScene {
  Walls() {
    Box("Near", {5, 0, 0}, {1, 4, 4}, 3);
    Box("Far", {10, 0, 0}, {1, 4, 4}, 5);
  }
  std::string Aim(glm::vec3 origin, float distance, engine::LayerMask mask) {
    engine::RaycastHit hit = physics.Raycast(origin, {1, 0, 0}, distance, mask);
    return hit ? hit.collider->gameObject().name() : "";
  }
};

}  // namespace

TEST(Raycast, HitsTheNearestColliderInTheMask) {
  Walls scene;
  struct Case {
    engine::LayerMask mask;
    float distance;
    const char* expected;
  };
  const Case cases[] = {
      {kAllLayers, 100, "Near"},
      {LayerBit(5), 100, "Far"},
      {LayerBit(3) | LayerBit(5), 100, "Near"},
      {LayerBit(7), 100, ""},
      {~LayerBit(3), 100, "Far"},
      {kAllLayers, 4.4f, ""},  // stops short of the near face at 4.5
      {LayerBit(5), 9.0f, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scene.Aim({0, 0, 0}, c.distance, c.mask), c.expected)
        << "mask " << c.mask << " distance " << c.distance;
  }
}

// Whatever order the broadphase meets them in, the ray reports the nearest
// wall it may see, also when a nearer one is masked out or is a trigger.
TEST(Raycast, FindsTheNearestOfManyInTheMask) {
  PhysicsScene scene;
  const float at[] = {17, 4, 11, 8, 19, 6, 13, 9, 15, 5, 12, 7, 18, 10, 14, 16};
  for (int i = 0; i < 16; ++i) {
    scene.Box("Wall" + std::to_string(i), {at[i], 0, 0}, {0.5f, 4, 4}, i % 3, i == 1);
  }
  scene.Steps(3);  // standing walls move to the broadphase's other tree
  struct Case {
    engine::LayerMask mask;
    float nearest;  // the near face of the first wall it may see
  };
  const Case cases[] = {{kAllLayers, 4.75f},
                        {LayerBit(0), 4.75f},
                        {LayerBit(1), 8.75f},
                        {LayerBit(2), 5.75f},
                        {LayerBit(1) | LayerBit(2), 5.75f}};
  for (const Case& c : cases) {
    engine::RaycastHit hit = scene.physics.Raycast({0, 0, 0}, {1, 0, 0}, 100, c.mask);
    EXPECT_NEAR(hit.distance, c.nearest, 1e-3f) << "mask " << c.mask;
  }
}

// Rows of standing walls, changed by code a few rows at a time (more than
// rays meet one by one before their tree of standing colliders is rebuilt):
// each row's ray sees its row as it is now, after a frame or at once.
TEST(Raycast, KeepsUpWithManyStandingCollidersMovedPlacedResizedAndRemoved) {
  PhysicsScene scene;
  constexpr int kRows = 24;
  auto wall = [&](int row, int i) { return "Wall" + std::to_string(row) + "_" + std::to_string(i); };
  for (int row = 0; row < kRows; ++row) {
    for (int i = 0; i < 4; ++i) scene.Box(wall(row, i), {4.0f + 4 * i, 0, 3.0f * row}, {0.5f, 2, 2});
  }
  scene.Steps(3);
  std::vector<float> nearest(kRows, 3.75f);
  auto check = [&](const char* when) {
    for (int row = 0; row < kRows; ++row) {
      engine::RaycastHit hit = scene.physics.Raycast({0, 0, 3.0f * row}, {1, 0, 0}, 100);
      EXPECT_NEAR(hit ? hit.distance : -1, nearest[row], 1e-3f) << "row " << row << " " << when;
    }
  };
  check("at first");
  struct Change {
    const char* what;
    std::function<void(int row)> apply;
    float nearest;
  };
  const Change changes[] = {
      {"moved nearer",
       [&](int row) { scene.world.Find(wall(row, 0))->transform().SetPosition({2, 0, 3.0f * row}); },
       1.75f},
      {"moved off the ray",
       [&](int row) { scene.world.Find(wall(row, 0))->transform().SetPosition({4, 50, 0}); }, 7.75f},
      {"destroyed",
       [&](int row) {
         scene.world.Destroy(scene.world.Find(wall(row, 0)));
         scene.world.Step(0.001f);
       },
       7.75f},
      {"placed in front", [&](int row) { scene.Box("New", {1, 0, 3.0f * row}, {0.5f, 2, 2}); }, 0.75f},
      {"made thicker",
       [&](int row) {
         scene.world.Find(wall(row, 0))->GetComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
       },
       3.0f},
  };
  for (int row = 0; row < kRows; ++row) {
    const Change& c = changes[row % 5];
    c.apply(row);
    nearest[row] = c.nearest;
    if (row % 6 == 5) {
      scene.physics.SyncTransforms();
      check(c.what);
      scene.Steps(3);
      check(c.what);
    }
  }
}

TEST(Raycast, ReportsPointNormalAndDistance) {
  Walls scene;
  engine::RaycastHit hit = scene.physics.Raycast({0, 1, 0}, {2, 0, 0}, 100);  // direction not unit
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
}

TEST(Raycast, NoHitHasNoColliderAndAZeroPoint) {
  Walls scene;
  engine::RaycastHit hit = scene.physics.Raycast({0, 0, 0}, {0, 0, 1}, 100);
  EXPECT_FALSE(hit);
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(hit.point, glm::vec3(0));
  EXPECT_FALSE(scene.physics.Raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction, no ray
}

TEST(Raycast, PassesThroughTriggersAndTheColliderItStartsIn) {
  Walls scene;
  scene.Box("Volume", {1, 0, 0}, {4, 4, 4}, 0, true);
  // Starting inside the trigger volume: the trigger is never hit.
  EXPECT_EQ(scene.Aim({1, 0, 0}, 100, kAllLayers), "Near");
  // Starting inside the near wall: that wall is not seen, the far one is.
  EXPECT_EQ(scene.Aim({5, 0, 0}, 100, kAllLayers), "Far");
}

TEST(Raycast, SeesCollidersWhereCodeMovedReparentedOrScaledThem) {
  Walls scene;
  engine::Transform& t = scene.world.Find("Near")->transform();

  t.SetPosition({3, 0, 0});
  scene.physics.SyncTransforms();
  EXPECT_NEAR(scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).distance, 2.5f, 1e-3f);

  // A parent moved by code carries it along; picked up at the next frame.
  engine::GameObject* shelf = scene.world.CreateObject("Shelf");
  t.SetParent(&shelf->transform());
  shelf->transform().SetPosition({-1, 0, 0});
  scene.world.Step(0.001f);  // a frame without a physics step
  EXPECT_NEAR(scene.physics.Raycast({-5, 0, 0}, {1, 0, 0}).distance, 6.5f, 1e-3f);

  // Scale applies to the size.
  t.SetLocalScale({3, 1, 1});
  scene.physics.SyncTransforms();
  EXPECT_NEAR(scene.physics.Raycast({-5, 0, 0}, {1, 0, 0}).distance, 5.5f, 1e-3f);
}

// A body code moves between steps (a car driven along its waypoints, a crate
// put down) is where its transform says as soon as the transforms are synced:
// a ray sees it at its new place, far from the old one, and not at the old.
TEST(Raycast, SeesBodiesWhereCodeMovedThemBetweenSteps) {
  struct Case {
    const char* what;
    bool kinematic;
    bool frame;  // picked up by a frame without a physics step, else by SyncTransforms
  };
  const Case cases[] = {{"kinematic, synced", true, false},
                        {"kinematic, next frame", true, true},
                        {"simulated, synced", false, false},
                        {"simulated, next frame", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walls scene;  // "Near" at x = 5 on z = 0
    engine::BoxCollider* car = scene.Box("Car", {3, 0, 0}, {1, 1, 1});
    auto* body = car->gameObject().AddComponent<engine::Rigidbody>();
    body->isKinematic = c.kinematic;
    body->useGravity = false;
    scene.Steps(3);
    ASSERT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Car");

    car->transform().SetPosition({3, 0, 20});
    if (c.frame) {
      scene.world.Step(0.001f);
    } else {
      scene.physics.SyncTransforms();
    }
    EXPECT_EQ(scene.Aim({0, 0, 20}, 100, kAllLayers), "Car");
    EXPECT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Near");
  }
}

// A ray may leave out an object with everything under it: a car looking
// ahead from inside its own body sees past the body and its parts, whether
// they move as a body or stand, and not past anything else.
TEST(Raycast, LeavesOutTheObjectItIsToldToIgnoreWithItsChildren) {
  for (bool asBody : {false, true}) {
    SCOPED_TRACE(asBody ? "a body" : "standing");
    Walls scene;  // "Near" at x = 5
    engine::BoxCollider* car = scene.Box("Car", {2, 0, 0}, {3, 1, 1});  // x from 0.5 to 3.5
    engine::BoxCollider* bumper = scene.Box("Bumper", {3.75f, 0, 0}, {0.5f, 1, 1});
    bumper->transform().SetParent(&car->transform());
    engine::BoxCollider* mirror = scene.Box("Mirror", {4.25f, 0, 0}, {0.5f, 1, 1});
    mirror->transform().SetParent(&bumper->transform());
    scene.Box("Other", {4.5f, 0, 3}, {0.5f, 1, 1});  // beside the car, not under it
    if (asBody) car->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
    scene.Steps(2);
    struct Case {
      engine::Transform* ignore;
      glm::vec3 origin;
      const char* expected;
    };
    const Case cases[] = {
        {nullptr, {2, 0, 0}, "Bumper"},  // starts inside the car: the car is not seen
        {&car->transform(), {2, 0, 0}, "Near"},
        {&bumper->transform(), {2, 0, 0}, "Near"},   // the bumper and the mirror on it
        {&mirror->transform(), {2, 0, 0}, "Bumper"},  // not the mirror's parents
        {&car->transform(), {-1, 0, 0}, "Near"},      // from outside, through all of it
        {&car->transform(), {0, 0, 3}, "Other"},
    };
    for (const Case& c : cases) {
      engine::RaycastHit hit = scene.physics.Raycast(c.origin, {1, 0, 0}, 100, kAllLayers, c.ignore);
      EXPECT_EQ(hit ? hit.collider->gameObject().name() : "", c.expected)
          << (c.ignore ? c.ignore->gameObject().name() : "nothing") << " left out";
    }
  }
}

// Long after a collider was placed, code may change its settings in place;
// the next frame must see each of them.
TEST(Raycast, SeesSettingsCodeChangedOnStandingColliders) {
  auto near = [](Walls& s) -> engine::Collider* {
    return s.world.Find("Near")->GetComponent<engine::BoxCollider>();
  };
  auto ball = [](Walls& s) -> engine::Collider* {
    engine::GameObject* o = s.world.CreateObject("Ball");
    o->transform().SetPosition({3, 0, 0});
    return o->AddComponent<engine::SphereCollider>();  // radius 0.5
  };
  auto pole = [](float y) {
    return [y](Walls& s) -> engine::Collider* {
      engine::GameObject* o = s.world.CreateObject("Pole");
      o->transform().SetPosition({3, y, 0});
      return o->AddComponent<engine::CapsuleCollider>();  // radius 0.5, height 2
    };
  };
  struct Case {
    const char* what;
    std::function<engine::Collider*(Walls&)> make;
    std::function<void(engine::Collider&)> change;
    float before, after;  // the ray's distance from the origin along +x
  };
  const Case cases[] = {
      {"box size", near,
       [](engine::Collider& c) {
         auto& box = static_cast<engine::BoxCollider&>(c);
         box.SetSize({3, box.size().y, box.size().z});
       },
       4.5f, 3.5f},
      {"centre", near,
       [](engine::Collider& c) {
         c.SetCenter({-1, 0, 0});
       },
       4.5f, 3.5f},
      {"trigger", near, [](engine::Collider& c) { c.SetIsTrigger(true); }, 4.5f, 9.5f},
      {"sphere radius", ball,
       [](engine::Collider& c) { static_cast<engine::SphereCollider&>(c).SetRadius(2); }, 2.5f, 1},
      {"capsule radius", pole(0),
       [](engine::Collider& c) { static_cast<engine::CapsuleCollider&>(c).SetRadius(2); }, 2.5f, 1},
      {"capsule height", pole(3),
       [](engine::Collider& c) { static_cast<engine::CapsuleCollider&>(c).SetHeight(8); }, 4.5f,
       2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Walls scene;
    engine::Collider* collider = c.make(scene);
    scene.Steps(3);
    EXPECT_NEAR(scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).distance, c.before, 1e-3f);
    c.change(*collider);
    scene.Steps(1);
    EXPECT_NEAR(scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).distance, c.after, 1e-3f);
  }
}

// A copy hears only its own changes, and a collider that goes while its
// move waits for the next sync leaves nothing behind.
TEST(Raycast, CopiesAndRemovedCollidersKeepTheirOwnChanges) {
  Walls scene;
  engine::GameObject* near = scene.world.Find("Near");
  engine::GameObject* copy = scene.world.Instantiate(*near, {3, 0, 0}, glm::quat(1, 0, 0, 0));
  scene.Steps(1);
  EXPECT_NEAR(scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).distance, 2.5f, 1e-3f);

  copy->GetComponent<engine::BoxCollider>()->SetSize({3, 4, 4});
  near->transform().SetPosition({6, 0, 0});
  scene.world.Destroy(near);
  scene.Steps(1);
  EXPECT_NEAR(scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).distance, 1.5f, 1e-3f);
  EXPECT_EQ(scene.Aim({5, 0, 0}, 100, kAllLayers), "Far");  // the original is gone
}

TEST(Raycast, IgnoresDisabledDeactivatedAndDestroyedColliders) {
  Walls scene;
  engine::Collider* near = scene.physics.Raycast({0, 0, 0}, {1, 0, 0}).collider.get();
  ASSERT_NE(near, nullptr);
  near->SetEnabled(false);
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Far");
  near->SetEnabled(true);
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Near");
  near->gameObject().SetActive(false);
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Far");
  near->gameObject().SetActive(true);
  scene.world.Destroy(&near->gameObject());
  scene.world.Step(0.001f);
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, kAllLayers), "Far");
}

TEST(Raycast, ChangingTheLayerTakesEffectAtOnce) {
  Walls scene;
  scene.world.Find("Near")->SetLayer(5);
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, LayerBit(3)), "");
  EXPECT_EQ(scene.Aim({0, 0, 0}, 100, LayerBit(5)), "Near");
}

TEST(OverlapBox, FindsTriggersAndSolidsItTouchesInTheMask) {
  PhysicsScene scene;
  scene.Box("TriggerTrash", {0, 0, 0}, {1, 1, 1}, 0, true);
  scene.Box("Wall", {1.2f, 0, 0}, {1, 1, 1}, 4);
  scene.Box("FarAway", {10, 0, 0}, {1, 1, 1});
  auto names = [&](glm::vec3 c, glm::vec3 half, glm::quat rot, engine::LayerMask mask) {
    std::vector<std::string> out;
    for (engine::Collider* col : scene.physics.OverlapBox(c, half, rot, mask)) {
      out.push_back(col->gameObject().name());
    }
    return out;
  };
  using Names = std::vector<std::string>;
  const glm::quat none(1, 0, 0, 0);
  EXPECT_EQ(names({0.6f, 0, 0}, {0.3f, 0.3f, 0.3f}, none, kAllLayers),
            (Names{"TriggerTrash", "Wall"}));
  EXPECT_EQ(names({0.6f, 0, 0}, {0.3f, 0.3f, 0.3f}, none, ~LayerBit(4)), (Names{"TriggerTrash"}));
  EXPECT_EQ(names({0, 3, 0}, {0.3f, 0.3f, 0.3f}, none, kAllLayers), Names{});
  // A long thin box: rotated 90 degrees about y it reaches along x instead of z.
  const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  EXPECT_EQ(names({5, 0, 0}, {0.1f, 0.1f, 4.4f}, none, kAllLayers), Names{});
  EXPECT_EQ(names({5, 0, 0}, {0.1f, 0.1f, 4.4f}, yaw, kAllLayers), (Names{"Wall"}));
}

TEST(Collider, BoundsAndClosestPointFollowShapeAndTransform) {
  PhysicsScene scene;
  engine::GameObject* o = scene.world.CreateObject("Shape");
  o->transform().SetPosition({1, 2, 3});

  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize({2, 2, 4});
  box->SetCenter({0, 1, 0});
  o->transform().SetEulerAngles({0, 90, 0});  // z now runs along x
  engine::Bounds b = box->bounds();
  EXPECT_NEAR(b.center.y, 3, 1e-4f);
  EXPECT_NEAR(b.extents.x, 2, 1e-4f);
  EXPECT_NEAR(b.extents.z, 1, 1e-4f);
  EXPECT_EQ(box->ClosestPoint({1, 3, 3}), glm::vec3(1, 3, 3));  // inside
  glm::vec3 q = box->ClosestPoint({10, 3, 3});
  EXPECT_NEAR(q.x, 3, 1e-4f);
  EXPECT_NEAR(q.z, 3, 1e-4f);
  box->SetEnabled(false);

  o->transform().SetLocalScale({2, 1, 1});
  auto* sphere = o->AddComponent<engine::SphereCollider>();
  sphere->SetRadius(0.5f);  // the largest scale axis counts: 1
  EXPECT_NEAR(sphere->bounds().extents.y, 1, 1e-4f);
  EXPECT_NEAR(sphere->ClosestPoint({1, 2, 10}).z, 4, 1e-4f);

  o->transform().SetLocalScale({1, 1, 1});
  o->transform().SetEulerAngles({0, 0, 0});
  auto* capsule = o->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.5f);
  capsule->SetHeight(3);
  EXPECT_NEAR(capsule->bounds().extents.y, 1.5f, 1e-4f);
  EXPECT_NEAR(capsule->bounds().extents.x, 0.5f, 1e-4f);
  glm::vec3 side = capsule->ClosestPoint({5, 2.9f, 3});
  EXPECT_NEAR(side.x, 1.5f, 1e-4f);
  EXPECT_NEAR(side.y, 2.9f, 1e-4f);
  EXPECT_NEAR(capsule->ClosestPoint({1, 10, 3}).y, 3.5f, 1e-4f);
}
