#pragma once
// The advertising SDK as the game sees it: initialise, then load, show and
// hear the events of five formats. The system keeps each ad unit's state
// (ready only between loaded and shown, one load outstanding) and queues
// every event; queued events are delivered at one point of the frame (the
// start of the systems' BeginFrame), never from inside Load or Show. What
// a load or a show comes to is the provider's: Aisle ships a local one
// (LocalAdProvider) that needs no network.

#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/System.h"

namespace engine {

class World;

enum class AdFormat { Interstitial, Rewarded, Banner, MRec, AppOpen };
inline constexpr int kAdFormatCount = 5;
const char* AdFormatName(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view name);
inline bool IsFullScreen(AdFormat f) { return f != AdFormat::Banner && f != AdFormat::MRec; }

enum class AdEventType {
  InitialisationComplete,
  Loaded,
  LoadFailed,
  DisplayFailed,
  Displayed,
  Clicked,
  Hidden,
  RewardReceived,
  RevenuePaid,
};
const char* AdEventName(AdEventType type);

// Error codes as the SDK names them.
enum class AdError {
  None = 0,
  NoFill = 204,
  NetworkError = -1009,
  Timeout = -1001,
  Internal = -5001,
  NotReady = -24
};
const char* AdErrorName(int code);

struct AdEvent {
  AdEventType type = AdEventType::Loaded;
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  int errorCode = 0;
};

enum class AdCorner { TopRight, BottomLeft, TopLeft, BottomRight };

// The room a banner (or medium rectangle) takes at its corner, in units of
// a screen 1080 high; a HUD keeps what the player presses out of it.
inline constexpr float kBannerWidth = 520, kBannerHeight = 56;
inline constexpr float kMRecWidth = 300, kMRecHeight = 250;

// What a load or a show comes to, decided by the provider.
struct AdLoadOutcome {
  bool fills = true;
  int errorCode = 0;
  float delay = 0.5f;  // seconds of game time until the answer
};
struct AdShowOutcome {
  bool displays = true;
  int errorCode = 0;
};

class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual AdLoadOutcome DecideLoad(AdFormat format) = 0;
  virtual AdShowOutcome DecideShow(AdFormat format) = 0;
  // Seconds a full-screen ad closes by itself after (0: only when closed).
  virtual float AutoCloseSeconds(AdFormat) const { return 0; }
  // Seconds a rewarded ad must play before closing it pays.
  virtual float RewardSeconds() const { return 5; }
  // Seconds between banner refreshes (0: never).
  virtual float RefreshSeconds() const { return 0; }
};

// A full-screen ad on the screen now.
struct AdShowing {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  double shownAt = 0;
  bool rewarded = false;  // its reward event was sent
};

struct AdBanner {
  AdFormat format = AdFormat::Banner;
  AdCorner corner = AdCorner::TopRight;
  glm::vec4 background{0, 0, 0, 0};
  bool visible = true;  // as the SDK does: a created banner shows until hidden
  bool loaded = false;
};

class AdsSystem : public System {
 public:
  explicit AdsSystem(World& world);
  static AdsSystem& Of(World& world);

  void SetProvider(std::unique_ptr<AdProvider> provider);
  AdProvider& provider() { return *provider_; }

  void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
  const std::string& sdkKey() const { return sdkKey_; }
  // Queues InitialisationComplete once per call.
  void Initialise();
  bool initialised() const { return initialised_; }

  // Full-screen formats.
  bool IsReady(AdFormat format, const std::string& unit) const;
  // Starts a load unless one is outstanding or an ad is ready; true if started.
  bool Load(AdFormat format, const std::string& unit);
  // Shows a ready ad: Displayed (or DisplayFailed) follows. Nothing ready, or
  // another full-screen ad on the screen, queues DisplayFailed and shows nothing.
  bool Show(AdFormat format, const std::string& unit);

  // Banner and medium rectangle: created views that load and refresh.
  void CreateBanner(AdFormat format, const std::string& unit, AdCorner corner);
  void SetBannerBackground(const std::string& unit, glm::vec4 colour);
  void ShowBanner(const std::string& unit);
  void HideBanner(const std::string& unit);
  const std::map<std::string, AdBanner>& banners() const { return banners_; }

  // The player's side of a full-screen ad.
  const std::optional<AdShowing>& showing() const { return showing_; }
  float ShowElapsed() const;
  // Closes the ad on the screen. A rewarded one pays when `watched`; with
  // `rewardAfterHidden` its reward event comes after Hidden, as some
  // networks send it.
  void Close(bool watched, bool rewardAfterHidden = false);
  // One more reward event for the rewarded ad shown last (networks repeat).
  void SendReward();

  // What happened, for tests and the runner.
  int LoadsStarted(AdFormat format) const { return loadsStarted_[Index(format)]; }
  int ShowsStarted(AdFormat format) const { return shows_[Index(format)]; }
  int PendingLoads(AdFormat format) const;
  bool AnyReady(AdFormat format) const;
  const std::vector<AdEvent>& delivered() const { return delivered_; }

  Event<const AdEvent&> onEvent;

  void BeginFrame(float dt) override;

 private:
  enum class UnitState { Idle, Loading, Ready };
  struct Unit {
    AdFormat format = AdFormat::Interstitial;
    UnitState state = UnitState::Idle;
    double dueAt = 0;
    AdLoadOutcome outcome;
    double refreshAt = 0;
  };
  static int Index(AdFormat f) { return static_cast<int>(f); }
  void Queue(AdEventType type, AdFormat format, const std::string& unit, int errorCode = 0);
  void StartLoad(Unit& u);
  void Advance();

  World& world_;
  std::unique_ptr<AdProvider> provider_;
  std::string sdkKey_;
  bool initialised_ = false;
  std::map<std::string, Unit> units_;
  std::map<std::string, AdBanner> banners_;
  std::optional<AdShowing> showing_;
  std::string lastRewardedUnit_;
  std::vector<AdEvent> queue_;
  std::vector<AdEvent> delivering_;
  std::vector<AdEvent> delivered_;
  int loadsStarted_[kAdFormatCount] = {};
  int shows_[kAdFormatCount] = {};
};

}  // namespace engine
