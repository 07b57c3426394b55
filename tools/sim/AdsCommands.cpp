/*
 * Turns the words of "net", "ads" and "expect ads" script lines into a Command, then carries that
 * Command out on the runner's world. ParseAdsCommand checks the words and fills the Command's
 * name, text, on, count, op and numbers. RunAds acts on them through Reachability, AdsSystem or
 * the scriptable local provider, while ExpectAds only reads AdsSystem and compares. Both runner
 * methods depend on the parser having run first: they dereference the ad format without checking
 * it again.
 */
#include "tools/sim/AdsCommands.h"

#include "engine/ads/Ads.h"
#include "engine/ads/LocalAdProvider.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Reachability.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Script.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {

namespace {

using engine::Quoted;

// Returns an error text for an unknown format and nothing for a good one, so callers pass a value
// straight on as their own error.
std::optional<std::string> Format(const std::string& word) {
  if (engine::ParseAdFormat(word)) return std::nullopt;
  return "unknown ad format " + Quoted(word) +
         "; use interstitial, rewarded, banner, mrec or appopen";
}

// Reads the optional error code at index i into c.count. Callers check the number of words first,
// so an index past the end means the code was left out, and NoFill stands in.
std::optional<std::string> Code(const std::vector<std::string>& w, size_t i, Command& c) {
  if (i >= w.size()) {
    c.count = static_cast<int>(engine::AdError::NoFill);
    return std::nullopt;
  }
  std::optional<long long> n = ParseInteger(w[i]);
  // The bounds keep the value well inside an int, so the cast below cannot lose anything.
  if (!n || *n < -1000000 || *n > 1000000)
    return "the error code must be a whole number, got " + Quoted(w[i]);
  c.count = static_cast<int>(*n);
  return std::nullopt;
}

CommandResult Pass() { return {}; }
CommandResult Fail(std::string seen) { return {Outcome::Failed, std::move(seen)}; }

}  // namespace

// Returns nothing on success, otherwise the text of the error; c may be partly filled by then. w
// must have a word at index first, or the read of the verb and the subtraction for n go out of
// range.
std::optional<std::string> ParseAdsCommand(const std::vector<std::string>& w, size_t first,
                                           Command& c) {
  const bool expect = first > 0;
  const std::string& verb = w[first];
  // For "expect ads shown rewarded >= 2" first is 1 and there are six words, so n is 4, arg(0) is
  // "shown" and arg(3) is "2".
  const size_t n = w.size() - first - 1;  // arguments
  auto arg = [&](size_t i) -> const std::string& { return w[first + 1 + i]; };
  if (verb == "net" && !expect) {
    c.kind = CommandKind::Net;
    if (n != 1 || (arg(0) != "online" && arg(0) != "offline" && arg(0) != "auto"))
      return std::string("usage: net online|offline|auto");
    c.name = arg(0);
    return std::nullopt;
  }
  if (!expect) {
    c.kind = CommandKind::Ads;
    static const std::string kUsage =
        "usage: ads fill|fail|display-fail FORMAT [CODE], ads always fill|fail FORMAT [CODE], "
        "ads close|watch|watch-late|reward";
    if (n == 0) return kUsage;
    c.name = arg(0);
    if (c.name == "close" || c.name == "watch" || c.name == "watch-late" || c.name == "reward") {
      if (n != 1) return kUsage;
      return std::nullopt;
    }
    if (c.name == "always") {
      if (n < 3 || n > 4 || (arg(1) != "fill" && arg(1) != "fail")) return kUsage;
      c.text = arg(2);
      c.on = arg(1) == "fill";
      if (auto e = Format(c.text)) return e;
      // Counted from the verb: always, fill or fail, and the format take the three words after it,
      // so a code is the fourth. The one-time forms below have one word less and pass first + 3.
      return Code(w, first + 4, c);
    }
    if (c.name == "fill" || c.name == "fail" || c.name == "display-fail") {
      if (n < 2 || n > 3) return kUsage;
      c.text = arg(1);
      if (auto e = Format(c.text)) return e;
      return Code(w, first + 3, c);
    }
    return "unknown ads command " + Quoted(c.name) + "; " + kUsage;
  }
  c.kind = CommandKind::ExpectAds;
  static const std::string kUsage =
      "usage: expect ads shown|loads|pending FORMAT OP N, expect ads showing FORMAT|none, "
      "expect ads banner FORMAT shown|hidden, expect ads ready FORMAT yes|no";
  if (n < 2) return kUsage;
  c.name = arg(0);
  c.text = arg(1);
  if (c.name == "showing") {
    if (n != 2) return kUsage;
    // "none" is not an ad format, so it has to be accepted before the format check.
    if (c.text == "none") return std::nullopt;
    return Format(c.text);
  }
  if (auto e = Format(c.text)) return e;
  if (c.name == "banner") {
    if (n != 3 || (arg(2) != "shown" && arg(2) != "hidden")) return kUsage;
    c.on = arg(2) == "shown";
    return std::nullopt;
  }
  if (c.name == "ready") {
    if (n != 3 || (arg(2) != "yes" && arg(2) != "no")) return kUsage;
    c.on = arg(2) == "yes";
    return std::nullopt;
  }
  if (c.name == "shown" || c.name == "loads" || c.name == "pending") {
    if (n != 4) return kUsage;
    std::vector<std::string> rest{"x", arg(2)};
    static const std::pair<std::string_view, CompareOp> kOps[] = {
        {"==", CompareOp::Equal},     {"!=", CompareOp::NotEqual}, {"<", CompareOp::Less},
        {"<=", CompareOp::LessEqual}, {">", CompareOp::Greater},   {">=", CompareOp::GreaterEqual}};
    bool found = false;
    // Whole words are compared, so "<=" is never taken for "<".
    for (const auto& [t, op] : kOps) {
      if (arg(2) == t) {
        c.op = op;
        found = true;
      }
    }
    if (!found) return "unknown comparison " + Quoted(arg(2)) + "; use ==, !=, <, <=, > or >=";
    std::optional<double> v = ParseNumber(arg(3));
    if (!v) return "the count must be a number, got " + Quoted(arg(3));
    c.numbers.push_back(*v);
    return std::nullopt;
  }
  return "unknown ads expectation " + Quoted(c.name) + "; " + kUsage;
}

CommandResult Runner::RunAds(const Command& c) {
  if (c.kind == CommandKind::Net) {
    // The parser lets through only three words, so what is neither online nor offline is auto. The
    // runner keeps the mode as well as setting it on the current world.
    netMode_ = c.name == "online"    ? static_cast<int>(engine::NetMode::Online)
               : c.name == "offline" ? static_cast<int>(engine::NetMode::Offline)
                                     : static_cast<int>(engine::NetMode::Auto);
    engine::Reachability::Of(world()).SetMode(static_cast<engine::NetMode>(netMode_));
    return Pass();
  }
  engine::AdsSystem& ads = engine::AdsSystem::Of(world());
  if (c.name == "close" || c.name == "watch" || c.name == "watch-late") {
    if (!ads.showing()) return Fail("no full-screen ad is on the screen");
    // The first argument is true for both watch forms, the second only for watch-late.
    ads.Close(c.name != "close", c.name == "watch-late");
    return Pass();
  }
  if (c.name == "reward") {
    ads.SendReward();
    return Pass();
  }
  // Closing and rewarding work with whatever provider is in use; scripting outcomes needs the
  // local one. Another provider gives Unrunnable, which keeps it apart from a failed step.
  auto* local = dynamic_cast<engine::LocalAdProvider*>(&ads.provider());
  if (!local) return {Outcome::Unrunnable, "the game's ad provider cannot be scripted"};
  const engine::AdFormat format = *engine::ParseAdFormat(c.text);
  if (c.name == "always") {
    engine::AdFormatRule rule;
    rule.mode = c.on ? engine::AdFormatRule::Mode::Fill : engine::AdFormatRule::Mode::Fail;
    rule.errorCode = c.count;
    // SetRule gets a whole rule, so the format's present delay is copied over to leave the timing
    // as it was.
    rule.delay = local->config().rules[static_cast<int>(format)].delay;
    local->SetRule(format, rule);
  } else if (c.name == "display-fail") {
    local->ScriptShow(format, {false, c.count});
  } else {
    engine::AdLoadOutcome outcome;
    outcome.fills = c.name == "fill";
    // c.count holds NoFill even for a fill without a code, so a filled load has its error code set
    // to 0 here.
    outcome.errorCode = outcome.fills ? 0 : c.count;
    outcome.delay = local->config().rules[static_cast<int>(format)].delay;
    local->ScriptLoad(format, outcome);
  }
  return Pass();
}

CommandResult Runner::ExpectAds(const Command& c) {
  const engine::AdsSystem& ads = engine::AdsSystem::Of(world());
  const auto& showing = ads.showing();
  if (c.name == "showing") {
    std::string now = showing ? engine::AdFormatName(showing->format) : "none";
    // Compared as text, so the script's word must match the name AdFormatName gives.
    if (now == c.text) return Pass();
    return Fail("on the screen: " + now);
  }
  const engine::AdFormat format = *engine::ParseAdFormat(c.text);
  if (c.name == "ready") {
    if (ads.AnyReady(format) == c.on) return Pass();
    return Fail(std::string("the ") + engine::AdFormatName(format) + " ad is " +
                (c.on ? "not ready" : "ready"));
  }
  if (c.name == "banner") {
    for (const auto& [unit, banner] : ads.banners()) {
      if (banner.format != format) continue;
      // A banner that is visible but not loaded counts as hidden: "hidden" passes, and "shown"
      // fails with "not loaded". The first banner of the format decides; with none created, even
      // "hidden" fails.
      bool shown = banner.loaded && banner.visible;
      if (shown == c.on) return Pass();
      return Fail(std::string("the ") + engine::AdFormatName(format) + " is " +
                  (shown           ? "shown"
                   : banner.loaded ? "hidden"
                                   : "not loaded"));
    }
    return Fail(std::string("no ") + engine::AdFormatName(format) + " was created");
  }
  const double actual = c.name == "shown"   ? ads.ShowsStarted(format)
                        : c.name == "loads" ? ads.LoadsStarted(format)
                                            : ads.PendingLoads(format);
  // The actual count stands on the left of the operator: with "loads rewarded < 3", 2 loads pass
  // and 3 fail.
  if (CompareNumbers(actual, c.op, c.numbers.back())) return Pass();
  return Fail(c.name + " of " + engine::AdFormatName(format) + ": " + FormatNumber(actual));
}

}  // namespace aisle::sim
