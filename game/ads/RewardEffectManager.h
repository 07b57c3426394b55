#pragma once
// The periodic interstitial with its five-second countdown, and the coin
// burst when a rewarded ad has paid.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {
class Button;
class GameObject;
class ParticleBurst;
class Text;
}  // namespace engine

class RewardEffectManager : public engine::Behaviour<RewardEffectManager> {
 public:
  engine::Ref<engine::Button> RewardButton;
  engine::Ref<engine::ParticleBurst> CoinEffect;
  engine::Ref<engine::GameObject> AdCountdownPanel;
  engine::Ref<engine::Text> CountdownText;
  engine::Ref<engine::Button> exitbutton;
  bool isStartTimer = false;
  bool isRewardedVideoPlaying = false;
  float adInterval = 180;
  float adTimer = 0;
  bool isAdShowing = false;

  // The registered manager, or none.
  static RewardEffectManager* instance();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void PlayParticleEffect();
  void OnRewardedVideoStarted() { isRewardedVideoPlaying = true; }
  void OnRewardedVideoEnded() { isRewardedVideoPlaying = false; }
  // The rewarded ad was not shown or not watched: the button works again
  // and the timer goes on, without the coins.
  void RewardDeclined();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void ShowCountdown(int seconds);
  engine::Sequence InterstitialSequence();
};
