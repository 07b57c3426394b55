#pragma once
// A delivery box lying in the store: its content and what its record says.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"

class ShoppingController;

class ShopBox : public engine::Behaviour<ShopBox> {
 public:
  engine::Ref<ShoppingController> _Controller;
  // Where the units of a small box sit, one slot per unit.
  std::vector<engine::Ref<engine::Transform>> Slots;
  // The content in order: the units of a small box, or the furniture model
  // of a big one.
  std::vector<engine::Ref<engine::Transform>> Items;
  std::string ItemName;
  engine::Sprite IconItem;  // its name identifies the goods in the record
  int CountItems = 0;
  int IsUsed = 0;
  float PriceItem = 0;
  // This box's own record instance (the eighth record field); empty until
  // the box first records itself, or for a box restored from an old line.
  std::string IDInstance;

  void Awake() override;
};
