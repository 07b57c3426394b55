#pragma once
// The HUD buttons. Most are re-bound at run time to whatever the player aims
// at; the hub binds the fixed ones once.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

class ShoppingButtonsLinker : public engine::Behaviour<ShoppingButtonsLinker> {
 public:
  engine::Ref<engine::Button> BtnInteract;
  engine::Ref<engine::Button> TurnOff;
  engine::Ref<engine::Button> Shop;
  engine::Ref<engine::Button> Customization;
  engine::Ref<engine::Button> LeaveCash;
  engine::Ref<engine::Button> SettingBtn;
  engine::Ref<engine::Button> ActiveEraser;
  engine::Ref<engine::Button> EmptyHand;
  engine::Ref<engine::Button> SoundBtn;
  engine::Ref<engine::Button> PickUp;
  engine::Ref<engine::Button> DataPrompt;
  engine::Ref<engine::Button> DropBtn;
  engine::Ref<engine::Button> UnpackItem;
  engine::Ref<engine::Button> RotateLeft;
  engine::Ref<engine::Button> RotateRight;
  engine::Ref<engine::Button> PlaceBtn;
  engine::Ref<engine::Button> MoveBtn;
  engine::Ref<engine::Button> FillShelfBtn;
  engine::Ref<engine::Button> ChangePriceBtn;
};
