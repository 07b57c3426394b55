#pragma once
// An employee cashier: a second checkout that serves customers without the
// player. For now its queue: customers that choose it join Clients behind
// ArrivePoint; the service itself builds on these members.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class Animator;
}  // namespace engine

class SideCashier : public engine::Behaviour<SideCashier> {
 public:
  engine::Ref<engine::Transform> ArrivePoint;           // the queue anchor
  std::vector<engine::Ref<engine::Transform>> Slots;    // places for the goods
  engine::Ref<engine::Animator> _anim;                  // the employee
  std::vector<engine::Ref<engine::Transform>> Clients;  // the queue, in arrival order
  int TotalClients = 0;                                 // sent here, not yet served
  engine::Ref<engine::Transform> UsingCharacter;        // being served
  bool IsBusy = false;
};
