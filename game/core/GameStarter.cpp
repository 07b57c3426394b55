/*
 * Decides at start, from a stored flag, whether to play the opening cutscene or open the store
 * directly. Either way leads to StartGame, which hides the cutscene, activates the player and the
 * manager, and stores an ad request. The listener on the director is kept by its id so that
 * OnDestroy can remove it.
 */
#include "game/core/GameStarter.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {
engine::Ref<GameStarter> gInstance;

engine::KeyValueStore* Store() {
  engine::KeyValueStore* store = engine::KeyValueStore::Current();
  if (!store) engine::LogError("GameStarter: no key-value store is open.");
  return store;
}
}  // namespace

GameStarter* GameStarter::_instance() { return gInstance.get(); }

void GameStarter::Awake() {
  if (!gInstance) gInstance = this;
}

void GameStarter::Start() {
  engine::KeyValueStore* store = Store();
  // Without a store the flag cannot be read, and the cutscene plays.
  if (store && store->GetInt("CutscenePlayed", 0) != 0) {
    StartGame();
    return;
  }
  PlayCutscene();
  if (store) {
    // Written as the cutscene begins, not when it ends, so quitting halfway does not bring it
    // back.
    store->SetInt("CutscenePlayed", 1);
    store->Flush();
  }
}

void GameStarter::OnDestroy() {
  // Zero means no listener was added.
  if (cutsceneEnded_ != 0 && cutscene) {
    if (auto* director = cutscene->GetComponent<engine::PlayableDirector>()) {
      director->stopped.Remove(cutsceneEnded_);
    }
  }
}

void GameStarter::PlayCutscene() {
  if (!cutscene) {
    engine::LogWarning("Cutscene object not assigned in inspector.");
    StartGame();
    return;
  }
  // The cutscene's end switches the store on.
  if (auto* director = cutscene->GetComponent<engine::PlayableDirector>()) {
    // Listening starts before the object is activated, so a stop during activation is not missed.
    engine::Ref<GameStarter> self(this);
    cutsceneEnded_ = director->stopped.Add([self](engine::PlayableDirector&) {
      if (self) self->StartGame();
    });
  }
  cutscene->SetActive(true);
}

void GameStarter::StartGame() {
  if (cutscene) cutscene->SetActive(false);
  if (Player) Player->SetActive(true);
  if (Manager) Manager->SetActive(true);
  ShowInterstitialAd();
}

void GameStarter::ShowInterstitialAd() {
  if (engine::KeyValueStore* store = Store()) store->SetInt("LvlCompleteAdCallDB", 1);
}

std::span<const engine::NamedMethod> GameStarter::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"StartGame",
       [](engine::Component& c, const engine::Arg&) { static_cast<GameStarter&>(c).StartGame(); }},
  };
  return methods;
}
