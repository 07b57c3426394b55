/*
 * Checks the bounds and the repeatability of the engine's random numbers. The generator is shared
 * state, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace Random = engine::Random;

TEST(Random, IntegerRangesNeverReachTheirUpperBound) {
  Random::InitState(7);
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 3}, Case{5, 10}, Case{0, 10}}) {
    // One counter per allowed value: {-3, 3} gives six, and subtracting the minimum puts -3 in
    // slot 0.
    std::vector<int> seen(static_cast<size_t>(c.max - c.min), 0);
    for (int i = 0; i < 2000; ++i) {
      int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[static_cast<size_t>(v - c.min)];
    }
    for (int count : seen) EXPECT_GT(count, 0);  // every value can occur
  }
  EXPECT_EQ(Random::Range(4, 4), 4);
  // A reversed range yields its first argument, just as an empty one does.
  EXPECT_EQ(Random::Range(4, 2), 4);
}

TEST(Random, FloatRangesIncludeBothEnds) {
  Random::InitState(3);
  for (int i = 0; i < 5000; ++i) {
    float v = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
  }
  EXPECT_EQ(Random::Range(1.0f, 1.0f), 1.0f);
}

TEST(Random, TheSameSeedReplaysTheSameNumbers) {
  auto draw = [](uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> out;
    // Integer and float draws are mixed, so both kinds must replay from one seed.
    for (int i = 0; i < 20; ++i)
      out.push_back(static_cast<float>(Random::Range(0, 100)) + Random::Value());
    return out;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
}
