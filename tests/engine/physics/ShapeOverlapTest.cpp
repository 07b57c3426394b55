// The exact overlap tests that decide trigger contacts and overlap boxes.

#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "engine/physics/ShapeOverlap.h"

using engine::ColliderGeometry;
using Kind = ColliderGeometry::Kind;

namespace {

// The half sizes run from the centre to each face, so {1, 1, 1} gives a box 2 wide. Angles are in
// degrees.
ColliderGeometry Box(glm::vec3 center, glm::vec3 half, glm::vec3 euler = glm::vec3(0)) {
  ColliderGeometry g;
  g.kind = Kind::Box;
  g.center = center;
  g.halfExtents = half;
  g.rotation = engine::EulerToQuat(euler);
  return g;
}

// Turning a sphere changes nothing, so its rotation keeps the default.
ColliderGeometry Sphere(glm::vec3 center, float radius) {
  ColliderGeometry g;
  g.kind = Kind::Sphere;
  g.center = center;
  g.radius = radius;
  return g;
}

// Stands along Y until turned; {0, 0, 90} lays it along X. The half height stops at the centre of
// the round cap, so the tip is a radius further out: radius 0.5 and half height 1 reach y = 1.5,
// where a sphere of radius 0.5 at y = 2 just touches.
ColliderGeometry Capsule(glm::vec3 center, float radius, float halfHeight,
                         glm::vec3 euler = glm::vec3(0)) {
  ColliderGeometry g;
  g.kind = Kind::Capsule;
  g.center = center;
  g.radius = radius;
  g.halfHeight = halfHeight;
  g.rotation = engine::EulerToQuat(euler);
  return g;
}

struct Case {
  const char* what;
  ColliderGeometry a;
  ColliderGeometry b;
  // The answer expected whichever of the two shapes is passed first.
  bool overlap;
};

}  // namespace

TEST(ShapeOverlap, TouchingAndApartForEveryPairOfShapes) {
  const ColliderGeometry unit = Box({0, 0, 0}, {1, 1, 1});
  // Rows come mostly in near and far pairs around a known limit. A box turned 45 degrees reaches
  // 1.414 towards the unit box's face at x = 1: from 2.3 it gets to 0.886 and overlaps, from 2.5
  // only to 1.086. The diagonal capsule of radius 0.3 is 0.283 from the edge at (1.2, 1.2) and
  // 0.424 at (1.3, 1.3).
  const Case cases[] = {
      {"boxes side by side, touching", unit, Box({2, 0, 0}, {1, 1, 1}), true},
      {"boxes a hair apart", unit, Box({2.01f, 0, 0}, {1, 1, 1}), false},
      // A diamond whose corner reaches a face: only the face axes show it.
      {"turned box, corner in", unit, Box({2.3f, 0, 0}, {1, 1, 1}, {0, 45, 0}), true},
      {"turned box, corner out", unit, Box({2.5f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
      {"boxes turned two ways, edge in", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 0}),
       Box({1.5f, 1.5f, 0}, {1, 1, 1}, {0, 0, 45}), true},
      {"boxes turned two ways, apart", Box({0, 0, 0}, {1, 1, 1}, {45, 0, 0}),
       Box({2, 2, 0}, {1, 1, 1}, {0, 0, 45}), false},
      {"sphere on a face", unit, Sphere({1.5f, 0, 0}, 0.5f), true},
      {"sphere off a corner", unit, Sphere({1.4f, 1.4f, 1.4f}, 0.5f), false},
      {"sphere inside", unit, Sphere({0.2f, 0, 0}, 0.1f), true},
      {"capsule lying across the top", unit, Capsule({0, 1.3f, 0}, 0.3f, 3, {0, 0, 90}), true},
      {"capsule above the top", unit, Capsule({0, 1.31f, 0}, 0.3f, 3, {0, 0, 90}), false},
      // The segment passes the corner diagonally: its middle, not its ends, is nearest.
      {"capsule past an edge, near", unit, Capsule({1.2f, 0, 1.2f}, 0.3f, 5, {90, -45, 0}), true},
      {"capsule past an edge, far", unit, Capsule({1.3f, 0, 1.3f}, 0.3f, 5, {90, -45, 0}), false},
      {"standing capsule beside a box", unit, Capsule({1.5f, 0, 0}, 0.5f, 0.5f), true},
      {"capsule through a box", unit, Capsule({0, 0, 0}, 0.1f, 10), true},
      {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({1.5f, 0, 0}, 0.5f), true},
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({1.6f, 0, 0}, 0.5f), false},
      {"crossed capsules", Capsule({0, 0, 0}, 0.2f, 2), Capsule({0.39f, 0, 0}, 0.2f, 2, {90, 0, 0}),
       true},
      {"crossed capsules apart", Capsule({0, 0, 0}, 0.2f, 2),
       Capsule({0.41f, 0, 0}, 0.2f, 2, {90, 0, 0}), false},
      {"sphere at a capsule's cap", Capsule({0, 0, 0}, 0.5f, 1), Sphere({0, 2, 0}, 0.5f), true},
  };
  for (const Case& c : cases) {
    // The closest shapes expected to be apart leave a gap of 0.01, ten times the 0.001 passed
    // here, so keep new rows clear of that margin.
    EXPECT_EQ(engine::ShapesOverlap(c.a, c.b, 0.001f), c.overlap) << c.what;
    EXPECT_EQ(engine::ShapesOverlap(c.b, c.a, 0.001f), c.overlap) << c.what << " (swapped)";
  }
}
