/*
 * Checks how one axis value comes out of three kinds of feed: script, device and numbered sources.
 * Each test builds its own World, feeds axes by name and reads them back through GetAxis. A script
 * value lasts until cleared, a source's until released, and a pause drops device values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/World.h"
#include "engine/input/Input.h"

using engine::Input;

namespace {

TEST(Input, FeedsCombineByLargestMagnitude) {
  engine::World world;
  Input& input = Input::Current();
  EXPECT_EQ(&input, world.GetSystem<Input>());
  EXPECT_EQ(input.GetAxis("Depth"), 0);  // never fed

  int stick = input.NewSourceId();
  struct Case {
    float script, device, stick, expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {0.2f, 0, 0, 0.2f},
      {0.2f, -0.7f, 0, -0.7f},
      {0.2f, -0.7f, 0.9f, 0.9f},
      {-1, 1, 0, -1},  // a tie keeps the script value
      {3, 0, 0, 1},    // clamped
      {std::numeric_limits<float>::quiet_NaN(), 0, 0.4f, 0.4f},
  };
  // One Input serves all cases, so zeros are written too: a device value of 1 left from the tie
  // would beat 0.4 in the NaN case.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script << " " << c.device << " " << c.stick);
    input.SetAxis("Horizontal", c.script);
    input.SetDeviceAxis("Horizontal", c.device);
    input.SetSourceAxis(stick, "Horizontal", c.stick);
    EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), c.expected);
  }
}

TEST(Input, ScriptValueHoldsAcrossFramesUntilCleared) {
  engine::World world;
  Input& input = world.GetOrAddSystem<Input>();
  input.SetAxis("Vertical", 1);
  for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
  EXPECT_EQ(input.GetAxis("Vertical"), 1);
  input.ClearAxis("Vertical");
  EXPECT_EQ(input.GetAxis("Vertical"), 0);
}

TEST(Input, ReleasingASourceOrPausingDropsItsValues) {
  engine::World world;
  Input& input = world.GetOrAddSystem<Input>();
  int a = input.NewSourceId(), b = input.NewSourceId();
  input.SetSourceAxis(a, "RotationX", 0.8f);
  input.SetSourceAxis(b, "RotationX", -0.3f);
  // Until here 0.8 outweighs -0.3, so the next read shows that only a's value went.
  input.ReleaseSource(a);
  EXPECT_FLOAT_EQ(input.GetAxis("RotationX"), -0.3f);

  // Keys held when the window lost focus never report their release.
  input.SetDeviceAxis("Vertical", 1);
  input.SetAxis("Horizontal", 1);
  world.SetApplicationPaused(true);
  EXPECT_EQ(input.GetAxis("Vertical"), 0);
  EXPECT_EQ(input.GetAxis("Horizontal"), 1);
  // Names stay listed after their values drop, sorted rather than in the order fed.
  EXPECT_EQ(input.axisNames(), (std::vector<std::string>{"Horizontal", "RotationX", "Vertical"}));
}

}  // namespace
