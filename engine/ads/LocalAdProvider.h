#pragma once
// The ad provider Aisle ships: no network, no account. Each format fills,
// fails with an error code, or fills after a number of failures, as its
// configuration says; answers come after a delay of game time varied by the
// configuration's seed, never by the wall clock. Scripted outcomes (tests,
// the runner) are used first, one per load or show, in order.

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ads/Ads.h"

namespace engine {

struct AdFormatRule {
  enum class Mode { Fill, Fail, FillAfter };
  Mode mode = Mode::Fill;
  int failures = 0;  // FillAfter: how many loads fail first
  int errorCode = static_cast<int>(AdError::NoFill);
  float delay = 1.0f;
};

struct AdsConfig {
  std::string sdkKey;
  // Unit identifiers by format (AdFormat's order).
  std::array<std::string, kAdFormatCount> units;
  std::array<AdFormatRule, kAdFormatCount> rules;
  uint32_t seed = 1;
  float rewardSeconds = 5;
  float autoCloseSeconds = 0;
  float refreshSeconds = 30;

  const std::string& Unit(AdFormat f) const { return units[static_cast<int>(f)]; }
};

// Reads the configuration file's text; an error names what is wrong.
struct AdsConfigResult {
  std::optional<AdsConfig> config;
  std::string error;
};
AdsConfigResult ParseAdsConfig(std::string_view json);

class LocalAdProvider : public AdProvider {
 public:
  explicit LocalAdProvider(AdsConfig config);

  AdLoadOutcome DecideLoad(AdFormat format) override;
  AdShowOutcome DecideShow(AdFormat format) override;
  float AutoCloseSeconds(AdFormat) const override { return config_.autoCloseSeconds; }
  float RewardSeconds() const override { return config_.rewardSeconds; }
  float RefreshSeconds() const override { return config_.refreshSeconds; }

  // The next load (show) of the format comes to this.
  void ScriptLoad(AdFormat format, AdLoadOutcome outcome);
  void ScriptShow(AdFormat format, AdShowOutcome outcome);
  // Replaces the standing rule of a format.
  void SetRule(AdFormat format, AdFormatRule rule);
  const AdsConfig& config() const { return config_; }

 private:
  float Jitter();

  AdsConfig config_;
  std::array<int, kAdFormatCount> failed_{};
  std::array<std::deque<AdLoadOutcome>, kAdFormatCount> loads_;
  std::array<std::deque<AdShowOutcome>, kAdFormatCount> shows_;
  uint32_t state_;
};

}  // namespace engine
