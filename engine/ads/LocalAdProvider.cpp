/*
 * Turns configuration text into checked settings and answers the ads system's load and show
 * questions from them. ParseAdsConfig stops at the first faulty section and returns either a whole
 * configuration or an error. The provider then takes scripted outcomes first and falls back to the
 * format's rule, with a seeded generator varying the delay. One generator serves all formats, so
 * the same delays come back only when the rule-based loads are asked for in the same order.
 */
#include "engine/ads/LocalAdProvider.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

std::optional<AdFormatRule::Mode> ParseMode(const std::string& s) {
  if (s == "fill") return AdFormatRule::Mode::Fill;
  if (s == "fail") return AdFormatRule::Mode::Fail;
  if (s == "fill-after") return AdFormatRule::Mode::FillAfter;
  return std::nullopt;
}

// A missing key quietly gives the fallback. A wrong type or range is reported only through
// `error`, which is never cleared here, and an out-of-range value is still returned, so callers
// must check `error` before using the result.
float NumberIn(const Json& j, const char* key, float fallback, float lo, float hi,
               std::string& error) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) {
    error = std::string(key) + " is not a number";
    return fallback;
  }
  float v = j[key].get<float>();
  if (!(v >= lo && v <= hi)) error = std::string(key) + " is out of range";
  return v;
}

}  // namespace

AdsConfigResult ParseAdsConfig(std::string_view text) {
  AdsConfigResult out;
  // With exceptions turned off, malformed text comes back as a discarded value, tested on the next
  // line.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return {std::nullopt, "not a JSON object"};
  AdsConfig c;
  std::string error;
  if (!j.contains("sdkKey") || !j["sdkKey"].is_string()) return {std::nullopt, "sdkKey missing"};
  c.sdkKey = j["sdkKey"].get<std::string>();
  // A missing section becomes an empty object. One that isn't an object contains no keys, so a bad
  // `units` ends as a missing unit below.
  const Json& units = j.contains("units") ? j["units"] : Json::object();
  const Json& formats = j.contains("formats") ? j["formats"] : Json::object();
  for (int i = 0; i < kAdFormatCount; ++i) {
    const char* name = AdFormatName(static_cast<AdFormat>(i));
    // Each format needs a unit identifier, while its rule is optional and keeps the AdFormatRule
    // defaults.
    if (!units.contains(name) || !units[name].is_string() || units[name].get<std::string>().empty())
      return {std::nullopt, std::string("units.") + name + " missing"};
    c.units[i] = units[name].get<std::string>();
    if (!formats.contains(name)) continue;
    const Json& f = formats[name];
    if (!f.is_object()) return {std::nullopt, std::string("formats.") + name + " is not an object"};
    AdFormatRule& r = c.rules[i];
    if (f.contains("mode")) {
      // A mode that isn't a string is rejected with the same message as an unknown word.
      auto mode = f["mode"].is_string() ? ParseMode(f["mode"].get<std::string>()) : std::nullopt;
      if (!mode)
        return {std::nullopt,
                std::string("formats.") + name + ".mode is not fill, fail or fill-after"};
      r.mode = *mode;
    }
    r.failures = static_cast<int>(NumberIn(f, "failures", 0, 0, 1e6f, error));
    r.errorCode = static_cast<int>(NumberIn(f, "error", r.errorCode, -1e6f, 1e6f, error));
    r.delay = NumberIn(f, "delay", r.delay, 0, 600, error);
    // Checked inside the loop so that the message can name the format.
    if (!error.empty()) return {std::nullopt, std::string("formats.") + name + ": " + error};
  }
  c.seed = static_cast<uint32_t>(NumberIn(j, "seed", 1, 0, 4294967295.0f, error));
  c.rewardSeconds = NumberIn(j, "rewardSeconds", c.rewardSeconds, 0, 600, error);
  c.autoCloseSeconds = NumberIn(j, "autoCloseSeconds", c.autoCloseSeconds, 0, 600, error);
  c.refreshSeconds = NumberIn(j, "refreshSeconds", c.refreshSeconds, 0, 3600, error);
  if (!error.empty()) return {std::nullopt, error};
  out.config = std::move(c);
  return out;
}

// Reads the seed from config_, since the parameter has been moved from; config_ must stay declared
// before state_. The product wraps as unsigned, and a seed of 0 starts the state at 1.
LocalAdProvider::LocalAdProvider(AdsConfig config)
    : config_(std::move(config)), state_(config_.seed * 2654435761u + 1) {}

// 0.75 to 1.25, from the configuration's seed only.
float LocalAdProvider::Jitter() {
  // Steps a linear congruential generator and uses its upper 24 bits, which a float holds exactly.
  // An upper part of 2^23 is half the range and gives 1.0.
  state_ = state_ * 1664525u + 1013904223u;
  return 0.75f + 0.5f * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

AdLoadOutcome LocalAdProvider::DecideLoad(AdFormat format) {
  int i = static_cast<int>(format);
  // A scripted outcome is returned as given: its delay isn't varied, and neither the generator nor
  // the failure count moves.
  if (!loads_[i].empty()) {
    AdLoadOutcome o = loads_[i].front();
    loads_[i].pop_front();
    return o;
  }
  const AdFormatRule& r = config_.rules[i];
  AdLoadOutcome o;
  o.delay = r.delay * Jitter();
  o.errorCode = r.errorCode;
  switch (r.mode) {
    case AdFormatRule::Mode::Fill: o.fills = true; break;
    case AdFormatRule::Mode::Fail: o.fills = false; break;
    // With failures at 2, loads one and two fail and raise the count to 2, and the third fills.
    // Filling doesn't reset the count, so later loads fill too.
    case AdFormatRule::Mode::FillAfter: o.fills = failed_[i] >= r.failures; break;
  }
  if (!o.fills)
    ++failed_[i];
  else
    o.errorCode = 0;
  return o;
}

AdShowOutcome LocalAdProvider::DecideShow(AdFormat format) {
  int i = static_cast<int>(format);
  if (!shows_[i].empty()) {
    AdShowOutcome o = shows_[i].front();
    shows_[i].pop_front();
    return o;
  }
  // Without a script, a show succeeds.
  return {};
}

void LocalAdProvider::ScriptLoad(AdFormat format, AdLoadOutcome outcome) {
  loads_[static_cast<int>(format)].push_back(outcome);
}

void LocalAdProvider::ScriptShow(AdFormat format, AdShowOutcome outcome) {
  shows_[static_cast<int>(format)].push_back(outcome);
}

void LocalAdProvider::SetRule(AdFormat format, AdFormatRule rule) {
  config_.rules[static_cast<int>(format)] = rule;
  // Starts the count again, so a new FillAfter rule fails its full number of times. Scripted
  // outcomes still waiting are kept and come first.
  failed_[static_cast<int>(format)] = 0;
}

}  // namespace engine
