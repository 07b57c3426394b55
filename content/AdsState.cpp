/*
 * Finds objects of the built store scene by name and hangs the ad, reward and connection
 * components on them, filling their references and ad unit ids from the game data. The three parts
 * are independent: a missing holder skips its own part and the rest still run. Components are
 * added without looking for existing ones, so it is meant to run once per scene load, after the
 * objects exist.
 */
#include "content/AdsState.h"

#include "content/Data.h"
#include "content/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RewardEffectManager.h"
#include "game/core/InternetCheck.h"

namespace aisle::content {

void AttachAds(engine::World& world, const GameData& data) {
  using engine::AdFormat;
  // The manager of an earlier load survives under the same name: this
  // scene's holder is the newest one.
  std::vector<engine::GameObject*> holders = world.FindAll(names::kAdsCallerManager);
  // The result is dropped on purpose: the lookup is made for its handling of a missing name, and
  // the block below is then skipped.
  if (holders.empty()) RequireNamed(world, names::kAdsCallerManager);
  // Taking the last entry as the newest relies on FindAll listing objects in creation order.
  if (engine::GameObject* holder = holders.empty() ? nullptr : holders.back()) {
    auto* ads = holder->AddComponent<AdsCallerManager>();
    ads->AdsSdkKey = data.ads.sdkKey;
    ads->InterstitialAdUnitId = data.ads.Unit(AdFormat::Interstitial);
    ads->RewardedAdUnitId = data.ads.Unit(AdFormat::Rewarded);
    ads->BannerAdUnitId = data.ads.Unit(AdFormat::Banner);
    ads->MRecAdUnitId = data.ads.Unit(AdFormat::MRec);
    ads->AppOpenUnitId = data.ads.Unit(AdFormat::AppOpen);
  }
  if (engine::GameObject* holder = RequireNamed(world, names::kRewardEffectManager)) {
    auto* effects = holder->AddComponent<RewardEffectManager>();
    // The same button also gets the computer's GetRewardValue click in AttachComputer.
    effects->RewardButton = RequireComponent<engine::Button>(world, names::kRewardHelper, "button");
    effects->CoinEffect = RequireComponent<engine::ParticleBurst>(world, "CoinEffect", "burst");
    effects->AdCountdownPanel = RequireNamed(world, "AdCountdownPanel");
    effects->CountdownText = RequireComponent<engine::Text>(world, "CountdownText", "text");
    effects->exitbutton = RequireComponent<engine::Button>(world, "TurnOff", "button");
  }
  if (engine::GameObject* holder = RequireNamed(world, names::kInternetCheck)) {
    holder->AddComponent<InternetCheck>()->panel = RequireNamed(world, "InternetPanel");
  }
}

}  // namespace aisle::content
