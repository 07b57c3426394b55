#pragma once
// One category of the ordering computer, on the category's button: its
// entries in display order and the scroll view that lists them.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/management/ShopItem.h"

class ComputerController;

class ComputerButtons : public engine::Behaviour<ComputerButtons> {
 public:
  engine::Ref<ComputerController> ControllerCOMP;
  engine::Ref<engine::Transform> ScroolView;
  // Its first child is the row template and stays in place.
  engine::Ref<engine::Transform> ContentContainer;
  std::vector<ShopItem> Items;

  // The holder's (the button's parent's) name as the designer gave it,
  // captured once, before any built mark.
  std::string OriginalName;
  bool IsBuilt = false;  // its rows exist
  float BuiltAtLevel = 0;

  // The button's parent, which carries the built mark.
  engine::GameObject* Holder() const;
  // Binds the button's click to showing this category; a second call adds
  // no second action.
  void TakeController();

 private:
  bool bound_ = false;
};
