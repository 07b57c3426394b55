#pragma once
// Anchor points of the store scene that the hub hands out.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class ShoppingTransforms : public engine::Behaviour<ShoppingTransforms> {
 public:
  engine::Ref<engine::Transform> TargetOutCash;  // where the player leaves the register
  engine::Ref<engine::Transform> LookPointCash;
  // Delivery spawn points, by order line; reused from the first when an
  // order has more lines than points.
  std::vector<engine::Ref<engine::Transform>> ListBigBox;
  std::vector<engine::Ref<engine::Transform>> ListSmallBox;
  // Goods delivered without a box appear at one of these, chosen at random.
  std::vector<engine::Ref<engine::Transform>> ListInsideRoom;
};
