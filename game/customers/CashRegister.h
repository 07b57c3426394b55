#pragma once
// The checkout counter. While the player stands at it, it takes the first
// customer of its queue, slides it to the service position and lays its
// goods out on the counter slots; each good the player scans glides past
// the scanner onto the receipt and into the running total; after the last
// one the customer holds out card or cash, and the payment (on the player)
// ends the service with removeClient.
//
// A service belongs to one customer: only its goods lying on a counter slot
// and not scanned yet can be scanned, payment is asked once all of them are
// through, and only that customer can be sent away.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/customers/CheckoutMoney.h"

class BooleanManager;
class ItemInfo;
class NPC;
class PlayerCharacter;

class CashRegister : public engine::Behaviour<CashRegister> {
 public:
  static constexpr float kDestroyDelay = 4.0f;  // a scanned good lingers hidden

  engine::Ref<BooleanManager> BOOL;
  bool IsLocked = false;  // the player stands at the counter
  engine::Ref<engine::Transform> FlyOut;
  glm::vec3 Offset{0};  // the player stands at FlyOut minus this
  engine::Ref<PlayerCharacter> CharacterManager;
  engine::Ref<engine::Transform> FacePosition;           // where the customer stands
  std::vector<engine::Ref<engine::Transform>> Slots;     // counter places for the goods
  std::vector<engine::Ref<engine::Transform>> EndSlots;  // past the scanner
  engine::Ref<engine::Transform> ContainerItems;         // receipt rows; first: template
  engine::Ref<engine::Text> PriceTotal;                  // the running total
  engine::Ref<engine::Transform> BankInput;              // the card terminal
  engine::Ref<engine::Transform> CameraReference;        // the view while typing

  std::vector<engine::Ref<engine::Transform>> Clients;  // the queue, in arrival order
  int TotalClients = 0;  // customers sent to the counter and not yet served
  engine::Ref<engine::Transform> UsingCharacter;          // the customer being served
  bool IsBussy = false;                                   // a service is under way
  int TotalItemScane = 0;                                 // goods laid out for this customer
  std::vector<engine::Ref<engine::Transform>> CashItems;  // goods scanned for it

  // The first counter created.
  static CashRegister* instance();

  void Awake() override;
  void Start() override;
  void Update() override;

  // Takes the next customer and starts its service once it stands in line.
  void ManagerLogic();
  engine::Sequence StartManagementClient(engine::Ref<NPC> customer);

  // Whether `Item` may be scanned now: a good of the customer being served,
  // lying on a counter slot, not sent to the scanner yet.
  bool CanScan(const ItemInfo* Item) const;
  // Sends one good past the scanner; refused (logged) unless CanScan.
  void MoveItemToScan(ItemInfo* Item);
  // Empties the receipt and shows "0$".
  void CLearMacina();
  // Ends the service of `customer`: it leaves, the display is cleared and
  // the next customer can come. False, and nothing changes, when `customer`
  // is not the one being served.
  bool removeClient(NPC* customer);
  void destryelement(engine::Transform* element);

  // ---- read by the payment ----
  NPC* Served() const;
  // The customer has shown card or cash: every good laid out is scanned.
  bool AwaitsPayment() const { return askedForPayment_; }
  // Goods scanned in this service.
  int SoldGoods() const { return static_cast<int>(CashItems.size()); }

 private:
  void FindPartners();
  engine::Sequence MoveItem(engine::Ref<ItemInfo> item, int service);
  void EndService();
  // Eases `what` a share of the way to `to` each frame until within `reach`; ends
  // early when it is gone or another service has begun.
  engine::Sequence Slide(engine::Ref<engine::Transform> what, engine::Ref<engine::Transform> to,
                         float reach, int service);
  void AskForPayment(NPC& customer);
  // A customer whose service cannot go on (gone, or nothing to sell).
  void DropService();
  bool OnSlot(const engine::Transform* item) const;
  bool Contains(const std::vector<engine::Ref<ItemInfo>>& list, const ItemInfo* item) const;

  std::vector<engine::Ref<ItemInfo>> laidOut_;  // this service's goods on the counter
  std::vector<engine::Ref<ItemInfo>> sent_;     // of those, sent to the scanner
  ShoppingScripts::Helper::Cents totalCents_ = 0;
  int service_ = 0;  // numbers the services, so a late scan never reaches the next
  bool askedForPayment_ = false;
  bool laying_ = false;  // the goods are being laid out
};
