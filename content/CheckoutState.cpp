/*
 * Wires the store's two checkouts from named scene objects: the counter the player works and the
 * employee's own. Components are fetched or added through Ensure, then their fields are assigned
 * again on each call. Points, slots and texts are looked up by name, so the scene's objects and
 * the player must exist first.
 */
#include "content/CheckoutState.h"

#include "content/Data.h"
#include "content/Kit.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/ShoppingController.h"
#include "game/customers/CashRegister.h"
#include "game/customers/SideCashier.h"
#include "game/player/PlayerCharacter.h"

namespace aisle::content {

namespace {

// A missing object gives null, which leaves the field that takes it unset.
engine::Transform* PointNamed(engine::World& world, const char* name) {
  engine::GameObject* object = RequireNamed(world, name);
  return object ? &object->transform() : nullptr;
}

void AttachCounter(engine::World& world, const GameData& data) {
  engine::GameObject* holder = RequireNamed(world, names::kCashRegister);
  if (!holder) return;
  // The offset comes from the store data; the other fields refer to scene objects.
  auto* counter = Ensure<CashRegister>(*holder);
  counter->FlyOut = PointNamed(world, names::kFlyOut);
  counter->Offset = data.store.checkout.offset;
  counter->CharacterManager = world.FindObjectOfType<PlayerCharacter>(true);
  counter->FacePosition = PointNamed(world, names::kFacePosition);
  counter->Slots = NumberedPoints(world, names::kCounterSlot);
  counter->EndSlots = NumberedPoints(world, names::kEndSlot);
  counter->ContainerItems = PointNamed(world, names::kContainerItems);
  counter->PriceTotal =
      RequireComponent<engine::Text>(world, names::kPriceTotal, "the display's total text");
  counter->BankInput = PointNamed(world, names::kBankInput);
  counter->CameraReference = PointNamed(world, names::kCameraReference);
  // The link goes both ways: the counter knows the player and the player knows the counter.
  // Without a player in the world neither side is set.
  if (PlayerCharacter* player = counter->CharacterManager.get()) player->CashData = counter;
}

void AttachEmployee(engine::World& world, const GameData& data) {
  engine::GameObject* holder = RequireNamed(world, names::kSideCashier);
  if (!holder) return;
  auto* employee = Ensure<SideCashier>(*holder);
  employee->Controller = world.FindObjectOfType<ShoppingController>(true);
  employee->ArrivePoint = PointNamed(world, names::kArrivePoint);
  employee->Slots = NumberedPoints(world, names::kEmployeeSlot);
  // The animator sits on the employee's figure, whose name comes from the store data, not on the
  // holder.
  employee->_anim = RequireComponent<engine::Animator>(
      world, data.store.employeeCashier.employeeName, "the employee's animator");
}

}  // namespace

// Each half returns on its own when its holder is missing, so the other is still attached.
void AttachCheckout(engine::World& world, const GameData& data) {
  AttachCounter(world, data);
  AttachEmployee(world, data);
}

}  // namespace aisle::content
