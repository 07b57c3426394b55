/*
 * Checks command line parsing from argument lists to the resulting options or error text. An empty
 * error means success, so the accepting tests assert that before they read any option. Refusals
 * are matched by a fragment of the message, which leaves the rest of the wording free to change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace aisle::app {
namespace {

ParsedOptions Parse(std::vector<std::string_view> args) { return ParseOptions(args); }

TEST(Options, DefaultsAreAWindowedGame) {
  ParsedOptions p = Parse({});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.width, 1280);
  EXPECT_EQ(p.options.height, 720);
  EXPECT_FALSE(p.options.fullscreen);
  EXPECT_TRUE(p.options.hud);
  EXPECT_TRUE(p.options.sound);
  EXPECT_TRUE(p.options.scene.empty());
  // The seed is optional, so "none given" stays distinct from a seed of 0.
  EXPECT_FALSE(p.options.seed.has_value());
}

TEST(Options, ReadsEveryMode) {
  ParsedOptions p = Parse({"--screenshot", "a.png", "--at", "2.5", "--scene", "MainShopScene",
                           "--seed", "7", "--size", "800x600", "--no-hud", "--mute", "--data",
                           "/tmp/x", "--fullscreen", "--gles"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.screenshotPath, "a.png");
  EXPECT_DOUBLE_EQ(p.options.screenshotAt, 2.5);
  EXPECT_EQ(p.options.scene, "MainShopScene");
  EXPECT_EQ(p.options.seed, 7u);
  EXPECT_EQ(p.options.width, 800);
  EXPECT_EQ(p.options.height, 600);
  EXPECT_FALSE(p.options.hud);
  EXPECT_FALSE(p.options.sound);
  EXPECT_EQ(p.options.dataDir, "/tmp/x");
  EXPECT_TRUE(p.options.fullscreen);
  EXPECT_TRUE(p.options.gles);

  // Parsed apart from the list above because frame counting and scripts are refused together with
  // a screenshot.
  EXPECT_EQ(Parse({"--bench-frames", "300"}).options.benchFrames, 300);
  EXPECT_EQ(Parse({"--script", "s.sim"}).options.scriptPath, "s.sim");
}

TEST(Options, RefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string_view> args;
    const char* says;
  };
  // The values probe the edges of each parser: "2s" starts as a number but has a tail, "nan"
  // parses as a float yet fails every ordered comparison, and 4294967296 is 2^32, one more than 32
  // unsigned bits hold. The pairs are options that are valid alone but clash.
  const Case cases[] = {
      {{"--fast"}, "unknown option"},
      {{"--screenshot"}, "needs a value"},
      {{"--screenshot", "a.png", "--at", "-1"}, "--at"},
      {{"--screenshot", "a.png", "--at", "2s"}, "--at"},
      {{"--screenshot", "a.png", "--at", "nan"}, "--at"},
      {{"--at", "2"}, "only goes with --screenshot"},
      {{"--script", "a.sim", "--screenshot", "a.png", "--at", "2"}, "does not go with --script"},
      {{"--bench-frames", "0"}, "--bench-frames"},
      {{"--bench-frames", "ten"}, "--bench-frames"},
      {{"--seed", "-3"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--size", "1280"}, "--size"},
      {{"--size", "10x10"}, "--size"},
      {{"--screenshot", "a.png", "--bench-frames", "5"}, "cannot be combined"},
      {{"--script", "a.sim", "--bench-frames", "5"}, "cannot be combined"},
  };
  for (const Case& c : cases) {
    ParsedOptions p = Parse(c.args);
    // The failure text reads the first argument, so every case needs at least one.
    EXPECT_NE(p.error.find(c.says), std::string::npos)
        << "args starting " << c.args.front() << " gave \"" << p.error << "\"";
  }
}

}  // namespace
}  // namespace aisle::app
