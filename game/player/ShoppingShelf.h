#pragma once
// A shelf unit: the rows (`Racks`) of one furniture piece and where a
// customer stands to take goods from it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Racks;

class ShoppingShelf final : public engine::Behaviour<ShoppingShelf> {
 public:
  std::vector<engine::Ref<Racks>> Shelfs;      // the unit's rows
  engine::Ref<engine::Transform> PointTarget;  // where a customer stands
  int TotalItems = 0;
  bool IsOnUse = false;  // a customer has chosen this unit

  void Awake() override;
  // Hides every other row's highlight, then shows `shelf`'s.
  void ActivateTrigger(Racks* shelf);
  // Units on all rows.
  int CountItems() const;
};
