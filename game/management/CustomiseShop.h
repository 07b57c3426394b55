#pragma once
// One purchase on the computer's customisation page: a buy button and a use
// button. A purchase is remembered as "done" under the entry's object name,
// so entry names are save keys and must be unique and clear of the game's
// own keys (IsReservedName).

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class ComputerController;
class ShoppingController;

class CustomiseShop : public engine::Behaviour<CustomiseShop> {
 public:
  engine::Ref<::ComputerController> ComputerController;  // hidden while colouring
  int LevelTarget = 1;  // usable from the store level LevelTarget - 1 on
  float Price = 0;      // 0 or less: free
  engine::Ref<engine::GameObject> BtnShop;
  engine::Ref<engine::GameObject> BtnDone;
  engine::Ref<engine::GameObject> CustomizePage;    // hidden while colouring
  engine::Ref<engine::GameObject> PlayerContainer;  // hidden while colouring
  bool IsColorize = false;
  bool ExpandOne = false;
  bool ExpandTwo = false;
  // Says why no button shows ("LOCKED", "OPEN"); optional.
  engine::Ref<engine::Text> StateText;

  void Start() override;
  void OnEnable() override;

  // Buys the entry: the cash is debited first, then "done" is stored; a
  // bought, locked or unaffordable entry buys nothing.
  void TakeActionShop();
  // Uses a bought (or free) entry.
  void TakeAction();

  bool IsLocked() const;
  bool IsBought() const;
  // The entry's room expansion is already open.
  bool IsApplied() const;
  // Shows the buttons the entry's state allows: none while locked or once
  // its expansion is open, else buy or use.
  void Refresh();

  // A name that would read or overwrite one of the game's own keys.
  static bool IsReservedName(std::string_view name);

 private:
  ShoppingController* Hub() const;

  mutable engine::Ref<ShoppingController> hub_;
  bool started_ = false;
};
