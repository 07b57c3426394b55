#pragma once
// The hub's companion for deliveries: the two box templates, and the glow of
// whatever the player aims at, which fades back once the aim moves on.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class DeliveryBoxMods : public engine::Behaviour<DeliveryBoxMods> {
 public:
  // Every object ever highlighted; destroyed ones are skipped.
  std::vector<engine::Ref<engine::GameObject>> modsHighDone;
  engine::Ref<engine::GameObject> BoxSmall;
  engine::Ref<engine::GameObject> BoxLarg;

  void Update() override;

  // One glow step for `Model`: 30 percent of the way towards grey (red for
  // objects whose first child is "CloseStatus") when `Up`, towards none
  // otherwise.
  void SetHigh(engine::GameObject* Model, bool Up);

 private:
  void Glow(engine::GameObject& Model, bool Up);
};
