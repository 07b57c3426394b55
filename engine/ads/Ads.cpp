/*
 * Drives ad units through idle, loading and ready, and turns what the provider decides into queued
 * events. Load and CreateBanner fix an outcome and a due time; Advance, run at the start of
 * BeginFrame, settles loads that are due, and only then are events handed to onEvent. Show uses up
 * a ready full-screen ad and fills showing_, which blocks any other Show until Close clears it.
 * All timing follows the world's clock, so nothing loads, refreshes or closes by itself unless
 * frames run.
 */
#include "engine/ads/Ads.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A provider that fills everything: the system works before one is set.
class FillingProvider : public AdProvider {
 public:
  // The default outcome fills with no error after 0.5 seconds of game time.
  AdLoadOutcome DecideLoad(AdFormat) override { return {}; }
  AdShowOutcome DecideShow(AdFormat) override { return {}; }
};

// Caps the delivered_ history; the oldest event goes first once 512 are held.
constexpr size_t kDeliveredKept = 512;

}  // namespace

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
    case AdFormat::AppOpen: return "appopen";
  }
  return "?";
}

// Tries the values 0 to kAdFormatCount - 1, so the enum must stay contiguous from zero and the
// count must grow with it. Matching is exact, case included.
std::optional<AdFormat> ParseAdFormat(std::string_view name) {
  for (int i = 0; i < kAdFormatCount; ++i) {
    if (name == AdFormatName(static_cast<AdFormat>(i))) return static_cast<AdFormat>(i);
  }
  return std::nullopt;
}

const char* AdEventName(AdEventType type) {
  switch (type) {
    case AdEventType::InitialisationComplete: return "initialised";
    case AdEventType::Loaded: return "loaded";
    case AdEventType::LoadFailed: return "load-failed";
    case AdEventType::DisplayFailed: return "display-failed";
    case AdEventType::Displayed: return "displayed";
    case AdEventType::Clicked: return "clicked";
    case AdEventType::Hidden: return "hidden";
    case AdEventType::RewardReceived: return "reward";
    case AdEventType::RevenuePaid: return "revenue";
  }
  return "?";
}

// Takes a plain int because events carry one; a code outside AdError ends as UNSPECIFIED.
const char* AdErrorName(int code) {
  switch (static_cast<AdError>(code)) {
    case AdError::None: return "NONE";
    case AdError::NoFill: return "NO_FILL";
    case AdError::NetworkError: return "NO_NETWORK";
    case AdError::Timeout: return "NETWORK_TIMEOUT";
    case AdError::Internal: return "INTERNAL_ERROR";
    case AdError::NotReady: return "AD_NOT_READY";
  }
  return "UNSPECIFIED";
}

AdsSystem::AdsSystem(World& world)
    : world_(world), provider_(std::make_unique<FillingProvider>()) {}

AdsSystem& AdsSystem::Of(World& world) { return world.GetOrAddSystem<AdsSystem>(); }

void AdsSystem::SetProvider(std::unique_ptr<AdProvider> provider) {
  // Null brings back the filling provider, so provider_ can be used without a check. Loads already
  // under way keep the outcome the former provider gave them.
  provider_ = provider ? std::move(provider) : std::make_unique<FillingProvider>();
}

void AdsSystem::Initialise() {
  initialised_ = true;
  // This event concerns no ad, so its format is only a filler and its unit is empty.
  Queue(AdEventType::InitialisationComplete, AdFormat::Interstitial, "");
}

bool AdsSystem::IsReady(AdFormat format, const std::string& unit) const {
  auto it = units_.find(unit);
  return it != units_.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

// Decides the outcome now and reveals it later: a load started at time 10 with delay 0.5 is
// settled by the first Advance at or after 10.5. It doesn't look at the unit's state, so callers
// must do that where it matters.
void AdsSystem::StartLoad(Unit& u) {
  u.state = UnitState::Loading;
  u.outcome = provider_->DecideLoad(u.format);
  u.dueAt = world_.time().time + std::max(0.0f, u.outcome.delay);
  ++loadsStarted_[Index(u.format)];
}

bool AdsSystem::Load(AdFormat format, const std::string& unit) {
  if (!initialised_) {
    LogWarning("Ads: load before initialise: " + unit);
    return false;
  }
  Unit& u = units_[unit];
  u.format = format;
  // Refuses both a load under way and an ad not yet shown, without queuing an event.
  if (u.state != UnitState::Idle) return false;
  StartLoad(u);
  return true;
}

bool AdsSystem::Show(AdFormat format, const std::string& unit) {
  if (showing_ || !IsReady(format, unit)) {
    Queue(AdEventType::DisplayFailed, format, unit, static_cast<int>(AdError::NotReady));
    return false;
  }
  Unit& u = units_[unit];
  // Happens before the provider is asked, so a display that fails also uses up the ad and the unit
  // needs a new Load.
  u.state = UnitState::Idle;  // shown: not ready any more
  AdShowOutcome outcome = provider_->DecideShow(format);
  if (!outcome.displays) {
    Queue(AdEventType::DisplayFailed, format, unit, outcome.errorCode);
    return false;
  }
  ++shows_[Index(format)];
  showing_ = AdShowing{format, unit, world_.time().time, false};
  // Outlives Close, which lets SendReward name the unit after showing_ is empty.
  if (format == AdFormat::Rewarded) lastRewardedUnit_ = unit;
  Queue(AdEventType::Displayed, format, unit);
  Queue(AdEventType::RevenuePaid, format, unit);
  return true;
}

float AdsSystem::ShowElapsed() const {
  return showing_ ? static_cast<float>(world_.time().time - showing_->shownAt) : 0.0f;
}

// Does nothing when no ad is up. The caller judges `watched`; the elapsed time isn't compared with
// the provider's RewardSeconds here.
void AdsSystem::Close(bool watched, bool rewardAfterHidden) {
  if (!showing_) return;
  // Copied because the events below need the format and unit after showing_ is reset.
  AdShowing shown = *showing_;
  showing_.reset();
  bool pays = watched && shown.format == AdFormat::Rewarded;
  if (pays && !rewardAfterHidden) Queue(AdEventType::RewardReceived, shown.format, shown.unit);
  Queue(AdEventType::Hidden, shown.format, shown.unit);
  if (pays && rewardAfterHidden) Queue(AdEventType::RewardReceived, shown.format, shown.unit);
}

void AdsSystem::SendReward() {
  if (lastRewardedUnit_.empty()) return;
  Queue(AdEventType::RewardReceived, AdFormat::Rewarded, lastRewardedUnit_);
}

int AdsSystem::PendingLoads(AdFormat format) const {
  int n = 0;
  for (const auto& [name, u] : units_) {
    if (u.format == format && u.state == UnitState::Loading) ++n;
  }
  return n;
}

bool AdsSystem::AnyReady(AdFormat format) const {
  for (const auto& [name, u] : units_) {
    if (u.format == format && u.state == UnitState::Ready) return true;
  }
  return false;
}

// Calling this again for the same unit keeps its background but makes it visible, marks it
// unloaded and begins a new load, replacing the outcome of one under way.
void AdsSystem::CreateBanner(AdFormat format, const std::string& unit, AdCorner corner) {
  AdBanner& b = banners_[unit];
  b.format = format;
  b.corner = corner;
  b.visible = true;
  b.loaded = false;
  Unit& u = units_[unit];
  u.format = format;
  // Drops a refresh planned earlier, since the load started here plans the next one when it fills.
  u.refreshAt = 0;
  StartLoad(u);
}

void AdsSystem::SetBannerBackground(const std::string& unit, glm::vec4 colour) {
  // Units without a created banner are ignored, here and in the two methods below.
  if (auto it = banners_.find(unit); it != banners_.end()) it->second.background = colour;
}

void AdsSystem::ShowBanner(const std::string& unit) {
  if (auto it = banners_.find(unit); it != banners_.end()) it->second.visible = true;
}

void AdsSystem::HideBanner(const std::string& unit) {
  if (auto it = banners_.find(unit); it != banners_.end()) it->second.visible = false;
}

void AdsSystem::Queue(AdEventType type, AdFormat format, const std::string& unit, int errorCode) {
  queue_.push_back(AdEvent{type, format, unit, errorCode});
}

// Loads and shows that are due turn into events.
void AdsSystem::Advance() {
  double now = world_.time().time;
  for (auto& [name, u] : units_) {
    if (u.state == UnitState::Loading && now >= u.dueAt) {
      bool banner = !IsFullScreen(u.format);
      if (u.outcome.fills) {
        // A banner has no ready state, as it is never passed to Show; going back to Idle lets the
        // refresh branch below pick it up. A fill at time 20 with a refresh of 30 reloads at 50,
        // and 0 plans none.
        u.state = banner ? UnitState::Idle : UnitState::Ready;
        if (banner) {
          banners_[name].loaded = true;
          float refresh = provider_->RefreshSeconds();
          u.refreshAt = refresh > 0 ? now + refresh : 0;
        }
        Queue(AdEventType::Loaded, u.format, name);
      } else {
        u.state = UnitState::Idle;
        Queue(AdEventType::LoadFailed, u.format, name, u.outcome.errorCode);
      }
    } else if (u.state == UnitState::Idle && u.refreshAt > 0 && now >= u.refreshAt &&
               banners_.count(name)) {
      // Cleared so that one refresh starts one load; the next time is set when that load fills.
      u.refreshAt = 0;
      StartLoad(u);
    }
  }
  if (showing_) {
    float after = provider_->AutoCloseSeconds(showing_->format);
    // Counts as watched, so a rewarded ad that closes by itself pays.
    if (after > 0 && ShowElapsed() >= after) Close(true);
  }
}

void AdsSystem::BeginFrame(float /*dt*/) {
  // Runs before the swap so that loads settled and ads closed in this step are delivered in this
  // same frame.
  Advance();
  // Handlers may queue more (a load after a failure): those wait a frame.
  delivering_.swap(queue_);
  // Handlers push into queue_ while the loop walks delivering_, so the list being walked never
  // changes under it.
  queue_.clear();
  for (const AdEvent& e : delivering_) {
    // Recorded before the handlers run, so a handler that reads delivered() finds its own event
    // last.
    if (delivered_.size() >= kDeliveredKept) delivered_.erase(delivered_.begin());
    delivered_.push_back(e);
    onEvent.Invoke(e);
  }
  delivering_.clear();
}

}  // namespace engine
