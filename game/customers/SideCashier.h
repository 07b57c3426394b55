#pragma once
// An employee cashier: a second checkout that serves its own queue without
// the player. Customers that choose it join Clients behind ArrivePoint; the
// employee scans each one's goods where it stands, then the sale is
// announced ("EMPLOYEE SOLD: $x.xx") and booked with the employee's margin.
// A customer with no goods leaves and nothing is booked.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/customers/CheckoutMoney.h"

namespace engine {
class Animator;
}  // namespace engine
class NPC;
class ShoppingController;

class SideCashier : public engine::Behaviour<SideCashier> {
 public:
  engine::Ref<ShoppingController> Controller;           // the hub, for notifications
  engine::Ref<engine::Transform> ArrivePoint;           // the queue anchor
  std::vector<engine::Ref<engine::Transform>> Slots;    // places for the goods
  engine::Ref<engine::Animator> _anim;                  // the employee
  std::vector<engine::Ref<engine::Transform>> Clients;  // the queue, in arrival order
  int TotalClients = 0;                                 // sent here, not yet served
  engine::Ref<engine::Transform> UsingCharacter;        // being served
  bool IsBusy = false;

  void Awake() override;
  // Takes the next customer, after every other per-frame update.
  void LateUpdate() override;

  engine::Sequence LoadingActionShop(engine::Ref<NPC> customer);
  // Books a sale of `total` (rounded to cents) with the employee's margin.
  void checkprofit(float total);

 private:
  // Takes `customer` out of the queue once its service is over.
  void EndService(NPC* customer, const engine::Transform* served);
};
