#pragma once
// One catalog entry of the ordering computer. The catalog is also the game's
// registry of goods: saved records find their model and icon through it.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

struct ShopItem {
  std::string NameItem;
  std::string DescriptionItem;
  float PriceItem = 0;
  int Level = 1;  // store level from which it can be ordered
  engine::Ref<engine::GameObject> OBJ;
  engine::Sprite ImageIcon;  // its name identifies the goods in records
  bool AddToBasket = false;
  bool IsBigBox = false;
  bool ShouldPlaceInside = false;
};
