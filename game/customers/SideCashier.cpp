/*
 * Runs an employee's checkout as a loop over the queue in Clients. LateUpdate picks the front
 * customer, waits until it has arrived, then sets IsBusy and starts LoadingActionShop. That
 * sequence scans the goods one by one, removes them and books the sale, and EndService then frees
 * the cashier for the next customer. The customer can vanish during any wait, so the sequence
 * checks its reference again after each one.
 */
#include "game/customers/SideCashier.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"

using ShoppingScripts::ShopBackend;
namespace money = ShoppingScripts::Helper;

namespace {

void Play(engine::Animator* anim, const char* state) {
  ShopBackend::StartAnimation(anim, state, 1, ShopBackend::AnimationMode::normal);
}

}  // namespace

void SideCashier::Awake() {
  if (!Controller) Controller = world().FindObjectOfType<ShoppingController>(true);
}

void SideCashier::LateUpdate() {
  if (IsBusy) return;
  std::erase_if(Clients, [](const engine::Ref<engine::Transform>& c) { return !c; });
  // The choice sticks while the customer walks up; later frames test the same one for arrival.
  if (!Clients.empty() && !UsingCharacter) UsingCharacter = Clients.front().get();
  NPC* customer = UsingCharacter ? UsingCharacter->gameObject().GetComponent<NPC>() : nullptr;
  if (!customer || !customer->IsArrivedCashier) return;
  // Set before the sequence starts, so no later frame can begin a second service beside it.
  IsBusy = true;
  StartSequence(LoadingActionShop(customer));
}

engine::Sequence SideCashier::LoadingActionShop(engine::Ref<NPC> customer) {
  // Kept only as an address to compare with in EndService; it is not dereferenced, since the
  // customer may be gone by then.
  const engine::Transform* served = &customer->transform();
  const std::vector<engine::Ref<ItemInfo>> goods = customer->Items;
  std::vector<engine::Ref<ItemInfo>> scanned;
  money::Cents total = 0;
  for (size_t k = 0; k < goods.size(); ++k) {
    Play(_anim.get(), "Scan");
    co_await engine::WaitSeconds(0.8f);
    if (!customer) break;
    const engine::Ref<ItemInfo>& good = goods[k];
    if (!good) continue;
    if (!Slots.empty()) {
      // Goods beyond the last slot share it: with 4 slots, the good at k = 6 goes to slot 3.
      if (engine::Transform* slot = Slots[std::min(k, Slots.size() - 1)].get()) {
        good->transform().SetParent(slot, false);
        good->transform().SetLocalPosition(glm::vec3(0));
        good->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        good->transform().SetLocalScale(glm::vec3(1));
      }
    }
    total += money::ToCents(good->Priceitem);
    scanned.push_back(good);
    co_await engine::WaitSeconds(0.2f);
    if (!customer) break;
  }
  if (customer) co_await engine::WaitSeconds(0.5f);

  // Scanned goods are sold: they go. Those a vanished customer never had
  // scanned go with it.
  for (const auto& good : scanned) {
    if (good) world().Destroy(&good->gameObject());
  }
  // If the customer vanished, its scanned goods are gone but no sale is announced or booked.
  if (customer && !scanned.empty()) {
    const float sold = money::FromCents(total);
    if (Controller) {
      Controller->SpawnNotification({"EMPLOYEE SOLD: $" + ShopBackend::FixedText(sold, 2)});
    }
    checkprofit(sold);
    if (Controller && Controller->UpdatedItems > 0) {
      // The cast keeps the fraction: 3 scanned goods with UpdatedItems at 12 add 0.25.
      Controller->AddLevelProgress(static_cast<float>(scanned.size()) / Controller->UpdatedItems);
    }
  }
  co_await engine::WaitEndOfFrame{};
  EndService(customer.get(), served);
}

void SideCashier::EndService(NPC* customer, const engine::Transform* served) {
  if (customer) {
    customer->FinishShopping = true;
    customer->IsGoAway = true;
  }
  IsBusy = false;
  // Only a customer still in the queue counts out of it.
  const size_t before = Clients.size();
  std::erase_if(Clients, [served](const engine::Ref<engine::Transform>& c) {
    return !c || c.get() == served;
  });
  if (Clients.size() < before || !customer) TotalClients = std::max(0, TotalClients - 1);
  UsingCharacter = nullptr;
  Play(_anim.get(), "Idle");
}

void SideCashier::checkprofit(float total) {
  const money::Cents cents = money::ToCents(total);
  // Cash receives the sale plus the margin, while the notification names the sale alone.
  money::BookCash(cents + money::EmployeeMargin(cents));
}
