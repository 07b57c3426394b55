#pragma once
// One catalog entry of the ordering computer. The catalog is also the game's
// registry of goods: saved records find their model and icon through it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

struct ShopItem {
  std::string NameItem;  // also the row's name and the order line's name
  std::string DescriptionItem;
  float PriceItem = 0;                  // one unit
  int Level = 1;                        // store level from which it can be ordered
  engine::Ref<engine::GameObject> OBJ;  // cloned for each unit delivered or placed
  engine::Sprite ImageIcon;             // its name identifies the goods in records
  bool AddToBasket = false;             // one unit a press, no quantity steps
  bool IsBigBox = false;
  bool ShouldPlaceInside = false;
};
