#pragma once
// The one way the game shows advertisements. Other components ask for a
// full-screen ad by storing 1 under a request key; the manager polls the
// keys every frame and serves them. It survives scene loads; a manager of a
// reloaded scene removes itself.

#include <string>

#include "engine/ads/Ads.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/StoreWatch.h"

class AdsCallerManager : public engine::Behaviour<AdsCallerManager> {
 public:
  static inline const std::string InterstitialRequestKey = "LvlCompleteAdCallDB";
  static inline const std::string RewardRequestKey = "RewardAdCallDB";
  static inline const std::string RewardWatchedKey = "RewardWacthed";
  static constexpr float RewardCash = 200;
  // A reward event may trail the rewarded ad's "hidden" by this much.
  static constexpr float RewardGraceSeconds = 1.0f;
  // A resume this soon after a full-screen ad closed is that ad's own.
  static constexpr float ResumeQuietSeconds = 3.0f;

  // Configuration values (placeholders until the real ones are set).
  std::string AdsSdkKey = "YOUR_SDK_KEY";
  std::string InterstitialAdUnitId = "YOUR_INTERSTITIAL_AD_UNIT_ID";
  std::string RewardedAdUnitId = "YOUR_REWARDED_AD_UNIT_ID";
  std::string BannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
  std::string MRecAdUnitId = "YOUR_MREC_AD_UNIT_ID";
  std::string AppOpenUnitId = "YOUR_APP_OPEN_AD_UNIT_ID";

  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  static inline int BannerAdCounter = 0;
  static inline int BannerAdCounter_2 = 0;
  int Bannercounter_1 = 0;
  int Bannercounter_2 = 0;
  bool UseRectangleBannerBool = false;

  // The registered manager, or none.
  static AdsCallerManager* Instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void ShowInterStitialAd();
  void RewardedAdShowMultiple();
  void ShowBanner();
  void HideBanner();
  void ShowBanner_2();
  void HideBanner_2();
  void ShowAdIfReady();
  void DelaySett();
  void LoadInterstitial();
  void LoadRewarded();

  // Seconds until a load after `failures` failures in a row: 2^min(6, n).
  static float RetryDelay(int failures);

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  engine::AdsSystem* Ads();
  void OnAdEvent(const engine::AdEvent& e);
  void OnInterstitial(const engine::AdEvent& e);
  void OnRewarded(const engine::AdEvent& e);
  void OnBannerEvent(const engine::AdEvent& e, const std::string& unit, int& stage, int& failures,
                     bool wanted, void (AdsCallerManager::*setup)());
  void AppOpenStep();
  void FormatStep();
  void SetupBanner();
  void SetupMRec();
  void PayReward();
  // The rewarded ad came to nothing: the button works again, nothing is paid.
  void RewardDropped(const char* why);
  bool FullScreenShowing();
  float Now() const;

  bool duplicate_ = false;
  int subscription_ = 0;
  bool appOpenDone_ = false;
  bool formatsDone_ = false;
  bool bannerWanted_ = false;
  bool mrecWanted_ = false;
  // The rewarded ad on the screen, and whether it has paid.
  bool rewardedShowing_ = false;
  bool rewardPaid_ = false;
  float rewardedHiddenAt_ = -1;
  float fullScreenClosedAt_ = -1e9f;
  // The ad requests come as stored values.
  ShoppingScripts::StoreWatch requests_;
};
