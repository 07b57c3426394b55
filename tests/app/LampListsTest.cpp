#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "app/LampLists.h"

namespace aisle::app {
namespace {

// What the lit shader adds for a lamp at a point: nothing past its range.
bool Lights(const PointLightDraw& l, const glm::vec3& p) {
  const glm::vec3 d = l.position - p;
  return 1.0f - glm::dot(d, d) / (l.range * l.range) > 0.0f;
}

TEST(LampListsTest, ALampCountsWhenItsRangeReachesIntoTheSphere) {
  const std::vector<PointLightDraw> lamps = {
      {{0, 3, 0}, 9, {1, 1, 1}}, {{12, 3, 0}, 8, {1, 1, 1}}, {{0, 3, 9}, 6, {1, 1, 1}}};
  struct Case {
    glm::vec3 centre;
    float radius;
    LampMask expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0.1f, 0b001},  // under the first lamp only
      {{6, 0, 0}, 0.1f, 0b011},  // between the first two
      {{0, 0, 15.5f}, 0.1f, 0},  // past every range
      {{0, 0, 15.5f}, 2.0f, 0b100},  // a larger sphere reaches the third
      {{30, 0, 0}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LampsReaching(lamps, c.centre, c.radius), c.expected)
        << c.centre.x << "," << c.centre.z << " r " << c.radius;
  }
  // More lamps than the lit pass holds never set the flag bits.
  const std::vector<PointLightDraw> crowd(32, {{0, 3, 0}, 9, {1, 1, 1}});
  EXPECT_EQ(LampsReaching(crowd, {0, 0, 0}, 0.1f) & (kPainted | kSunReaches), 0u);
  // Never short: every point of the sphere a lamp lights has the lamp's bit.
  const glm::vec3 centre(4, 1, 4.5f);
  const float radius = 1.5f;
  const LampMask mask = LampsReaching(lamps, centre, radius);
  for (int i = 0; i < 200; ++i) {
    const float a = float(i) * 2.399f, h = float(i % 21) / 10.0f - 1.0f;
    const glm::vec3 p = centre + radius * glm::vec3(std::sqrt(1 - h * h) * std::cos(a), h,
                                                    std::sqrt(1 - h * h) * std::sin(a));
    for (size_t l = 0; l < lamps.size(); ++l) {
      if (Lights(lamps[l], p)) {
        EXPECT_TRUE(mask & (1u << l)) << "lamp " << l;
      }
    }
  }
}

// The four corners of a plane cell in the world.
std::vector<glm::vec3> Corners(const MeshInstance& cell) {
  std::vector<glm::vec3> out;
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-0.5f, 0.5f}) {
      out.emplace_back(cell.model * glm::vec4(x * cell.size.x, 0, z * cell.size.z, 1));
    }
  }
  return out;
}

TEST(LampListsTest, AFloorSeenFromAboveIsItsTopFaceInCells) {
  MeshInstance floor;
  floor.model = glm::translate(glm::mat4(1), glm::vec3(0, -0.05f, 0));
  floor.size = glm::vec4(18, 0.1f, 12, 1);
  floor.color = glm::vec4(0.9f, 0.8f, 0.7f, 1);
  std::vector<MeshInstance> cells;
  FacesAsCells(floor, {1, 1.6f, -2}, 3, 16, cells);
  ASSERT_EQ(cells.size(), 24u);  // 6 by 4 cells of the top, the only face seen
  float area = 0;
  for (const MeshInstance& c : cells) {
    EXPECT_EQ(c.color, floor.color);
    const glm::vec3 up = glm::normalize(glm::vec3(c.model * glm::vec4(0, 1, 0, 0)));
    EXPECT_NEAR(up.y, 1, 1e-6);
    for (const glm::vec3& p : Corners(c)) {
      EXPECT_NEAR(p.y, 0, 1e-5);
      EXPECT_LE(std::abs(p.x), 9.001f);
      EXPECT_LE(std::abs(p.z), 6.001f);
    }
    area += c.size.x * c.size.z;
  }
  // The cells cover the face, overlapping by no more than their hair.
  EXPECT_GE(area, 18.0f * 12.0f);
  EXPECT_LT(area, 18.0f * 12.0f * 1.002f);
}

TEST(LampListsTest, ATurnedScaledBoxKeepsItsFacesWhereTheyWere) {
  // A wall piece: turned, under a scaled parent, seen from one side and end.
  MeshInstance wall;
  wall.model = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(3, 1.6f, 2)),
                           glm::radians(30.0f), glm::vec3(0, 1, 0));
  wall.model = glm::scale(wall.model, glm::vec3(2, 1, 1));
  wall.size = glm::vec4(0.1f, 3.2f, 7, 1);
  const glm::mat4 toLocal = glm::inverse(wall.model);
  const glm::vec3 eye(wall.model * glm::vec4(1, 0.5f, 6, 1));  // beside +x, past the +z end
  std::vector<MeshInstance> cells;
  FacesAsCells(wall, eye, 3, 16, cells);
  int sideCells = 0, endCells = 0;
  for (const MeshInstance& c : cells) {
    // Each cell lies on a face of the box the eye sees, its front outward.
    const glm::vec3 normal = glm::normalize(glm::vec3(toLocal * (c.model * glm::vec4(0, 1, 0, 0))));
    const glm::vec3 centre(c.model[3]);
    EXPECT_GT(glm::dot(eye - centre, glm::vec3(c.model * glm::vec4(0, 1, 0, 0))), 0);
    const bool side = normal.x > 0.99f, end = normal.z > 0.99f;
    EXPECT_TRUE(side || end);
    sideCells += side;
    endCells += end;
    for (const glm::vec3& p : Corners(c)) {
      const glm::vec3 local(toLocal * glm::vec4(p, 1));
      if (side) {
        EXPECT_NEAR(local.x, 0.05f, 1e-4);
      }
      if (end) {
        EXPECT_NEAR(local.z, 3.5f, 1e-4);
      }
      EXPECT_LE(std::abs(local.y), 1.6f + 1e-3f);
    }
  }
  EXPECT_EQ(sideCells, 2 * 3);  // 3.2 m high, 7 m long: 2 by 3 cells
  EXPECT_EQ(endCells, 2);       // the end is 0.2 m wide, 3.2 m high
}

TEST(LampListsTest, RunsShareTheirLampsAndGoNearToFar) {
  std::vector<LitInstance> list;
  auto add = [&list](LampMask lamps, float distance2) {
    LitInstance i;
    i.lamps = lamps;
    i.distance2 = distance2;
    i.instance.color.r = distance2;  // to know it again
    list.push_back(i);
  };
  add(0b0011, 9);
  add(0b0110, 1);
  add(0b0011, 4);
  add(0b0110, 16);
  add(0b0111 | kSunReaches, 25);  // rare: joins a run once runs are capped, sun and all
  add(0b1000, 36);

  std::vector<LampRun> runs;
  std::vector<LitInstance> uncapped = list;
  GroupByLamps(uncapped, 8, runs);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].lamps, 0b0110u);  // its nearest is nearest of all
  EXPECT_EQ(runs[1].lamps, 0b0011u);
  for (const LampRun& r : runs) {
    for (size_t k = r.first; k + 1 < r.first + r.count; ++k) {
      EXPECT_LE(uncapped[k].distance2, uncapped[k + 1].distance2);
    }
  }

  std::vector<LitInstance> capped = list;
  GroupByLamps(capped, 2, runs);
  ASSERT_EQ(runs.size(), 2u);
  size_t covered = 0;
  for (const LampRun& r : runs) covered += r.count;
  EXPECT_EQ(covered, list.size());
  // Merged runs still light each mesh with every lamp it had.
  for (const LitInstance& before : list) {
    for (const LitInstance& after : capped) {
      if (after.instance.color.r != before.distance2) continue;
      EXPECT_EQ(after.lamps & before.lamps, before.lamps);
    }
  }
}

// A box of the given size centred at `at`, turned about y.
MeshInstance Box(const glm::vec3& at, const glm::vec3& size, float yawDegrees = 0,
                 const glm::vec4& color = glm::vec4(1)) {
  MeshInstance i;
  i.model = glm::rotate(glm::translate(glm::mat4(1), at), glm::radians(yawDegrees),
                        glm::vec3(0, 1, 0));
  i.size = glm::vec4(size, 1);
  i.color = color;
  return i;
}

// What the lit shader's paint form tests for a point.
bool Painted(const FloorPaint& p, const glm::vec3& at) {
  const glm::vec3 q(p.toLocal * glm::vec4(at, 1));
  return std::max(std::abs(q.x), std::abs(q.z)) <= 0.5f && q.y <= 0.5f && q.y >= p.below;
}

TEST(LampListsTest, AFlatPatchIsPaintOnlyWhereAFaceHoldsAllOfIt) {
  // A floor slab with its top at 0, and a small table top (a plane) at 0.8 m.
  const std::vector<MeshInstance> boxes = {Box({0, -0.05f, 0}, {10, 0.1f, 10})};
  const std::vector<MeshInstance> planes = {Box({3, 0.8f, 3}, {1, 1, 1}, 30)};
  const glm::vec4 yellow(1, 0.8f, 0.4f, 0.6f);
  struct Case {
    const char* what;
    MeshInstance patch;
    bool paint;
  };
  MeshInstance glowing = Box({0, 0.004f, 0}, {2, 0.004f, 1}, 0, yellow);
  glowing.emission = glm::vec4(1, 0, 0, 1);
  MeshInstance tilted = Box({0, 0.004f, 0}, {2, 0.004f, 1}, 0, yellow);
  tilted.model = glm::rotate(tilted.model, glm::radians(5.0f), glm::vec3(1, 0, 0));
  const Case cases[] = {
      {"on the floor", Box({1, 0.004f, 2}, {2, 0.004f, 1}, 0, yellow), true},
      {"on the floor, turned", Box({1, 0.004f, 2}, {2, 0.004f, 1}, 45, yellow), true},
      {"over the slab's edge", Box({4.5f, 0.004f, 0}, {2, 0.004f, 1}, 0, yellow), false},
      {"a glass shelf over the floor", Box({0, 0.5f, 0}, {2, 0.004f, 1}, 0, yellow), false},
      {"too thick", Box({0, 0.025f, 0}, {2, 0.05f, 1}, 0, yellow), false},
      {"tilted", tilted, false},
      {"glowing", glowing, false},
      {"on the turned table top", Box({3, 0.801f, 3}, {0.4f, 0.002f, 0.3f}, 30, yellow), true},
      {"past the table top's corner", Box({3.4f, 0.801f, 3.4f}, {0.4f, 0.002f, 0.3f}, 0, yellow),
       false},
  };
  for (const Case& c : cases) {
    FloorPaint paint;
    EXPECT_EQ(AsFloorPaint(c.patch, boxes, planes, paint), c.paint) << c.what;
  }
}

TEST(LampListsTest, PaintCoversTheFaceUnderThePatchAndNothingElse) {
  const std::vector<MeshInstance> boxes = {Box({0, -0.05f, 0}, {10, 0.1f, 10})};
  const MeshInstance patch = Box({1, 0.004f, 2}, {2, 0.004f, 1}, 30, {1, 0.8f, 0.4f, 0.6f});
  FloorPaint paint;
  ASSERT_TRUE(AsFloorPaint(patch, boxes, {}, paint));
  EXPECT_EQ(paint.color, patch.color);
  const glm::vec3 centre(1, 0, 2);
  const glm::vec3 along = glm::vec3(patch.model[0]);  // the patch's 2 m side
  struct Case {
    glm::vec3 at;
    bool painted;
  };
  const Case cases[] = {
      {centre, true},                              // the floor under it
      {centre + glm::vec3(0, 0.002f, 0), true},    // a tile lying on the floor
      {centre + along * 0.99f, true},              // near its end
      {centre + along * 1.01f, false},             // past it
      {centre + glm::vec3(0, 0.007f, 0), false},   // above its top
      {centre - glm::vec3(0, 0.03f, 0), false},    // further under than the gap
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Painted(paint, c.at), c.painted) << c.at.x << "," << c.at.y << "," << c.at.z;
    // Whatever it paints, the meshes there take the form that paints.
    if (c.painted) {
      EXPECT_TRUE(PaintReaches(paint, Box(c.at, glm::vec3(0.01f), 20)));
    }
  }
  // A floor tile beside the patch and one under it; a box above it, and one
  // that reaches down into it.
  EXPECT_FALSE(PaintReaches(paint, Box(centre + glm::vec3(3, 0.002f, 0), {1.9f, 0, 1.9f})));
  EXPECT_TRUE(PaintReaches(paint, Box(centre + glm::vec3(1, 0.002f, 0), {1.9f, 0, 1.9f})));
  EXPECT_FALSE(PaintReaches(paint, Box(centre + glm::vec3(0, 1, 0), glm::vec3(1))));
  EXPECT_TRUE(PaintReaches(paint, Box(centre + glm::vec3(0, 1, 0), glm::vec3(2))));
}

}  // namespace
}  // namespace aisle::app
