#pragma once
// A placed furniture piece and what its record says.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ShoppingController;

class ShelfReference : public engine::Behaviour<ShelfReference> {
 public:
  engine::Ref<ShoppingController> _Controller;
  // The piece's record line; its racks' slot keys start with it.
  std::string IDIInformation;
  std::string ItemName;
  engine::Sprite IconItem;  // its name is field 3 of the record
  int CountItems = 0;
  int IsUsed = 0;
  // This piece's own record instance (the eighth record field).
  std::string IDInstance;

  void Awake() override;
};
