#pragma once
// Switches the store on: the first time after the opening cutscene, on every
// later start at once.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class GameStarter : public engine::Behaviour<GameStarter> {
 public:
  engine::Ref<engine::GameObject> Manager;
  engine::Ref<engine::GameObject> Player;
  engine::Ref<engine::GameObject> cutscene;
  engine::Ref<engine::GameObject> opendoorCutscene;

  // The first starter created; boxes reach the door cutscene through it.
  static GameStarter* _instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlayCutscene();
  void StartGame();
  void ShowInterstitialAd();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  int cutsceneEnded_ = 0;  // listener on the cutscene's director
};
