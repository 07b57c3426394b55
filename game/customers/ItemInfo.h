#pragma once
// One sellable unit of goods.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ItemInfo : public engine::Behaviour<ItemInfo> {
 public:
  float Priceitem = 0;
  std::string ItemName;
  std::string IDInstance;
  engine::Sprite IconItem;
};
