#pragma once
// A customer. It walks from the street to its waypoint, idles facing the
// shop, and then either turns back (the store is closed or has nothing to
// sell) or chooses a free shelf unit with goods, walks to it, takes one to
// six goods into its basket and queues at a checkout: the player's counter
// or an employee cashier. Once served it leaves with its bag and is removed
// near its exit point.
//
// It walks on a navigation agent. A destination counts as reached on the
// floor plane (the agent stands on the mesh, the point may not), or once the
// agent's path has ended and it has stood still for a second: a spot the
// mesh cannot reach (behind a shelf, inside a wall) must not hold the
// customer, its checkout and with it the whole store for ever.

#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/customers/CustomerEnums.h"

namespace engine {
class Animator;
class CapsuleCollider;
class NavMeshAgent;
}  // namespace engine

class BooleanManager;
class CashPositionIndex;
class CashRegister;
class ItemInfo;
class Racks;
class ShoppingController;
class ShoppingNPC;
class ShoppingShelf;

class NPC final : public engine::Behaviour<NPC> {
 public:
  // Within this distance of the exit point a leaving customer is removed.
  static constexpr float kExitReach = 3.0f;
  // An agent whose path has ended counts as arrived after standing this long.
  static constexpr float kStoodStillSeconds = 1.0f;
  // Queue spots stand this far apart, behind the anchor.
  static constexpr float kQueueSpacing = 0.5f;
  static constexpr int kMostGoods = 6;
  // How long one on its way to a unit waits in an empty store before it leaves.
  static constexpr float kEmptyStorePatience = 30.0f;

  engine::Ref<engine::NavMeshAgent> Agent;
  engine::Ref<engine::CapsuleCollider> Cold;
  engine::Ref<engine::Animator> Anim;
  engine::Ref<ShoppingNPC> ManagerNPC;
  engine::Ref<ShoppingShelf> SelectedShelf;
  engine::Ref<BooleanManager> BOOL;
  engine::Ref<ShoppingController> Controller;
  engine::Ref<::CashRegister> CashRegister;

  engine::Ref<engine::Transform> Target;         // the waypoint
  engine::Ref<engine::Transform> StartPosition;  // the spawn point
  engine::Ref<engine::Transform> EndPosition;    // the exit point
  engine::Ref<engine::Transform> LookAtWindow;   // faced while idling
  engine::Ref<engine::Transform> PayingZone;     // the counter's queue anchor

  engine::Ref<engine::Transform> ShoppingBasket;
  engine::Ref<engine::Transform> Paperbag;
  engine::Ref<engine::Transform> Bankcard;
  engine::Ref<engine::Transform> CashHandy;

  bool IsGoAway = false;          // turned back, heads for the exit
  bool Arrived = false;           // the waypoint was reached
  bool IsHoldWaiting = false;     // the shopping at the unit has begun
  bool LastStep = false;          // on its way to, or at, a checkout
  bool FixedEmpty = false;        // removed through the empty-store path
  bool IsArrivedCashier = false;  // stands at its place in the queue
  bool FinishShopping = false;    // served: leaves

  float TimeFixed = 0;    // idle scale
  float WaitingTime = 0;  // idle countdown
  float PriceTotal = 0;   // of the goods scanned so far
  ShoppingScripts::Enum::ModePayement Mode = ShoppingScripts::Enum::ModePayement::MasterCard;
  std::vector<engine::Ref<ItemInfo>> Items;  // goods taken, in order

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

  void RunAnimation(ShoppingScripts::Enum::AnimationModeStart mode);
  // One step of walking and choosing, until the customer reaches its unit.
  void MoveTarget();

  // The shopping at the chosen unit; then GoToPose.
  engine::Sequence LoadingAction();
  // To a checkout's queue, and into its spot there.
  engine::Sequence GoToPose();
  engine::Sequence ControllerShopSystem();

  // ---- read by the checkouts, the runner and tests ----
  bool holdsUnit() const { return holdsUnit_; }
  bool removed() const { return removed_; }
  // The checkout queue anchor chosen by GoToPose (none before).
  engine::Transform* queueZone() const { return zone_.get(); }
  // Game time the customer last moved, or last changed what it was doing.
  double lastProgressTime() const { return progressTime_; }

 private:
  using Walk = ShoppingScripts::Enum::AnimationModeStart;

  bool StoreClosed();
  bool StoreEmpty() const;
  // Sets the agent's destination; a new one restarts the stood-still clock.
  void WalkTo(const glm::vec3& point);
  bool Reached(const glm::vec3& point, float within) const;
  // Walks to the exit and is removed near it.
  void LeaveThroughExit();
  bool NearExit() const;
  void Remove();
  void HoldUnit(ShoppingShelf* unit);
  void ReleaseUnit();
  void EnableAgent(bool enabled);
  void FaceAlong(glm::vec3 direction);
  void Notify(const char* text);
  ShoppingShelf* ChooseUnit() const;
  void FindProps();
  void NoteProgress();
  // Whether the customer takes the good in `slot` at its price (seeded).
  static bool WillTake(const Racks& rack, const engine::Transform* slot);
  // Those of `racks` that still exist and have a good in a slot, in order.
  static std::vector<Racks*> RacksWithGoods(const std::vector<engine::Ref<Racks>>& racks);
  void ScheduleCheckoutHint();

  bool holdsUnit_ = false;
  bool removed_ = false;
  bool leaveLogged_ = false;
  bool flagsWarned_ = false;
  glm::vec3 destination_{0};
  bool hasDestination_ = false;
  glm::vec3 refused_{0};  // a destination the agent would not take
  double retryAt_ = 0;
  float stillSeconds_ = 0;
  float emptyWait_ = 0;  // in an empty store, before shopping began
  glm::vec3 lastPosition_{0};
  double progressTime_ = 0;
  engine::Ref<engine::Transform> zone_;
};
