/*
 * Runs one checkout service at a time through sequences started from Update and from scans.
 * ManagerLogic picks the front of Clients, StartManagementClient slides it into place and lays out
 * its goods, and MoveItemToScan starts a MoveItem for a scanned good; the one that finds all goods
 * through asks for payment. service_ ties these together: it goes up when a service starts and
 * again when it ends, and a sequence that finds another number after a wait stops. removeClient
 * closes a service normally, DropService closes it when the customer is lost, and both finish
 * through EndService.
 */
#include "game/customers/CashRegister.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "game/core/ShopBackend.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/player/BooleanManager.h"
#include "game/player/PlayerCharacter.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::ModePayement;
namespace money = ShoppingScripts::Helper;

namespace {

engine::Ref<CashRegister> gInstance;  // reads as none once it is destroyed

constexpr float kFaceReach = 0.2f;
constexpr float kEndReach = 0.1f;
constexpr float kSlideRate = 0.5f;  // of the way per second: two seconds at most
// Goods beyond the last slot stack on it, this far apart.
constexpr float kStackStep = 0.12f;

void Play(engine::Animator* anim, const char* state) {
  ShopBackend::StartAnimation(anim, state, 1, ShopBackend::AnimationMode::normal);
}

}  // namespace

CashRegister* CashRegister::instance() { return gInstance.get(); }

void CashRegister::Awake() {
  // A later counter takes this place only if the earlier one is already destroyed when it wakes.
  if (!gInstance) gInstance = this;
}

void CashRegister::Start() { FindPartners(); }

void CashRegister::FindPartners() {
  // The player, who brings the flags, may wake after the counter started.
  if (!BOOL) BOOL = world().FindObjectOfType<BooleanManager>(true);
  if (!CharacterManager) CharacterManager = world().FindObjectOfType<PlayerCharacter>(true);
}

void CashRegister::Update() {
  // The search repeats each frame while either partner is missing.
  if (!BOOL || !CharacterManager) FindPartners();
  // A customer gone in the middle of its service must not hold the counter.
  if (IsBussy && !Served()) DropService();
  // With the player away no new service begins, but one under way goes on in its sequences.
  if (!IsLocked) return;
  if (PlayerCharacter* player = CharacterManager.get()) {
    // This repeats every frame while IsLocked holds, and the class never switches the controller
    // back on.
    if (player->_Controller) player->_Controller->SetEnabled(false);
    if (FlyOut) player->transform().SetPosition(FlyOut->position() - Offset);
  }
  if (!IsBussy) ManagerLogic();
}

void CashRegister::ManagerLogic() {
  // The choice stays until EndService clears it, so a customer still walking is kept and checked
  // again next frame. Removed entries are erased first, so front() is a live customer.
  if (TotalClients > 0 && !UsingCharacter) {
    std::erase_if(Clients, [](const engine::Ref<engine::Transform>& c) { return !c; });
    UsingCharacter = Clients.empty() ? nullptr : Clients.front().get();
  }
  NPC* customer = Served();
  if (!customer || !customer->IsArrivedCashier) return;
  // Set before the sequence starts, so the next Update cannot begin a second service for the same
  // customer.
  IsBussy = true;
  StartSequence(StartManagementClient(customer));
}

// Null when nobody is chosen, the chosen one is destroyed, or it has no NPC; while IsBussy is set,
// Update takes null as a lost customer.
NPC* CashRegister::Served() const {
  return UsingCharacter ? UsingCharacter->gameObject().GetComponent<NPC>() : nullptr;
}

engine::Sequence CashRegister::Slide(engine::Ref<engine::Transform> what,
                                     engine::Ref<engine::Transform> to, float reach, int service) {
  // t grows by 0.5 per second and is applied to the way still left, so the motion starts gently.
  // With frames of 0.1 s, t runs 0, 0.05, 0.1, and the third frame covers a tenth of the remaining
  // distance. Coming within reach sets t to 1, which snaps exactly onto the target and ends the
  // loop.
  for (float t = 0; t < 1;) {
    if (!what || service != service_) co_return;
    if (to) {
      const glm::vec3 at = what->position();
      const glm::vec3 end = to->position();
      if (glm::distance(at, end) < reach) t = 1;
      what->SetPosition(at + (end - at) * std::clamp(t, 0.0f, 1.0f));
    } else {
      // Without a target nothing moves, and the sequence ends after one frame.
      t = 1;
    }
    t += world().time().deltaTime * kSlideRate;
    co_await engine::WaitFrame{};
  }
}

engine::Sequence CashRegister::StartManagementClient(engine::Ref<NPC> customer) {
  // The local copy is what later checks compare with. The first service runs as 1, its end moves
  // the count to 2, and the next runs as 3.
  const int service = ++service_;
  laidOut_.clear();
  sent_.clear();
  CashItems.clear();
  TotalItemScane = 0;
  totalCents_ = 0;
  askedForPayment_ = false;
  // CanScan refuses while this is set. A good scanned before the rest were laid out would find
  // every entry of laidOut_ through and ask for payment too early.
  laying_ = true;
  customer->PriceTotal = 0;
  if (customer->Agent) customer->Agent->SetEnabled(false);
  if (customer->ShoppingBasket) customer->ShoppingBasket->gameObject().SetActive(false);

  // To the service position.
  co_await Slide(&customer->transform(), FacePosition, kFaceReach, service);
  // The customer may be destroyed or its service ended during any wait, so both are tested again
  // before it is used.
  if (!customer || service != service_) co_return;
  Play(customer->Anim.get(), "MiddlePick");
  co_await engine::WaitSeconds(1.5f);

  // The goods onto the counter, one by one; any past the last slot on it.
  const std::vector<engine::Ref<ItemInfo>> goods =
      customer ? customer->Items : std::vector<engine::Ref<ItemInfo>>{};
  // The loop walks a copy, so changes to the customer's Items during the waits do not disturb it.
  // With no slots it never runs, and the service ends below as one without goods.
  for (size_t k = 0; k < goods.size() && !Slots.empty(); ++k) {
    co_await engine::WaitSeconds(0.2f);
    if (!customer || service != service_) co_return;
    const engine::Ref<ItemInfo>& good = goods[k];
    const size_t last = Slots.size() - 1;
    engine::Transform* slot = Slots[std::min(k, last)].get();
    // A skipped good does not enter laidOut_, so payment does not wait for it.
    if (!good || !slot) continue;
    engine::Transform& item = good->transform();
    item.SetParent(slot, false);
    // With three slots, last is 2, so the fifth good (k = 4) goes on slot 2 at a height of 0.24.
    const float stacked = k > last ? kStackStep * static_cast<float>(k - last) : 0.0f;
    item.SetLocalPosition(glm::vec3(0, stacked, 0));
    item.SetLocalRotation(glm::quat(1, 0, 0, 0));
    item.SetLocalScale(glm::vec3(1));
    laidOut_.push_back(good);
    ++TotalItemScane;
  }
  co_await engine::WaitEndOfFrame{};
  laying_ = false;
  if (!customer || service != service_) co_return;
  if (BOOL) BOOL->IsBusyWithItems = true;

  // Nothing to scan: a sale of nothing. It leaves and nothing is booked.
  if (laidOut_.empty()) {
    engine::Log("Customer " + customer->gameObject().name() + " has no goods to pay for.");
    removeClient(customer.get());
  }
}

bool CashRegister::Contains(const std::vector<engine::Ref<ItemInfo>>& list,
                            const ItemInfo* item) const {
  return std::find_if(list.begin(), list.end(), [item](const engine::Ref<ItemInfo>& entry) {
           return entry.get() == item;
         }) != list.end();
}

bool CashRegister::OnSlot(const engine::Transform* item) const {
  // Only the direct parent counts. An item without a parent is turned away first, since it would
  // otherwise match a slot that reads as null.
  const engine::Transform* parent = item ? item->parent() : nullptr;
  return parent && std::find_if(Slots.begin(), Slots.end(), [parent](const auto& slot) {
                     return slot.get() == parent;
                   }) != Slots.end();
}

bool CashRegister::CanScan(const ItemInfo* Item) const {
  if (!Item || !IsBussy || laying_ || !Served()) return false;
  // A good stays parented to its slot while it glides, so OnSlot alone would let it be scanned
  // twice; sent_ rules that out.
  return Contains(laidOut_, Item) && !Contains(sent_, Item) && OnSlot(&Item->transform());
}

void CashRegister::MoveItemToScan(ItemInfo* Item) {
  if (!CanScan(Item)) {
    engine::Log("Not a good of this customer waiting on the counter; nothing scanned.");
    return;
  }
  // Recorded before the sequence starts, so a second scan during the glide is refused.
  sent_.emplace_back(Item);
  StartSequence(MoveItem(Item, service_));
}

engine::Sequence CashRegister::MoveItem(engine::Ref<ItemInfo> item, int service) {
  std::vector<engine::Transform*> ends;
  for (const auto& end : EndSlots) {
    if (end) ends.push_back(end.get());
  }
  // With no live end slot the target is empty, and Slide leaves the good where it lies.
  engine::Ref<engine::Transform> target =
      ends.empty() ? nullptr : ends[engine::Random::Range(0, static_cast<int>(ends.size()))];

  // Past the scanner; it stays on its slot until it arrives.
  if (item) co_await Slide(&item->transform(), target, kEndReach, service);
  // Read afresh after the glide, during which the good, the customer or the service may have
  // ended.
  NPC* customer = Served();
  if (!item || service != service_ || !customer) co_return;

  // A receipt row.
  if (ContainerItems && ContainerItems->childCount() > 0) {
    engine::GameObject& row = ContainerItems->GetChild(0)->gameObject();
    engine::GameObject* copy = world().Instantiate(row, ContainerItems.get());
    copy->transform().SetLocalScale(glm::vec3(1));
    copy->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    copy->transform().SetLocalPosition(glm::vec3(0));
    if (copy->transform().childCount() > 1) {
      if (auto* name = copy->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()) {
        name->text = item->ItemName;
      }
      if (auto* price = copy->transform().GetChild(1)->gameObject().GetComponent<engine::Text>()) {
        price->text = ShopBackend::FloatText(item->Priceitem) + "$";
      }
    }
    copy->SetActive(true);
  }

  // Leaving the slot makes OnSlot false, so DropService will not destroy this good a second time.
  item->transform().SetParent(nullptr, true);
  // Each price is rounded to cents by itself before adding: 0.1 and 0.2 become 10 + 20 = 30 cents.
  totalCents_ += money::ToCents(item->Priceitem);
  customer->PriceTotal = money::FromCents(totalCents_);
  if (PriceTotal) PriceTotal->text = ShopBackend::FloatText(customer->PriceTotal) + "$";
  // This entry marks the good as through in the check below. It stays in the list after the good
  // is destroyed, so SoldGoods still counts it.
  CashItems.emplace_back(&item->transform());
  item->gameObject().SetActive(false);
  destryelement(&item->transform());

  co_await engine::WaitSeconds(0.1f);
  // Two goods scanned close together can both get here with everything through; the flag lets only
  // the first ask for payment.
  if (service != service_ || askedForPayment_) co_return;
  // Every good laid out is through (a good lost meanwhile counts as through,
  // uncharged); then the customer pays.
  for (const auto& good : laidOut_) {
    if (!good) continue;
    // One good still on its way is enough to stop here; its own MoveItem repeats the check when it
    // arrives.
    if (std::find(CashItems.begin(), CashItems.end(), &good->transform()) == CashItems.end()) {
      co_return;
    }
  }
  if (NPC* payer = Served()) AskForPayment(*payer);
}

void CashRegister::AskForPayment(NPC& customer) {
  askedForPayment_ = true;
  // Any mode other than Cash shows the bank card.
  engine::Transform* shown =
      customer.Mode == ModePayement::Cash ? customer.CashHandy.get() : customer.Bankcard.get();
  if (shown) shown->gameObject().SetActive(true);
  Play(customer.Anim.get(), "HoldCard");
  if (BOOL) BOOL->IsCheckingMethode = true;
}

void CashRegister::CLearMacina() {
  if (ContainerItems) {
    // Counts down so that removing a row cannot shift those still to be visited, and stops at 1 to
    // keep the template.
    for (int i = ContainerItems->childCount() - 1; i >= 1; --i) {
      world().Destroy(&ContainerItems->GetChild(i)->gameObject());
    }
  }
  if (PriceTotal) PriceTotal->text = "0$";
}

bool CashRegister::removeClient(NPC* customer) {
  // Null is refused separately, because it would equal Served() when nobody is being served.
  if (!customer || customer != Served()) {
    engine::LogWarning("removeClient: that customer is not the one being served.");
    return false;
  }
  customer->FinishShopping = true;
  customer->IsGoAway = true;
  Play(customer->Anim.get(), "Movement");
  for (auto* prop : {customer->Bankcard.get(), customer->CashHandy.get()}) {
    if (prop) prop->gameObject().SetActive(false);
  }
  TotalItemScane = 0;
  // Held at zero in case the public count and the queue disagree.
  TotalClients = std::max(0, TotalClients - 1);
  CLearMacina();
  // SoldGoods reads this list, so the payment has to read it before calling removeClient.
  CashItems.clear();
  const engine::Transform* served = &customer->transform();
  std::erase_if(Clients, [served](const engine::Ref<engine::Transform>& c) {
    return !c || c.get() == served;
  });
  EndService();
  return true;
}

// The counter is free again; a sequence of the ended service sees the count move and stops.
void CashRegister::EndService() {
  // An empty UsingCharacter lets ManagerLogic choose the next customer.
  UsingCharacter = nullptr;
  IsBussy = false;
  ++service_;
  laidOut_.clear();
  sent_.clear();
  totalCents_ = 0;
  askedForPayment_ = false;
  laying_ = false;
}

void CashRegister::DropService() {
  engine::LogWarning("The customer at the counter is gone; its service ends unpaid.");
  // Its goods on the counter go with it.
  for (const auto& good : laidOut_) {
    // Scanned goods have left their slots and already await their delayed destruction; those still
    // lying or gliding are destroyed here.
    if (good && OnSlot(&good->transform())) world().Destroy(&good->gameObject());
  }
  TotalItemScane = 0;
  TotalClients = std::max(0, TotalClients - 1);
  CLearMacina();
  CashItems.clear();
  // The lost customer reads as none by now, so this removes it from the queue as well.
  std::erase_if(Clients, [](const engine::Ref<engine::Transform>& c) { return !c; });
  EndService();
  // Takes back what AskForPayment may have set, since no payment will follow.
  if (BOOL) BOOL->IsCheckingMethode = false;
}

void CashRegister::destryelement(engine::Transform* element) {
  // MoveItem hides the good first, so the delay is not seen.
  if (element) world().Destroy(&element->gameObject(), kDestroyDelay);
}
