#pragma once
// The checkout counter. For now what the player's aiming reads and calls
// (whether the player stands at it, the scan of one good) and its queue:
// customers that choose the counter join Clients behind the queue anchor.
// The service of customers completes it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class ItemInfo;

class CashRegister : public engine::Behaviour<CashRegister> {
 public:
  bool IsLocked = false;  // the player stands at the counter

  std::vector<engine::Ref<engine::Transform>> Clients;  // the queue, in arrival order
  int TotalClients = 0;  // customers sent to the counter and not yet served
  engine::Ref<engine::Transform> UsingCharacter;  // the customer being served
  bool IsBussy = false;                           // a service is under way

  // The first counter created.
  static CashRegister* instance();

  void Awake() override;

  // Sends one good past the scanner. Does nothing until the service exists.
  void MoveItemToScan(ItemInfo* Item);
};
