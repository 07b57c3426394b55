/*
 * Counts frame time down to a periodic interstitial, shows the last seconds in a panel, and
 * restores the reward button after a rewarded video. Start loads the timer and Update drains it;
 * at zero a sequence stores a request under a key instead of calling the ads manager. Two flags
 * gate Update, one for a running interstitial sequence and one for a rewarded video, and the timer
 * stands still while either is set.
 */
#include "game/ads/RewardEffectManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsCallerManager.h"
#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::DataType;

namespace {
engine::Ref<RewardEffectManager> gInstance;
constexpr float kCountdownSeconds = 5;
}  // namespace

RewardEffectManager* RewardEffectManager::instance() { return gInstance.get(); }

// A manager that is gone (a reload, a restart) gives its place up.
void RewardEffectManager::Awake() {
  if (!instance()) gInstance = this;
}

void RewardEffectManager::OnDestroy() {
  // Only the registered manager clears the slot, so destroying a second one leaves the first in
  // place.
  if (instance() == this) gInstance = nullptr;
}

void RewardEffectManager::Start() {
  if (ShopBackend::GetValueFromInt("TutorialCompleted") == 1) {
    isStartTimer = true;
    if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->ShowBanner();
  }
  // The countdown needs its five seconds before the request.
  if (!(adInterval > kCountdownSeconds)) {
    // The negated comparison lets a NaN interval in here as well, which a plain "at most 5" test
    // would miss.
    engine::LogWarning("adInterval must be above 5 seconds; using 6");
    adInterval = kCountdownSeconds + 1;
  }
  adTimer = adInterval;
  if (ShopBackend::GetValueFromInt("firsttimeorder") == 1 && exitbutton) {
    exitbutton->interactable = true;
  }
}

void RewardEffectManager::Update() {
  if (!isStartTimer || isAdShowing || isRewardedVideoPlaying) return;
  adTimer -= world().time().deltaTime;
  // The cast drops the fraction: 4.9 seconds left reads 4, and the whole last second reads 0.
  if (adTimer > 0 && adTimer <= kCountdownSeconds) ShowCountdown(static_cast<int>(adTimer));
  if (adTimer <= 0) {
    isAdShowing = true;  // one sequence at a time
    StartSequence(InterstitialSequence());
  }
}

void RewardEffectManager::ShowCountdown(int seconds) {
  if (AdCountdownPanel && !AdCountdownPanel->activeSelf()) AdCountdownPanel->SetActive(true);
  if (CountdownText) CountdownText->text = "AD showing in " + std::to_string(seconds);
}

engine::Sequence RewardEffectManager::InterstitialSequence() {
  isAdShowing = true;
  if (AdCountdownPanel) AdCountdownPanel->SetActive(false);
  engine::Log("Showing Interstitial Ad");
  ShopBackend::SaveData(AdsCallerManager::InterstitialRequestKey, "1", DataType::IntV);
  // Update returns early during this wait, so the timer stays at or below zero without starting a
  // second sequence.
  co_await engine::WaitSeconds(2);
  engine::Log("Ad Finished");
  isAdShowing = false;
  // Reloaded after the wait, so with an interval of 180 the requests come about 182 seconds apart.
  adTimer = adInterval;
}

void RewardEffectManager::PlayParticleEffect() {
  if (CoinEffect) {
    CoinEffect->Play();
    if (auto* sound = CoinEffect->gameObject().GetComponent<engine::AudioSource>()) {
      sound->PlayDelayed(0.5f);
    }
  }
  // Done even without a coin effect, so a missing effect cannot leave the button disabled or the
  // timer stopped.
  if (RewardButton) RewardButton->interactable = true;
  isRewardedVideoPlaying = false;
}

void RewardEffectManager::RewardDeclined() {
  if (RewardButton) RewardButton->interactable = true;
  isRewardedVideoPlaying = false;
}

std::span<const engine::NamedMethod> RewardEffectManager::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"PlayParticleEffect",
       [](engine::Component& c, const engine::Arg&) {
         // The cast is unchecked: these entries may be called only with a RewardEffectManager.
         static_cast<RewardEffectManager&>(c).PlayParticleEffect();
       }},
      {"OnRewardedVideoStarted",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<RewardEffectManager&>(c).OnRewardedVideoStarted();
       }},
      {"OnRewardedVideoEnded",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<RewardEffectManager&>(c).OnRewardedVideoEnded();
       }},
  };
  return methods;
}
