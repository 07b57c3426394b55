#pragma once
// The first-person player. Creating it creates the store's shared flags.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/player/BooleanManager.h"
#include "game/player/StringsManager.h"

class ShoppingController;

class PlayerCharacter : public engine::Behaviour<PlayerCharacter> {
 public:
  engine::Ref<ShoppingController> _ShoppingController;
  engine::Ref<BooleanManager> BOOL;
  engine::Ref<StringsManager> STINGCONTROLLER;
  engine::Ref<engine::Transform> Eraser;  // shown while eraser mode is on

  void Awake() override;

  // Eraser mode on or off; ignored while a box is carried or the player
  // stands at the register.
  void SetEraser(bool Status);
};
