/*
 * Plays ads through a world's ad system with the local provider in place of a real network, and
 * checks the events and readiness that follow. The fixture parses a config, hands the provider
 * over, subscribes to events and only then initialises. Tests ask for loads, shows and closes,
 * then step the world, since events arrive with the frames and not inside the calls. The last two
 * tests need no world: they check the provider's seeded delays and the parser's error messages
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ads/Ads.h"
#include "engine/ads/LocalAdProvider.h"
#include "engine/core/World.h"

namespace {

using engine::AdEvent;
using engine::AdEventType;
using engine::AdFormat;

// One behaviour per format: interstitials fill after about a second, rewarded ads fail twice
// before they fill, banners fail. The other two units have no rule of their own, and the app open
// test relies on such a unit filling.
constexpr const char* kConfig = R"({
  "sdkKey": "KEY",
  "units": {"interstitial": "I", "rewarded": "R", "banner": "B", "mrec": "M", "appopen": "A"},
  "seed": 3,
  "formats": {
    "interstitial": {"mode": "fill", "delay": 1},
    "rewarded": {"mode": "fill-after", "failures": 2, "error": -1009, "delay": 1},
    "banner": {"mode": "fail", "delay": 0.5}
  }
})";

// The world is declared before the reference taken from it, as members are initialised in that
// order.
struct AdsFixture : ::testing::Test {
  engine::World world;
  engine::AdsSystem& ads = engine::AdsSystem::Of(world);
  std::vector<AdEvent> events;
  engine::LocalAdProvider* local = nullptr;

  AdsFixture() {
    engine::AdsConfigResult parsed = engine::ParseAdsConfig(kConfig);
    EXPECT_TRUE(parsed.config) << parsed.error;
    auto provider = std::make_unique<engine::LocalAdProvider>(*parsed.config);
    // The pointer is taken before the move. The ad system owns the provider from then on, and this
    // one only serves to change its rules during a test.
    local = provider.get();
    ads.SetProvider(std::move(provider));
    ads.onEvent.Add([this](const AdEvent& e) { events.push_back(e); });
    ads.Initialise();
  }
  // Adding a half rounds to the nearest frame, so a product just under a whole number does not
  // lose one. Run(1.5f) is 90 frames, past the longest delay of 1.25 s that a one-second
  // interstitial rule gives.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
  }
  // Counts from the last time a test cleared the list, or from the start.
  int Count(AdEventType type, AdFormat format) const {
    int n = 0;
    for (const AdEvent& e : events) n += e.type == type && e.format == format;
    return n;
  }
};

TEST_F(AdsFixture, ReadyOnlyBetweenLoadedAndShown) {
  EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "I"));
  ASSERT_TRUE(ads.Load(AdFormat::Interstitial, "I"));
  EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "I"));
  Run(1.5f);
  EXPECT_TRUE(ads.IsReady(AdFormat::Interstitial, "I"));
  EXPECT_EQ(Count(AdEventType::Loaded, AdFormat::Interstitial), 1);
  ASSERT_TRUE(ads.Show(AdFormat::Interstitial, "I"));
  // Readiness drops inside the call to Show, with no frame in between.
  EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "I"));
  // A second show of the same ad fails instead of showing it twice.
  EXPECT_FALSE(ads.Show(AdFormat::Interstitial, "I"));
  EXPECT_EQ(ads.ShowsStarted(AdFormat::Interstitial), 1);
}

TEST_F(AdsFixture, EventsWaitForTheFrameNeverInsideACall) {
  // Lets start-up events arrive, then drops them.
  Run(0.1f);
  events.clear();
  ads.Load(AdFormat::Interstitial, "I");
  Run(1.5f);
  const size_t before = events.size();
  ads.Show(AdFormat::Interstitial, "I");
  ads.Close(false);
  EXPECT_EQ(events.size(), before) << "Show and Close only queue";
  // A single frame delivers what both calls queued.
  world.Step(1.0f / 60);
  EXPECT_EQ(Count(AdEventType::Displayed, AdFormat::Interstitial), 1);
  EXPECT_EQ(Count(AdEventType::Hidden, AdFormat::Interstitial), 1);
}

TEST_F(AdsFixture, OneLoadOutstandingPerUnit) {
  EXPECT_TRUE(ads.Load(AdFormat::Rewarded, "R"));
  EXPECT_FALSE(ads.Load(AdFormat::Rewarded, "R"));
  EXPECT_EQ(ads.PendingLoads(AdFormat::Rewarded), 1);
  EXPECT_EQ(ads.LoadsStarted(AdFormat::Rewarded), 1);
}

TEST_F(AdsFixture, FillAfterFailuresAndErrorCodes) {
  // The first two attempts fail and the third fills, which gives two failures and a ready ad. Each
  // attempt runs to its end first, because a second load is refused while one is outstanding.
  for (int attempt = 0; attempt < 3; ++attempt) {
    ads.Load(AdFormat::Rewarded, "R");
    Run(1.5f);
  }
  ASSERT_EQ(Count(AdEventType::LoadFailed, AdFormat::Rewarded), 2);
  for (const AdEvent& e : events) {
    if (e.type == AdEventType::LoadFailed) {
      EXPECT_EQ(e.errorCode, -1009);
    }
  }
  EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded, "R"));
}

TEST_F(AdsFixture, RewardOnlyWhenWatchedAndInOrder) {
  struct Case {
    bool watched;
    bool late;
    std::vector<AdEventType> tail;
  };
  const Case cases[] = {
      {false, false, {AdEventType::Hidden}},
      {true, false, {AdEventType::RewardReceived, AdEventType::Hidden}},
      {true, true, {AdEventType::Hidden, AdEventType::RewardReceived}},
  };
  // An empty rule replaces the one that fails twice, so the first load already fills.
  local->SetRule(AdFormat::Rewarded, {});
  for (const Case& c : cases) {
    ads.Load(AdFormat::Rewarded, "R");
    Run(1.5f);
    ASSERT_TRUE(ads.Show(AdFormat::Rewarded, "R"));
    // This frame delivers the events of the show, so that after the clear the list holds only what
    // closing brings.
    world.Step(1.0f / 60);
    events.clear();
    // A late reward comes after Hidden, an ordinary one before it, so a listener must not take
    // Hidden as proof that no reward follows.
    ads.Close(c.watched, c.late);
    world.Step(1.0f / 60);
    std::vector<AdEventType> got;
    for (const AdEvent& e : events) got.push_back(e.type);
    EXPECT_EQ(got, c.tail) << "watched " << c.watched << " late " << c.late;
  }
}

TEST_F(AdsFixture, OneFullScreenAdAtATime) {
  ads.Load(AdFormat::Interstitial, "I");
  ads.Load(AdFormat::AppOpen, "A");
  Run(1.5f);
  ASSERT_TRUE(ads.Show(AdFormat::Interstitial, "I"));
  EXPECT_FALSE(ads.Show(AdFormat::AppOpen, "A"));
  EXPECT_TRUE(ads.IsReady(AdFormat::AppOpen, "A")) << "a refused show keeps the ad";
}

TEST_F(AdsFixture, BannerFailsAndKeepsItsWish) {
  ads.CreateBanner(AdFormat::Banner, "B", engine::AdCorner::TopRight);
  // Hidden while its load is still pending; the failure half a second or so later must neither
  // show the banner nor drop its entry, which the lookups below need.
  ads.HideBanner("B");
  Run(1);
  EXPECT_EQ(Count(AdEventType::LoadFailed, AdFormat::Banner), 1);
  EXPECT_FALSE(ads.banners().at("B").loaded);
  EXPECT_FALSE(ads.banners().at("B").visible);
}

TEST(AdsProvider, SameSeedSameDelays) {
  engine::AdsConfig config = *engine::ParseAdsConfig(kConfig).config;
  engine::LocalAdProvider a(config), b(config);
  // The seed changes only after the first two providers are built, so they share seed 3 and the
  // third alone gets 4.
  config.seed = 4;
  engine::LocalAdProvider c(config);
  bool differs = false;
  for (int i = 0; i < 8; ++i) {
    float da = a.DecideLoad(AdFormat::Interstitial).delay;
    EXPECT_FLOAT_EQ(da, b.DecideLoad(AdFormat::Interstitial).delay);
    // The bounds are a quarter either side of the configured second.
    EXPECT_GE(da, 0.75f);
    EXPECT_LE(da, 1.25f);
    // One differing draw in eight is enough, since two seeds may agree on some.
    differs |= da != c.DecideLoad(AdFormat::Interstitial).delay;
  }
  EXPECT_TRUE(differs);
}

TEST(AdsProvider, ConfigErrorsNameTheProblem) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"[]", "not a JSON object"},
      {R"({"units": {}})", "sdkKey missing"},
      {R"({"sdkKey": "k", "units": {"interstitial": "I"}})", "units.rewarded missing"},
      {R"({"sdkKey": "k", "units": {"interstitial": "I", "rewarded": "R", "banner": "B",
          "mrec": "M", "appopen": "A"}, "formats": {"banner": {"mode": "sometimes"}}})",
       "formats.banner.mode"},
      {R"({"sdkKey": "k", "units": {"interstitial": "I", "rewarded": "R", "banner": "B",
          "mrec": "M", "appopen": "A"}, "formats": {"banner": {"delay": -1}}})",
       "delay is out of range"},
  };
  // The expected text need only be part of the message. Where several things are missing the first
  // is named: the second case lacks both the key and the units, and must report the key.
  for (const Case& c : cases) {
    engine::AdsConfigResult r = engine::ParseAdsConfig(c.json);
    EXPECT_FALSE(r.config) << c.json;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

}  // namespace
