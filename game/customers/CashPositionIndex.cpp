/*
 * Finds a customer's place by a linear search, and erases destroyed entries after each frame
 * without reordering the rest.
 */
#include "game/customers/CashPositionIndex.h"

#include <algorithm>

int CashPositionIndex::IndexOf(const engine::GameObject* customer) const {
  for (size_t i = 0; i < ListNPC.size(); ++i) {
    // A removed entry reads as null too, so a null customer must not be compared with it.
    if (customer && ListNPC[i].get() == customer) return static_cast<int>(i);
  }
  return -1;
}

void CashPositionIndex::LateUpdate() {
  std::erase_if(ListNPC, [](const engine::Ref<engine::GameObject>& c) { return !c; });
}
