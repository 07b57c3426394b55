#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "app/Occluders.h"

namespace aisle::app {
namespace {

MeshInstance BoxAt(const glm::vec3& centre, const glm::vec3& size, float turnY = 0) {
  MeshInstance i;
  i.model = glm::rotate(glm::translate(glm::mat4(1), centre), turnY, glm::vec3(0, 1, 0));
  i.size = glm::vec4(size, 1);
  return i;
}

// An eye at head height looking along +z, as the player stands in the store.
struct View {
  glm::vec3 eye{0, 1.6f, 0};
  glm::mat4 viewProj;
  explicit View(const glm::vec3& at = {0, 1.6f, 0}) : eye(at) {
    viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f) *
               glm::lookAtLH(eye, eye + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
  }
};

// A rack's back panel, 2 m wide and tall, 5 m ahead.
const MeshInstance kPanel = BoxAt({0, 1, 5}, {2, 2, 0.05f});

Occluders Build(const View& v, const std::vector<MeshInstance>& boxes, size_t most = 32) {
  Occluders o;
  o.Build(v.viewProj, v.eye, {1280, 720}, boxes, most);
  return o;
}

TEST(OccludersTest, HidesOnlyWhatLiesWhollyBehindAFaceWithinItsOutline) {
  const View view;
  const Occluders occluders = Build(view, {kPanel});
  struct Case {
    const char* what;
    MeshInstance mesh;
    bool hidden;
  };
  const Case cases[] = {
      {"a good behind the middle", BoxAt({0, 1, 5.5f}, glm::vec3(0.1f)), true},
      {"a good far behind", BoxAt({0.3f, 1.2f, 12}, glm::vec3(0.2f)), true},
      {"a good in front", BoxAt({0, 1, 4.5f}, glm::vec3(0.1f)), false},
      {"a good poking through its front", BoxAt({0, 1, 4.99f}, glm::vec3(0.1f)), false},
      {"a good peeking past its side", BoxAt({1.1f, 1, 6}, glm::vec3(0.3f)), false},
      {"a good above it, seen over its top", BoxAt({0, 2.5f, 5.5f}, glm::vec3(0.1f)), false},
      {"a shelf longer than the panel is wide", BoxAt({0, 1, 5.5f}, {4, 0.05f, 0.4f}), false},
      {"a turned good behind it", BoxAt({0.4f, 0.6f, 6}, glm::vec3(0.3f), 0.7f), true},
  };
  for (const Case& c : cases) EXPECT_EQ(occluders.Hides(c.mesh), c.hidden) << c.what;
}

// Every point of a box said to be hidden is behind the panel's front face,
// on a ray from the eye that crosses the face inside its edges.
TEST(OccludersTest, WhatItHidesIsHiddenAtEveryPoint) {
  struct Placed {
    glm::vec3 eye;
    float panelTurn;
  };
  // Straight on, from the side, close up and from above the panel's middle.
  const Placed views[] = {
      {{0, 1.6f, 0}, 0}, {{-2.5f, 1.6f, 1}, 0.4f}, {{0.2f, 1.2f, 4}, 0}, {{0.5f, 2.9f, 2}, -0.3f}};
  int hiddenCount = 0;
  for (const Placed& p : views) {
    const View view(p.eye);
    const MeshInstance panel = BoxAt({0, 1, 5}, {2, 2, 0.05f}, p.panelTurn);
    const Occluders occluders = Build(view, {panel});
    const glm::vec3 centre(panel.model[3]);
    const glm::vec3 u = glm::vec3(panel.model[0]) * 1.0f, w = glm::vec3(panel.model[1]) * 1.0f;
    glm::vec3 normal = glm::normalize(glm::vec3(panel.model[2]));
    if (glm::dot(normal, p.eye - centre) < 0) normal = -normal;
    const glm::vec3 face = centre + normal * 0.025f;
    unsigned seed = 7;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return float((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int n = 0; n < 3000; ++n) {
      const glm::vec3 at(-2.5f + 5 * next(), -1 + 4 * next(), 3 + 6 * next());
      const MeshInstance good = BoxAt(at, glm::vec3(0.05f + 0.5f * next()), 6.3f * next());
      if (!occluders.Hides(good)) continue;
      ++hiddenCount;
      for (int k = 0; k < 27; ++k) {
        const glm::vec3 local(float(k % 3) - 1, float(k / 3 % 3) - 1, float(k / 9) - 1);
        const glm::vec3 point(good.model * glm::vec4(0.5f * local * glm::vec3(good.size), 1));
        const glm::vec3 ray = point - p.eye;
        const float along = glm::dot(face - p.eye, normal) / glm::dot(ray, normal);
        ASSERT_GT(along, 0.0f) << "at " << n;
        ASSERT_LT(along, 1.0f) << "in front of the face, at " << n;
        const glm::vec3 cross = p.eye + ray * along - face;
        EXPECT_LE(std::abs(glm::dot(cross, u)), glm::dot(u, u)) << "past a side, at " << n;
        EXPECT_LE(std::abs(glm::dot(cross, w)), glm::dot(w, w)) << "past the top, at " << n;
      }
    }
  }
  EXPECT_GT(hiddenCount, 500);
}

TEST(OccludersTest, FacesThatCannotHideAreLeftOut) {
  const View view;
  const MeshInstance behind = BoxAt({0, 1, 5.5f}, glm::vec3(0.1f));
  // The eye right by the panel: its near corners are cut by the near plane.
  EXPECT_FALSE(
      Build(View({0.9f, 1, 4.8f}), {kPanel}).Hides(BoxAt({0.9f, 1, 5.3f}, glm::vec3(0.05f))));
  // A rail: no face of it is wide both ways.
  EXPECT_FALSE(Build(view, {BoxAt({0, 1, 5}, {2, 0.1f, 0.1f})})
                   .Hides(BoxAt({0, 1, 5.5f}, glm::vec3(0.02f))));
  // A mirrored box (negative size) is not trusted.
  MeshInstance mirrored = kPanel;
  mirrored.size.x = -2;
  EXPECT_FALSE(Build(view, {mirrored}).Hides(behind));
  // Behind the eye.
  EXPECT_FALSE(
      Build(view, {BoxAt({0, 1, -5}, {2, 2, 0.05f})}).Hides(BoxAt({0, 1, -6}, glm::vec3(0.1f))));
  // With room for one face the largest on screen is kept: the near panel.
  const MeshInstance farPanel = BoxAt({8, 1, 20}, {2, 2, 0.05f});
  const Occluders one = Build(view, {farPanel, kPanel}, 1);
  EXPECT_EQ(one.size(), 1u);
  EXPECT_TRUE(one.Hides(behind));
  EXPECT_FALSE(one.Hides(BoxAt({8, 1, 21}, glm::vec3(0.1f))));
  EXPECT_TRUE(Build(view, {farPanel, kPanel}, 2).Hides(BoxAt({8, 1, 21}, glm::vec3(0.1f))));
  EXPECT_EQ(Build(view, {kPanel}, 0).size(), 0u);
}

}  // namespace
}  // namespace aisle::app
