#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

using engine::GameObject;
using engine::World;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{0, -90, 0}, {0, 270, 0}}, {{0, 450, 0}, {0, 90, 0}},  {{30, 45, 10}, {30, 45, 10}},
      {{-30, 0, 0}, {330, 0, 0}}, {{0, 180, 0}, {0, 180, 0}}, {{10, 200, 350}, {10, 200, 350}},
      {{0, 0, -5}, {0, 0, 355}},  {{0, 360, 0}, {0, 0, 0}},
  };
  World world;
  GameObject* obj = world.CreateObject("obj");
  for (const Case& c : cases) {
    obj->transform().SetEulerAngles(c.in);
    ExpectNear(obj->transform().eulerAngles(), c.out, 2e-3f);
  }
}

TEST(Transform, LookingStraightDownKeepsTheYaw) {
  World world;
  GameObject* obj = world.CreateObject("obj");
  obj->transform().SetEulerAngles({90, 40, 0});
  ExpectNear(obj->transform().eulerAngles(), {90, 40, 0}, 2e-2f);
  ExpectNear(obj->transform().forward(), {0, -1, 0});
}

TEST(Transform, PositiveYawTurnsRightSeenFromAbove) {
  World world;
  GameObject* obj = world.CreateObject("obj");
  obj->transform().SetEulerAngles({0, 90, 0});
  ExpectNear(obj->transform().forward(), {1, 0, 0});
  ExpectNear(obj->transform().right(), {0, 0, -1});
  obj->transform().SetEulerAngles({30, 0, 0});  // positive pitch looks down
  EXPECT_LT(obj->transform().forward().y, 0);
}

TEST(Transform, ReparentingKeepsTheWorldOrTheLocalPose) {
  World world;
  GameObject* holder = world.CreateObject("holder");
  holder->transform().SetPosition({10, 0, 0});
  holder->transform().SetEulerAngles({0, 90, 0});
  holder->transform().SetLocalScale({2, 2, 2});

  GameObject* box = world.CreateObject("box");
  box->transform().SetPosition({1, 2, 3});
  box->transform().SetParent(&holder->transform(), true);
  ExpectNear(box->transform().position(), {1, 2, 3});
  ExpectNear(box->transform().lossyScale(), {1, 1, 1});
  ExpectNear(box->transform().eulerAngles(), {0, 0, 0}, 1e-3f);

  GameObject* other = world.CreateObject("other");
  other->transform().SetLocalPosition({1, 0, 0});
  other->transform().SetParent(&holder->transform(), false);
  ExpectNear(other->transform().localPosition(), {1, 0, 0});
  ExpectNear(other->transform().position(), {10, 0, -2});  // turned right, then scaled by 2

  box->transform().SetParent(nullptr, true);
  ExpectNear(box->transform().position(), {1, 2, 3});
}

TEST(Transform, WorldPoseFollowsTheParent) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  child->transform().SetLocalPosition({0, 0, 1});
  child->transform().SetHasChanged(false);
  parent->transform().SetEulerAngles({0, -90, 0});
  EXPECT_TRUE(child->transform().hasChanged());
  ExpectNear(child->transform().position(), {-1, 0, 0});
  ExpectNear(child->transform().InverseTransformPoint(child->transform().position()), {0, 0, 0});
  child->transform().SetPosition({5, 5, 5});
  ExpectNear(child->transform().position(), {5, 5, 5});
}

TEST(Transform, LookAtFacesTheTarget) {
  World world;
  GameObject* obj = world.CreateObject("obj");
  obj->transform().SetPosition({0, 0, 0});
  obj->transform().LookAt({0, 0, -5});
  ExpectNear(obj->transform().forward(), {0, 0, -1});
  ExpectNear(obj->transform().eulerAngles(), {0, 180, 0}, 1e-3f);
}

TEST(Transform, SiblingOrderCanChange) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* a = world.CreateObject("a", &parent->transform());
  GameObject* b = world.CreateObject("b", &parent->transform());
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(parent->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
}

// World poses are cached; every way a parent can change must reach a
// grandchild whose pose was already read.
TEST(Transform, CachedWorldPoseFollowsEveryHierarchyChange) {
  World world;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  b->transform().SetPosition({10, 0, 0});
  GameObject* mid = world.CreateObject("mid", &a->transform());
  GameObject* leaf = world.CreateObject("leaf", &mid->transform());
  leaf->transform().SetLocalPosition({0, 0, 1});
  ExpectNear(leaf->transform().position(), {0, 0, 1});

  a->transform().SetLocalScale({2, 2, 2});
  ExpectNear(leaf->transform().position(), {0, 0, 2});
  ExpectNear(leaf->transform().lossyScale(), {2, 2, 2});

  const std::uint32_t before = leaf->transform().poseVersion();
  mid->transform().SetParent(&b->transform(), false);
  EXPECT_NE(leaf->transform().poseVersion(), before);
  ExpectNear(leaf->transform().position(), {10, 0, 1});

  b->transform().SetEulerAngles({0, 90, 0});
  ExpectNear(leaf->transform().position(), {11, 0, 0});
  ExpectNear(leaf->transform().InverseTransformPoint({11, 0, 0}), {0, 0, 0});

  GameObject* copy = world.Instantiate(*mid, &a->transform());
  engine::Transform* copiedLeaf = copy->transform().Find("leaf");
  ASSERT_NE(copiedLeaf, nullptr);
  ExpectNear(copiedLeaf->position(), {0, 0, 2});
}

// Physics trusts listeners to skip colliders that did not move: every way a
// world pose changes must reach them, and either side may go first.
TEST(Transform, PoseListenersHearEveryMoveAndOutliveEitherSide) {
  World world;
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  GameObject* other = world.CreateObject("other");
  engine::PoseListener first, second;
  first.Watch(child->transform());
  second.Watch(child->transform());
  auto heard = [&](auto change) {
    first.moved = second.moved = false;
    change();
    return first.moved && second.moved;
  };
  EXPECT_TRUE(heard([&] { child->transform().SetLocalPosition({1, 0, 0}); }));
  EXPECT_TRUE(heard([&] { parent->transform().SetEulerAngles({0, 90, 0}); }));
  EXPECT_TRUE(heard([&] { child->transform().SetParent(&other->transform()); }));
  EXPECT_FALSE(heard([&] { parent->transform().SetLocalPosition({0, 0, 3}); }));

  {
    engine::PoseListener brief;
    brief.Watch(child->transform());
  }  // gone first: it leaves the list
  EXPECT_TRUE(heard([&] { other->transform().SetLocalScale({2, 2, 2}); }));
  world.DestroyImmediate(child);
  first.Unwatch();  // the transform went first: nothing to leave
  EXPECT_FALSE(heard([&] { other->transform().SetLocalPosition({1, 1, 1}); }));
}

// A move above marks the whole branch, but a branch marked before and not
// looked at since is skipped: every kind of look in between must make the
// next move reach it again.
TEST(Transform, EveryLookBetweenTwoMovesSeesTheSecond) {
  struct Case {
    const char* what;
    std::function<void(World&, engine::Transform& leaf)> look;   // after the first move
    std::function<bool(World&, engine::Transform& leaf)> sees;   // after the second
  };
  std::uint32_t version = 0;
  engine::PoseListener listener;
  GameObject* extra = nullptr;
  const std::vector<Case> cases = {
      {"the count", [&](World&, auto& leaf) { version = leaf.poseVersion(); },
       [&](World&, auto& leaf) { return leaf.poseVersion() != version; }},
      {"the flag cleared", [](World&, auto& leaf) { leaf.SetHasChanged(false); },
       [](World&, auto& leaf) { return leaf.hasChanged(); }},
      {"the world pose", [](World&, auto& leaf) { (void)leaf.position(); },
       [](World&, auto& leaf) { return std::abs(leaf.position().x - 2) < 1e-4f; }},
      {"the inverse", [](World&, auto& leaf) { (void)leaf.InverseTransformPoint({}); },
       [](World&, auto& leaf) { return std::abs(leaf.InverseTransformPoint({2, 0, 3}).z) < 1e-4f; }},
      {"a listener that looked",
       [&](World&, auto& leaf) {
         listener.Watch(leaf);
         listener.moved = false;
       },
       [&](World&, auto&) { return listener.moved; }},
      {"a child added below",
       [&](World& world, auto& leaf) { extra = world.CreateObject("extra", &leaf); },
       [&](World&, auto&) { return extra->transform().hasChanged(); }},
      {"a copy placed below",
       [&](World& world, auto& leaf) {
         GameObject* original = world.CreateObject("original");
         world.CreateObject("inner", &original->transform());
         extra = world.Instantiate(*original, &leaf);
       },
       [&](World&, auto&) { return extra->transform().GetChild(0)->hasChanged(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    GameObject* root = world.CreateObject("root");
    GameObject* mid = world.CreateObject("mid", &root->transform());
    engine::Transform& leaf = world.CreateObject("leaf", &mid->transform())->transform();
    leaf.SetLocalPosition({0, 0, 3});
    root->transform().SetPosition({1, 0, 0});
    c.look(world, leaf);
    root->transform().SetPosition({2, 0, 0});
    EXPECT_TRUE(c.sees(world, leaf));
    listener.Unwatch();
  }
}

// A facing read on its own leaves the matrix for later: whatever moves
// after it, above or on the transform, must reach the facing, the scale
// and the matrix alike, and a mover placing itself by the rotation it is
// about to set must land where turning then moving would.
TEST(Transform, AFacingReadAloneStillSeesEveryLaterMove) {
  World world;
  GameObject* root = world.CreateObject("root");
  GameObject* mid = world.CreateObject("mid", &root->transform());
  engine::Transform& leaf = world.CreateObject("leaf", &mid->transform())->transform();
  leaf.SetLocalPosition({0, 0, 3});
  root->transform().SetEulerAngles({0, 90, 0});
  ExpectNear(leaf.forward(), {1, 0, 0});

  root->transform().SetEulerAngles({0, 180, 0});
  ExpectNear(leaf.forward(), {0, 0, -1});
  root->transform().SetPosition({5, 0, 0});
  (void)leaf.rotation();
  mid->transform().SetLocalScale({2, 2, 2});
  ExpectNear(leaf.lossyScale(), {2, 2, 2});
  ExpectNear(leaf.position(), {5, 0, -6});
  ExpectNear(leaf.InverseTransformPoint({5, 0, -6}), {0, 0, 0});
  ExpectNear(glm::vec3(leaf.localToWorldMatrix()[3]), {5, 0, -6});

  // Facing read, then taken out and placed under another parent.
  GameObject* other = world.CreateObject("other");
  other->transform().SetEulerAngles({0, 90, 0});
  (void)leaf.rotation();
  leaf.SetParent(&other->transform(), false);
  ExpectNear(leaf.forward(), {1, 0, 0});
  ExpectNear(leaf.position(), {3, 0, 0});

  // Turn and move in one change, as a car does.
  const glm::quat turn = engine::EulerToQuat({0, 30, 0});
  const glm::quat after = leaf.RotationAfterSetting(turn);
  const glm::vec3 to = leaf.position() + after * engine::kForward;
  GameObject* twin = world.CreateObject("twin", &other->transform());
  twin->transform().SetLocalPosition({0, 0, 3});
  twin->transform().SetRotation(turn);
  twin->transform().SetPosition(twin->transform().position() + twin->transform().forward());
  leaf.SetPositionAndRotation(to, turn);
  const glm::quat a = leaf.rotation(), b = twin->transform().rotation();
  const glm::vec3 p = leaf.position(), q = twin->transform().position();
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
  EXPECT_EQ(0, std::memcmp(&p, &q, sizeof p));
}

namespace {

// Values where the signs of zeros and the last bits show: zeros of both
// signs, exact quarter turns, denormals, and numbers far apart in size.
float Draw(std::mt19937& rng) {
  static const float kValues[] = {0.0f,  -0.0f, 1.0f,   -1.0f,  0.5f,  -2.0f, 3.0f,
                                  1e-3f, -7.25f, 1e-40f, -1e-40f, 1e20f, 0.1f,  -0.3f};
  if (rng() % 3 == 0) return std::uniform_real_distribution<float>(-50, 50)(rng);
  return kValues[rng() % std::size(kValues)];
}

glm::quat DrawRotation(std::mt19937& rng) {
  if (rng() % 2 == 0) {
    // Quarter turns leave exact zeros in the matrix.
    const float quarter[] = {0, 90, 180, 270, -90};
    return engine::EulerToQuat({quarter[rng() % 5], quarter[rng() % 5], quarter[rng() % 5]});
  }
  return glm::normalize(glm::quat(Draw(rng), Draw(rng), Draw(rng), Draw(rng)) +
                        glm::quat(1e-3f, 0, 0, 0));
}

// NaNs count as one: which operand's NaN a sum keeps is the compiler's choice.
void ExpectSameBits(const glm::vec3& a, const glm::vec3& b, int round) {
  for (int i = 0; i < 3; ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    EXPECT_EQ(0, std::memcmp(&a[i], &b[i], sizeof(float)))
        << "round " << round << ", axis " << i << ": " << a[i] << " against " << b[i];
  }
}

}  // namespace

// The world matrix as glm builds it, from nothing kept.
glm::mat4 Fresh(const engine::Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1), t.localScale());
  return t.parent() ? Fresh(*t.parent()) * local : local;
}

// TransformPoint does not go through the full matrix; what it maps must
// still be the full matrix's answer to the bit, and neither may be stale
// however moves, looks and listeners come: parts left unlooked at for a
// while are marked once and skipped after.
TEST(Transform, MappedPointsAreTheFullMatrixsToTheBit) {
  World world;
  std::mt19937 rng(7);
  GameObject* root = world.CreateObject("root");
  GameObject* mid = world.CreateObject("mid", &root->transform());
  GameObject* leaf = world.CreateObject("leaf", &mid->transform());
  GameObject* side = world.CreateObject("side", &root->transform());
  GameObject* twig = world.CreateObject("twig", &side->transform());
  std::vector<engine::Transform*> all{&root->transform(), &mid->transform(), &leaf->transform(),
                                      &side->transform(), &twig->transform()};
  engine::PoseListener listener;
  engine::Transform* watched = nullptr;
  for (int round = 0; round < 20000; ++round) {
    engine::Transform& t = *all[rng() % all.size()];
    const glm::vec3 v{Draw(rng), Draw(rng), Draw(rng)};
    listener.moved = false;
    const int what = static_cast<int>(rng() % 9);
    switch (what) {
      case 0: t.SetLocalPosition(v); break;
      case 1: t.SetLocalRotation(DrawRotation(rng)); break;
      case 2: t.SetLocalScale(v); break;
      case 3: t.SetPositionAndRotation(v, DrawRotation(rng)); break;
      case 4: listener.Watch(t), watched = &t; break;
      case 5: listener.Unwatch(), watched = nullptr; break;
      case 6: (void)t.rotation(); break;  // a facing read alone
      case 7: t.SetHasChanged(false); break;
      case 8: (void)t.poseVersion(); break;
    }
    if (what <= 3) {
      // Every part below heard of the move, however long unlooked at.
      for (engine::Transform* each : all) {
        if (each->IsChildOf(t)) {
          EXPECT_TRUE(each->hasChanged()) << "round " << round;
        }
      }
      if (watched && watched->IsChildOf(t)) {
        EXPECT_TRUE(listener.moved) << "round " << round;
      }
    }
    // Some are looked at, the rest stay as marked. Either matrix may be
    // asked first.
    for (engine::Transform* each : all) {
      if (rng() % 2 == 0) continue;
      const glm::vec3 point{Draw(rng), Draw(rng), Draw(rng)};
      const glm::vec3 fresh = glm::vec3(Fresh(*each) * glm::vec4(point, 1));
      if (rng() % 2 == 0) {
        ExpectSameBits(each->TransformPoint(point), fresh, round);
        ExpectSameBits(glm::vec3(each->localToWorldMatrix() * glm::vec4(point, 1)), fresh, round);
      } else {
        ExpectSameBits(glm::vec3(each->localToWorldMatrix() * glm::vec4(point, 1)), fresh, round);
        ExpectSameBits(each->TransformPoint(point), fresh, round);
      }
      if (each->parent()) {
        const glm::vec3 at = glm::vec3(Fresh(*each->parent()) * glm::vec4(each->localPosition(), 1));
        ExpectSameBits(each->position(), at, round);
      }
    }
    if (::testing::Test::HasFailure()) return;
  }

  // A copy is placed by writing its pose; its points follow the copy.
  mid->transform().SetLocalPosition({1, -0.0f, 2});
  GameObject* copy = world.Instantiate(*mid, &root->transform());
  engine::Transform& copied = copy->transform().GetChild(0)->transform();
  ExpectSameBits(copied.TransformPoint({0, 1, 0}),
                 glm::vec3(copied.localToWorldMatrix() * glm::vec4(0, 1, 0, 1)), -1);

  // A pose that is not finite is mapped as the full matrix has it.
  leaf->transform().SetLocalPosition({std::numeric_limits<float>::infinity(), 1, 0});
  ExpectSameBits(leaf->transform().TransformPoint({0, 0, 0}),
                 glm::vec3(leaf->transform().localToWorldMatrix() * glm::vec4(0, 0, 0, 1)), -2);
}
