#pragma once
// The ordering computer: the catalog by category, the basket of at most five
// lines, and the order that pays for the basket and has it delivered. Its
// catalog is also the game's registry of goods: the restore and the racks
// find an item's model and icon through FindItem and FindIcon.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ManagerSpawning.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ShopItem.h"

class ComputerController : public engine::Behaviour<ComputerController> {
 public:
  static constexpr int MaxBasketLines = 5;
  // The most units one line carries: the steps go 0, 4, 8, 12.
  static constexpr int MaxLineUnits = 12;
  static constexpr int QuantityStep = 4;

  engine::Ref<engine::GameObject> PanelShop;
  engine::Ref<engine::GameObject> PanelCustomize;
  engine::Ref<engine::GameObject> PanelBasket;
  engine::Ref<engine::GameObject> ClearBasket;
  engine::Ref<engine::GameObject> OrderBtn;
  engine::Ref<engine::GameObject> BasketSall;  // line template, first child of the list
  engine::Ref<engine::GameObject> LockPanel;   // lock overlay template, named "LevelLock"
  engine::Ref<engine::GameObject> RewardHelper;
  engine::Sprite LockLevel;                        // background of a locked row
  std::vector<engine::Ref<ComputerButtons>> COMP;  // the categories, in order

  // The basket lines, in the order they were added: values the computer
  // owns, so a row changed or destroyed later leaves them as they were.
  std::vector<ManagerSpawning> ModesData;

  engine::Ref<engine::Text> PriceCash;   // the balance line
  engine::Ref<engine::Text> TotalItems;  // the number of basket lines
  engine::Ref<engine::Text> TotalPrice;
  float TotalPricePaid = 0;  // the basket total (0 when empty)

  // ---- the catalog as the registry of goods ----
  // The entry named `NameItem`, categories in order, entries in order.
  const ShopItem* FindItem(std::string_view NameItem) const;
  // The entry whose icon is named `IconName`.
  const ShopItem* FindItemByIcon(std::string_view IconName) const;
  // That entry's icon; an empty sprite when there is none.
  engine::Sprite FindIcon(std::string_view IconName) const;
};
