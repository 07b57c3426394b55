/*
 * Checks the mesh generators that the renderer draws from. A table of shapes feeds the general
 * tests on bounds, normals, indices and winding, while the flat shapes and the capsule get tests
 * of their own for facing and for the cap marks.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/Meshes.h"

namespace aisle::app {
namespace {

struct ShapeCase {
  const char* name;
  MeshData (*make)();
  bool closed;  // every face seen from outside winds the same way
};

MeshData Box() { return MakeBox(); }
MeshData Cylinder() { return MakeCylinder(); }
MeshData Sphere() { return MakeSphere(); }
MeshData Capsule() { return MakeCapsule(); }
MeshData Quad() { return MakeQuad(); }
MeshData Plane() { return MakePlane(); }

// A shape added here is picked up by both table-driven tests; `closed` decides whether the winding
// test looks at it.
const ShapeCase kShapes[] = {{"box", Box, true},       {"cylinder", Cylinder, true},
                             {"sphere", Sphere, true}, {"capsule", Capsule, true},
                             {"quad", Quad, false},    {"plane", Plane, false}};

TEST(Meshes, FillTheUnitBoxWithUnitNormals) {
  for (const ShapeCase& c : kShapes) {
    MeshData m = c.make();
    ASSERT_FALSE(m.indices.empty()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    // The bounds start inside out, so the first vertex sets both corners. They are checked only
    // from outside: a shape smaller than the unit box passes too.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    }
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.name;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(lo[axis], -0.5f - 1e-5f) << c.name;
      EXPECT_LE(hi[axis], 0.5f + 1e-5f) << c.name;
    }
  }
}

// The shapes surround the origin, so a triangle's centre also serves as its outward direction. On
// a box face at z = 0.5 the centre has z = 0.5, and the dot product is positive only if the cross
// product points to +z.
TEST(Meshes, ClosedShapesWindOutward) {
  // The renderer culls by winding; one face wound inward would vanish.
  for (const ShapeCase& c : kShapes) {
    if (!c.closed) continue;
    MeshData m = c.make();
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                d = m.vertices[m.indices[t + 2]].position;
      glm::vec3 n = glm::cross(b - a, d - a);
      if (glm::length(n) < 1e-9f) continue;  // the capsule's band, parted by the shader
      glm::vec3 centre = (a + b + d) / 3.0f;
      EXPECT_GT(glm::dot(n, centre), 0) << c.name << " triangle " << t / 3;
    }
  }
}

TEST(Meshes, FlatShapesFaceTheWayTheEngineSays) {
  for (const MeshVertex& v : MakeQuad().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
  for (const MeshVertex& v : MakePlane().vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  MeshData q = MakeQuad();
  // The stored normals say nothing about winding, so the first triangle's cross product is
  // compared with them: it too must point to -z.
  glm::vec3 n = glm::cross(q.vertices[q.indices[1]].position - q.vertices[q.indices[0]].position,
                           q.vertices[q.indices[2]].position - q.vertices[q.indices[0]].position);
  EXPECT_LT(n.z, 0);
}

TEST(Meshes, CapsuleHalvesAreMarkedForStretching) {
  int top = 0, bottom = 0;
  for (const MeshVertex& v : MakeCapsule().vertices) {
    // Vertices within 1e-4 of the middle may carry either mark, but they still enter the counts
    // below, so both halves must have equally many.
    if (v.position.y > 1e-4f) {
      EXPECT_EQ(v.cap, 1.0f);
    }
    if (v.position.y < -1e-4f) {
      EXPECT_EQ(v.cap, -1.0f);
    }
    top += v.cap > 0;
    bottom += v.cap < 0;
  }
  EXPECT_GT(top, 0);
  EXPECT_EQ(top, bottom);
  for (const MeshVertex& v : MakeSphere().vertices) EXPECT_EQ(v.cap, 0.0f);
}

}  // namespace
}  // namespace aisle::app
