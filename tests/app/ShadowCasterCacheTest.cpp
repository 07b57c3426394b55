#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "app/ShadowCasterCache.h"

namespace aisle::app {
namespace {

MeshInstance At(float x) {
  MeshInstance i;
  i.model = glm::translate(glm::mat4(1), glm::vec3(x, 0, 0));
  return i;
}

class ShadowCasterCacheTest : public ::testing::Test {
 protected:
  // One frame over these casters (mesh 0, at these x), seen from `view`;
  // `unseen` are outside the sun's view.
  void Frame(const std::vector<float>& xs, const glm::mat4& view = glm::mat4(1),
             const std::vector<float>& unseen = {}) {
    cache.Begin();
    for (float x : xs) cache.Add(0, At(x));
    for (float x : unseen) cache.Add(0, At(x), false);
    cache.Sort(view);
  }
  // Old enough to ask the full settling time.
  void Mature(const std::vector<float>& xs) {
    for (int i = 0; i < ShadowCasterCache::kSettleFrames; ++i) Frame(xs);
    ASSERT_FALSE(cache.rebuild());
  }
  static std::vector<float> Xs(const std::vector<ShadowCasterCache::Caster>& list) {
    std::vector<float> out;
    for (const auto& c : list) out.push_back(c.instance.model[3].x);
    return out;
  }
  ShadowCasterCache cache;
};

TEST_F(ShadowCasterCacheTest, AStoreJustOpenedIsKeptAtOnce) {
  Frame({1, 2});
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 2}));
  EXPECT_TRUE(cache.moving().empty());
  Frame({1, 2});
  EXPECT_FALSE(cache.rebuild());
  EXPECT_TRUE(cache.moving().empty());
}

TEST_F(ShadowCasterCacheTest, AMoverOrAPauseDoesNotRedrawTheKeptMap) {
  Frame({1, 2, 10});
  Frame({1, 2, 10.01f});  // it moved: out of the kept map
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 2}));
  float x = 10.01f;
  for (int i = 0; i < 3 * ShadowCasterCache::kSettleFrames; ++i) {
    // Walks, then stands a little under the settling time, then walks on.
    if (i < ShadowCasterCache::kSettleFrames || i >= 2 * ShadowCasterCache::kSettleFrames - 2) {
      x += 0.01f;
    }
    Frame({1, 2, x});
    ASSERT_FALSE(cache.rebuild()) << "frame " << i;
    ASSERT_EQ(Xs(cache.moving()), (std::vector<float>{x})) << "frame " << i;
  }
}

// Whatever leaves the kept map's picture redraws it at once: no shadow is
// left where nothing stands any more.
TEST_F(ShadowCasterCacheTest, AKeptCasterThatMovesOrGoesRedrawsTheKeptMap) {
  struct Case {
    const char* name;
    std::vector<float> before, after, kept, moving;
    glm::mat4 view;
  };
  const glm::mat4 moved = glm::translate(glm::mat4(1), glm::vec3(0, 0, 2));
  const Case cases[] = {
      {"moves", {1, 2, 3}, {1, 2.5f, 3}, {1, 3}, {2.5f}, glm::mat4(1)},
      {"goes", {1, 2, 3}, {1, 3}, {1, 3}, {}, glm::mat4(1)},
      {"one of two alike goes", {1, 2, 2}, {1, 2}, {1, 2}, {}, glm::mat4(1)},
      {"the sun's view moves", {1, 2}, {1, 2}, {1, 2}, {}, moved},
  };
  for (const Case& c : cases) {
    cache = ShadowCasterCache();
    Mature(c.before);
    Frame(c.after, c.view);
    EXPECT_TRUE(cache.rebuild()) << c.name;
    EXPECT_EQ(Xs(cache.kept()), c.kept) << c.name;
    EXPECT_EQ(Xs(cache.moving()), c.moving) << c.name;
  }
}

TEST_F(ShadowCasterCacheTest, ACasterThatComesAndStaysJoinsOnceSettled) {
  Mature({1});
  for (int i = 1; i < ShadowCasterCache::kSettleFrames; ++i) {
    Frame({1, 5});
    ASSERT_FALSE(cache.rebuild()) << "frame " << i;
    ASSERT_EQ(Xs(cache.moving()), (std::vector<float>{5})) << "frame " << i;
  }
  Frame({1, 5});
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 5}));
}

// Walking the sun's view over the store must not take what stood outside it
// for something that just arrived.
TEST_F(ShadowCasterCacheTest, ANewViewKeepsWhatStoodOutsideTheOld) {
  for (int i = 0; i < ShadowCasterCache::kSettleFrames; ++i) Frame({1}, glm::mat4(1), {5});
  const glm::mat4 moved = glm::translate(glm::mat4(1), glm::vec3(2, 0, 0));
  Frame({1, 5}, moved);
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 5}));
  EXPECT_TRUE(cache.moving().empty());
}

// What a moving caster draws must lie inside the tiles marked for copying
// back, or its shadow would stay behind where it stood.
TEST_F(ShadowCasterCacheTest, MovingTilesCoverTheMoversFootprint) {
  // 32 m across, 1024 texels, tiles of 32 texels: one tile is a metre.
  const glm::mat4 view = glm::orthoLH_NO(-16.0f, 16.0f, -16.0f, 16.0f, 1.0f, 100.0f);
  struct Case {
    const char* name;
    float x, size;
    int first, last;  // the columns of tiles marked in the row of y = 0
  };
  const Case cases[] = {
      {"a small caster at the centre", 0.2f, 0.5f, 15, 16},
      {"a larger one", 0.2f, 2.0f, 14, 17},
      {"one across the map's edge", 15.8f, 1.0f, 30, 31},
      {"one outside the map", 40.0f, 1.0f, -1, -1},
  };
  for (const Case& c : cases) {
    cache = ShadowCasterCache();
    for (float step : {0.05f, 0.0f}) {  // it moves: not kept
      MeshInstance mover = At(c.x - step);
      mover.size = glm::vec4(c.size, c.size, c.size, 1);
      cache.Begin();
      cache.Add(0, mover);
      cache.Sort(view);
    }
    ASSERT_EQ(cache.moving().size(), 1u) << c.name;
    std::vector<uint8_t> tiles;
    cache.MarkMovingTiles(view, 1024, 32, tiles);
    ASSERT_EQ(tiles.size(), 32u * 32u) << c.name;
    int first = -1, last = -1, marked = 0;
    for (int x = 0; x < 32; ++x) {
      if (tiles[16 * 32 + x]) {
        if (first < 0) first = x;
        last = x;
      }
    }
    for (uint8_t t : tiles) marked += t;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(last, c.last) << c.name;
    int width = first < 0 ? 0 : last - first + 1;
    EXPECT_EQ(marked, width * width) << c.name;  // a square of tiles around it
  }
}

// The lit pass reads only a map of the same world from the frame before;
// a target copies the whole kept map whenever it holds another drawing of it.
TEST(ShadowMapTurnsTest, ReadsLastFramesMapOnlyWhenItIsTheFrameBefore) {
  const int worldA = 0, worldB = 0;
  struct Case {
    const char* what;
    const void* world;
    int frame;
    unsigned long kept;
    ShadowMapTurns::Turn expected;
  };
  const Case cases[] = {
      {"first frame: nothing older to read", &worldA, 1, 0, {0, 0, true}},
      {"second: the other target, never copied", &worldA, 2, 0, {1, 0, true}},
      {"steady: only the movers' tiles", &worldA, 3, 0, {0, 1, false}},
      {"the kept map redrawn", &worldA, 4, 1, {1, 0, true}},
      {"the other target catches up", &worldA, 5, 1, {0, 1, true}},
      {"steady again", &worldA, 6, 1, {1, 0, false}},
      {"a frame without shadows between", &worldA, 8, 1, {0, 0, false}},
      {"another world", &worldB, 1, 1, {1, 1, true}},
      {"its second frame", &worldB, 2, 1, {0, 1, true}},
      {"the same frame again", &worldB, 2, 1, {1, 1, false}},
  };
  ShadowMapTurns turns;
  for (const Case& c : cases) {
    const ShadowMapTurns::Turn t = turns.Begin(c.world, c.frame, c.kept);
    EXPECT_EQ(t.into, c.expected.into) << c.what;
    EXPECT_EQ(t.read, c.expected.read) << c.what;
    EXPECT_EQ(t.fullCopy, c.expected.fullCopy) << c.what;
  }
}

}  // namespace
}  // namespace aisle::app
