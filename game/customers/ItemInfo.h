#pragma once
// One sellable unit of goods. At the checkout it sounds the scanner when it
// passes through the scanner's trigger.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ItemInfo final : public engine::Behaviour<ItemInfo> {
 public:
  // The box given to a good that came without a collider, so it can be aimed at.
  static constexpr float kColliderSize = 0.2f;

  float Priceitem = 0;
  std::string ItemName;
  std::string IDInstance;
  engine::Sprite IconItem;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
