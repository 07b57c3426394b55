#pragma once
// The checkout counter. For now only what the player's aiming reads and
// calls: whether the player stands at it, and the scan of one good. The
// queue and the service of customers complete it.

#include "engine/core/Component.h"

class ItemInfo;

class CashRegister : public engine::Behaviour<CashRegister> {
 public:
  bool IsLocked = false;  // the player stands at the counter

  // The first counter created.
  static CashRegister* instance();

  void Awake() override;

  // Sends one good past the scanner. Does nothing until the service exists.
  void MoveItemToScan(ItemInfo* Item);
};
