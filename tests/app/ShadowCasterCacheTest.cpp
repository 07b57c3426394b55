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
  // One frame over these casters (mesh 0, at these x), seen from `view`.
  void Frame(const std::vector<float>& xs, const glm::mat4& view = glm::mat4(1)) {
    cache.Begin();
    for (float x : xs) cache.Add(0, At(x));
    cache.Sort(view);
  }
  void Settle(const std::vector<float>& xs) {
    for (int i = 0; i < ShadowCasterCache::kSettleFrames; ++i) Frame(xs);
  }
  static std::vector<float> Xs(const std::vector<ShadowCasterCache::Caster>& list) {
    std::vector<float> out;
    for (const auto& c : list) out.push_back(c.instance.model[3].x);
    return out;
  }
  ShadowCasterCache cache;
};

TEST_F(ShadowCasterCacheTest, StillCastersJoinTheKeptMapOnceSettled) {
  Frame({1, 2});
  EXPECT_TRUE(cache.rebuild());  // nothing kept yet: an empty kept map
  EXPECT_EQ(Xs(cache.moving()), (std::vector<float>{1, 2}));
  for (int i = 2; i < ShadowCasterCache::kSettleFrames; ++i) {
    Frame({1, 2});
    ASSERT_FALSE(cache.rebuild()) << "frame " << i;
    ASSERT_EQ(cache.moving().size(), 2u);
  }
  Frame({1, 2});
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 2}));
  EXPECT_TRUE(cache.moving().empty());
  Frame({1, 2});
  EXPECT_FALSE(cache.rebuild());
  EXPECT_TRUE(cache.moving().empty());
}

TEST_F(ShadowCasterCacheTest, AMoverStaysOutOfTheKeptMapWithoutRedrawingIt) {
  Settle({1, 2});
  for (int i = 0; i < 3 * ShadowCasterCache::kSettleFrames; ++i) {
    Frame({1, 2, 10.0f + 0.01f * float(i)});
    ASSERT_FALSE(cache.rebuild()) << "frame " << i;
    ASSERT_EQ(Xs(cache.moving()), (std::vector<float>{10.0f + 0.01f * float(i)}));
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
    Settle(c.before);
    Frame(c.before);
    ASSERT_FALSE(cache.rebuild()) << c.name;
    Frame(c.after, c.view);
    EXPECT_TRUE(cache.rebuild()) << c.name;
    EXPECT_EQ(Xs(cache.kept()), c.kept) << c.name;
    EXPECT_EQ(Xs(cache.moving()), c.moving) << c.name;
  }
}

TEST_F(ShadowCasterCacheTest, ACasterThatComesAndStaysJoinsLater) {
  Settle({1});
  Frame({1, 5});
  EXPECT_FALSE(cache.rebuild());
  EXPECT_EQ(Xs(cache.moving()), (std::vector<float>{5}));
  for (int i = 2; i < ShadowCasterCache::kSettleFrames; ++i) Frame({1, 5});
  EXPECT_FALSE(cache.rebuild());
  Frame({1, 5});
  EXPECT_TRUE(cache.rebuild());
  EXPECT_EQ(Xs(cache.kept()), (std::vector<float>{1, 5}));
}

}  // namespace
}  // namespace aisle::app
