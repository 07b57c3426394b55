#pragma once
// The queue of customers at one queue anchor, in arrival order. A customer's
// index in it is its place in the line; customers that are gone drop out
// after every frame, so those still walking to their spot move up.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CashPositionIndex : public engine::Behaviour<CashPositionIndex> {
 public:
  std::vector<engine::Ref<engine::GameObject>> ListNPC;

  // The place of `customer` in the line, or -1.
  int IndexOf(const engine::GameObject* customer) const;

  void LateUpdate() override;
};
