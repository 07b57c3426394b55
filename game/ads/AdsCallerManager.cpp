/*
 * Turns stored ad requests and ad system events into interstitial, rewarded, app-open and banner
 * ads, and pays cash for a watched rewarded ad. Start subscribes to the ad events and begins
 * initialisation; its completion runs the set-up steps, and later events come through OnAdEvent to
 * a handler per format, which reloads or retries. Update polls the stored requests and closes the
 * waiting time for a late reward. Full-screen ads share one gate, FullScreenShowing, and the close
 * time that keeps a resume from opening another ad. The rewarded flow hangs on rewardedShowing_,
 * rewardPaid_ and rewardedHiddenAt_, which must change together.
 */
#include "game/ads/AdsCallerManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/RewardEffectManager.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

using engine::AdEvent;
using engine::AdEventType;
using engine::AdFormat;
using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;

namespace {
engine::Ref<AdsCallerManager> gInstance;
}

AdsCallerManager* AdsCallerManager::Instance() { return gInstance.get(); }

// The clamp bounds the wait: 1 failure gives 2 s, 3 give 8 s, and 6 or more stay at 64 s.
float AdsCallerManager::RetryDelay(int failures) {
  return std::pow(2.0f, static_cast<float>(std::clamp(failures, 0, 6)));
}

engine::AdsSystem* AdsCallerManager::Ads() { return &engine::AdsSystem::Of(world()); }

float AdsCallerManager::Now() const { return static_cast<float>(world().time().time); }

// The second test covers a rewarded ad from a successful Show until its Hidden or DisplayFailed
// event, whatever the ad system reports in between.
bool AdsCallerManager::FullScreenShowing() {
  return Ads()->showing().has_value() || rewardedShowing_;
}

void AdsCallerManager::Awake() {
  // Runs ahead of the duplicate check, so a newcomer that is about to remove itself still resets
  // the watched flag.
  ShopBackend::SaveData(RewardWatchedKey, "0", DataType::IntV);
  // A manager that is gone (a reload, a restart) gives its place up; a
  // live one keeps it and the newcomer removes itself.
  AdsCallerManager* current = Instance();
  // The flag keeps Start, Update and the resume handler idle if they still run on the newcomer
  // after Destroy is asked for.
  if (current && current != this) {
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  gInstance = this;
  world().DontDestroyOnLoad(&gameObject());
}

// The subscribed lambda holds a raw this, so it must be removed before the object goes. A
// duplicate never subscribed and leaves gInstance alone, as it still names the live manager.
void AdsCallerManager::OnDestroy() {
  if (subscription_) Ads()->onEvent.Remove(subscription_);
  subscription_ = 0;
  if (Instance() == this) gInstance = nullptr;
}

void AdsCallerManager::Start() {
  if (duplicate_) return;
  // The banner stages are static and outlive an instance, so a new manager starts them from 0.
  BannerAdCounter = 0;
  BannerAdCounter_2 = 0;
  engine::AdsSystem* ads = Ads();
  // Subscribing comes before Initialise so that the completion event, which drives the set-up,
  // cannot be missed.
  subscription_ = ads->onEvent.Add([this](const AdEvent& e) { OnAdEvent(e); });
  ads->SetSdkKey(AdsSdkKey);
  // Initialised already (an earlier scene's manager, a tool): set up now;
  // its completion event was delivered before we listened.
  if (ads->initialised()) {
    AppOpenStep();
    FormatStep();
  } else {
    ads->Initialise();
  }
}

// The second initialise of old builds: now only makes sure the formats are
// set up, which is harmless to repeat.
void AdsCallerManager::DelaySett() {
  if (!duplicate_ && Ads()->initialised()) FormatStep();
}

void AdsCallerManager::Update() {
  if (duplicate_) return;
  // Nothing stored since the last look: no new request.
  if (requests_.Changed()) {
    // The key is cleared whether or not an ad appeared: a request is served once and not queued.
    // The interstitial goes first, so when both keys hold 1 and it takes the screen, the rewarded
    // request is dropped.
    if (ShopBackend::GetValueFromInt(InterstitialRequestKey) == 1) {
      ShowInterStitialAd();
      ShopBackend::SaveData(InterstitialRequestKey, "0", DataType::IntV);
    }
    if (ShopBackend::GetValueFromInt(RewardRequestKey) == 1) {
      RewardedAdShowMultiple();
      ShopBackend::SaveData(RewardRequestKey, "0", DataType::IntV);
    }
  }
  // The rewarded ad closed without paying and no late reward came.
  if (rewardedHiddenAt_ >= 0 && Now() - rewardedHiddenAt_ >= RewardGraceSeconds) {
    rewardedHiddenAt_ = -1;
    if (!rewardPaid_) RewardDropped("closed before the reward");
  }
}

void AdsCallerManager::OnApplicationPause(bool paused) {
  if (paused || duplicate_) return;
  // Closing a full-screen ad often reports a resume: not a return to the game.
  if (FullScreenShowing() || Now() - fullScreenClosedAt_ < ResumeQuietSeconds) return;
  ShowAdIfReady();
}

// ---- set-up ----

void AdsCallerManager::AppOpenStep() {
  // Both Start and the completion event can lead here; the flag keeps the app-open attempt to one
  // per manager.
  if (appOpenDone_) return;
  appOpenDone_ = true;
  ShowAdIfReady();
}

void AdsCallerManager::FormatStep() {
  engine::AdsSystem* ads = Ads();
  // The loads stand before the guard, so each call asks for them again, while the banners are
  // created only once.
  ads->Load(AdFormat::Interstitial, InterstitialAdUnitId);
  ads->Load(AdFormat::Rewarded, RewardedAdUnitId);
  if (formatsDone_) return;
  formatsDone_ = true;
  SetupBanner();
  if (UseRectangleBannerBool) SetupMRec();
}

void AdsCallerManager::SetupBanner() {
  // Stage 1 means created and waiting for the first load. It is set before the create call so that
  // a load event finds it in place.
  BannerAdCounter = 1;
  Ads()->CreateBanner(AdFormat::Banner, BannerAdUnitId, engine::AdCorner::TopRight);
  Ads()->SetBannerBackground(BannerAdUnitId, {0, 0, 0, 1});
}

void AdsCallerManager::SetupMRec() {
  BannerAdCounter_2 = 1;
  Ads()->CreateBanner(AdFormat::MRec, MRecAdUnitId, engine::AdCorner::BottomLeft);
}

// ---- requests ----

void AdsCallerManager::ShowInterStitialAd() {
  engine::AdsSystem* ads = Ads();
  if (FullScreenShowing()) {
    engine::Log("Interstitial not shown: another ad is on the screen");
    return;
  }
  if (ads->IsReady(AdFormat::Interstitial, InterstitialAdUnitId)) {
    ads->Show(AdFormat::Interstitial, InterstitialAdUnitId);
  } else {
    engine::Log("Interstitial not ready");
    ads->Load(AdFormat::Interstitial, InterstitialAdUnitId);
  }
}

void AdsCallerManager::RewardedAdShowMultiple() {
  engine::AdsSystem* ads = Ads();
  // Each early exit goes through RewardDropped, so the effects object hears that no reward will
  // follow.
  if (FullScreenShowing()) {
    RewardDropped("another ad is on the screen");
    return;
  }
  if (!ads->IsReady(AdFormat::Rewarded, RewardedAdUnitId)) {
    RewardDropped("not ready");
    ads->Load(AdFormat::Rewarded, RewardedAdUnitId);
    return;
  }
  // Reset before Show, so this ad's reward is accepted and a wait left from the previous ad cannot
  // expire while this one is on screen.
  rewardPaid_ = false;
  rewardedHiddenAt_ = -1;
  if (ads->Show(AdFormat::Rewarded, RewardedAdUnitId)) rewardedShowing_ = true;
}

// Used at set-up and on resume. When no ad is ready it only requests one, which a later resume can
// show.
void AdsCallerManager::ShowAdIfReady() {
  engine::AdsSystem* ads = Ads();
  if (FullScreenShowing()) return;
  if (ads->IsReady(AdFormat::AppOpen, AppOpenUnitId)) {
    ads->Show(AdFormat::AppOpen, AppOpenUnitId);
  } else {
    ads->Load(AdFormat::AppOpen, AppOpenUnitId);
  }
}

void AdsCallerManager::LoadInterstitial() {
  Ads()->Load(AdFormat::Interstitial, InterstitialAdUnitId);
}

void AdsCallerManager::LoadRewarded() { Ads()->Load(AdFormat::Rewarded, RewardedAdUnitId); }

// A wish kept until the banner exists; its first load applies it.
void AdsCallerManager::ShowBanner() {
  bannerWanted_ = true;
  // Before stage 2 only the wish is stored, and OnBannerEvent acts on it at the first load.
  if (BannerAdCounter == 2) Ads()->ShowBanner(BannerAdUnitId);
}

void AdsCallerManager::HideBanner() {
  bannerWanted_ = false;
  Ads()->HideBanner(BannerAdUnitId);
}

void AdsCallerManager::ShowBanner_2() {
  mrecWanted_ = true;
  if (BannerAdCounter_2 == 2) Ads()->ShowBanner(MRecAdUnitId);
}

void AdsCallerManager::HideBanner_2() {
  mrecWanted_ = false;
  Ads()->HideBanner(MRecAdUnitId);
}

// ---- events ----

void AdsCallerManager::OnAdEvent(const AdEvent& e) {
  // This event belongs to no ad unit, so it is handled before the matching below, which needs both
  // unit and format to agree.
  if (e.type == AdEventType::InitialisationComplete) {
    AppOpenStep();
    FormatStep();
    return;
  }
  if (e.unit == InterstitialAdUnitId && e.format == AdFormat::Interstitial)
    OnInterstitial(e);
  else if (e.unit == RewardedAdUnitId && e.format == AdFormat::Rewarded)
    OnRewarded(e);
  else if (e.unit == BannerAdUnitId && e.format == AdFormat::Banner)
    OnBannerEvent(e, BannerAdUnitId, BannerAdCounter, Bannercounter_1, bannerWanted_,
                  &AdsCallerManager::SetupBanner);
  else if (e.unit == MRecAdUnitId && e.format == AdFormat::MRec)
    OnBannerEvent(e, MRecAdUnitId, BannerAdCounter_2, Bannercounter_2, mrecWanted_,
                  &AdsCallerManager::SetupMRec);
  else if (e.unit == AppOpenUnitId && e.format == AdFormat::AppOpen) {
    if (e.type == AdEventType::Hidden) {
      // Only a real close starts the quiet time; a failed display just loads the next ad.
      fullScreenClosedAt_ = Now();
      Ads()->Load(AdFormat::AppOpen, AppOpenUnitId);
    } else if (e.type == AdEventType::DisplayFailed) {
      Ads()->Load(AdFormat::AppOpen, AppOpenUnitId);
    }
  }
}

void AdsCallerManager::OnInterstitial(const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded: interstitialRetryAttempt = 0; break;
    case AdEventType::LoadFailed:
      // Counted before the delay is computed, so the first retry waits 2 s, the second 4 s. A
      // successful load sets the count back to 0.
      ++interstitialRetryAttempt;
      engine::Log("Interstitial failed to load; retrying in " +
                  std::to_string(static_cast<int>(RetryDelay(interstitialRetryAttempt))) + " s");
      Invoke("LoadInterstitial", RetryDelay(interstitialRetryAttempt));
      break;
    case AdEventType::DisplayFailed:
      engine::Log(std::string("Interstitial failed to display with error code: ") +
                  engine::AdErrorName(e.errorCode));
      LoadInterstitial();
      break;
    case AdEventType::Hidden:
      engine::Log("Interstitial dismissed");
      fullScreenClosedAt_ = Now();
      LoadInterstitial();
      break;
    case AdEventType::RevenuePaid: engine::Log("Interstitial revenue paid"); break;
    default: break;
  }
}

void AdsCallerManager::OnRewarded(const AdEvent& e) {
  switch (e.type) {
    case AdEventType::Loaded: rewardedRetryAttempt = 0; break;
    case AdEventType::LoadFailed:
      // The retry after the back-off is the only one: one load per unit.
      ++rewardedRetryAttempt;
      engine::Log("Rewarded failed to load; retrying in " +
                  std::to_string(static_cast<int>(RetryDelay(rewardedRetryAttempt))) + " s");
      Invoke("LoadRewarded", RetryDelay(rewardedRetryAttempt));
      break;
    case AdEventType::DisplayFailed:
      // An unpaid ad is enough to report the drop, even when the showing flag is not set.
      if (rewardedShowing_ || !rewardPaid_) {
        rewardedShowing_ = false;
        RewardDropped("failed to show");
      }
      LoadRewarded();
      break;
    case AdEventType::Hidden:
      rewardedShowing_ = false;
      fullScreenClosedAt_ = Now();
      // The wait starts only for an unpaid ad. If the reward came while it was showing, there is
      // nothing left to wait for.
      if (!rewardPaid_) rewardedHiddenAt_ = Now();
      LoadRewarded();
      break;
    case AdEventType::RewardReceived: PayReward(); break;
    default: break;
  }
}

// Once per rewarded ad, while it shows or just after it closed.
void AdsCallerManager::PayReward() {
  // The strict comparison complements the one in Update: a reward 0.6 s after closing is paid, one
  // at exactly 1 s is refused.
  bool inGrace = rewardedHiddenAt_ >= 0 && Now() - rewardedHiddenAt_ < RewardGraceSeconds;
  if (rewardPaid_ || (!rewardedShowing_ && !inGrace)) {
    engine::LogWarning("Reward event ignored: no rewarded ad is waiting for it");
    return;
  }
  // Marked first, so a repeated reward event for the same ad is ignored. A balance of 50 is stored
  // as 250.
  rewardPaid_ = true;
  rewardedHiddenAt_ = -1;
  ShopBackend::SaveData(RewardWatchedKey, "1", DataType::IntV);
  float cash = ShopBackend::GetValueFromFloat(ShopStrings::CashValue);
  ShopBackend::SaveData(ShopStrings::CashValue, ShopBackend::FloatText(cash + RewardCash),
                        DataType::floatV);
  if (RewardEffectManager* effects = RewardEffectManager::instance()) effects->PlayParticleEffect();
}

void AdsCallerManager::RewardDropped(const char* why) {
  engine::Log(std::string("Rewarded ad ") + why);
  if (RewardEffectManager* effects = RewardEffectManager::instance()) effects->RewardDeclined();
}

// Banner and MRec alike: the first load applies the wish; a failed load
// sets the unit up again, at most twice.
void AdsCallerManager::OnBannerEvent(const AdEvent& e, const std::string& unit, int& stage,
                                     int& failures, bool wanted, void (AdsCallerManager::*setup)()) {
  if (e.type == AdEventType::Loaded) {
    // Later loads arrive at stage 2 and leave visibility as ShowBanner or HideBanner last set it.
    if (stage == 1) {
      if (wanted)
        Ads()->ShowBanner(unit);
      else
        Ads()->HideBanner(unit);
      stage = 2;
    }
  } else if (e.type == AdEventType::LoadFailed) {
    ++failures;
    // The stage refers to the same counter that setup writes, so it must be cleared before setup
    // raises it to 1. Failures are totalled, not reset by a load: the first and second set the
    // unit up again, the third leaves it at stage 0.
    stage = 0;
    if (failures <= 2) (this->*setup)();
  }
}

std::span<const engine::NamedMethod> AdsCallerManager::Methods() const {
  // Static, because the returned span only points at the array. The two load names must match the
  // text given to Invoke in the retry branches.
  static const engine::NamedMethod methods[] = {
      {"DelaySett", [](engine::Component& c,
                       const engine::Arg&) { static_cast<AdsCallerManager&>(c).DelaySett(); }},
      {"LoadInterstitial",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<AdsCallerManager&>(c).LoadInterstitial();
       }},
      {"LoadRewarded",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<AdsCallerManager&>(c).LoadRewarded();
       }},
      {"ShowBanner", [](engine::Component& c,
                        const engine::Arg&) { static_cast<AdsCallerManager&>(c).ShowBanner(); }},
      {"HideBanner", [](engine::Component& c,
                        const engine::Arg&) { static_cast<AdsCallerManager&>(c).HideBanner(); }},
  };
  return methods;
}
