#include "game/customers/NPC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <glm/geometric.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/SceneNames.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/customers/CardID.h"
#include "game/customers/CashPositionIndex.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/RandomAudioPlayer.h"
#include "game/customers/ShoppingNPC.h"
#include "game/customers/SideCashier.h"
#include "game/guidance/MeshOutlines.h"
#include "game/management/ComputerController.h"
#include "game/management/ShelfPrices.h"
#include "game/player/BooleanManager.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::AnimationModeStart;
using ShoppingScripts::Enum::ModePayement;

namespace {

constexpr float kWaypointReach = 0.5f;
constexpr float kUnitReach = 0.2f;
constexpr float kSpotReach = 0.2f;
// Moving less than this counts as standing still (an agent pressed by its
// neighbours jitters on the spot).
constexpr float kStillRadius = 0.1f;
// A blocked agent keeps its path; standing this long it has arrived too.
constexpr float kBlockedSeconds = 3.0f;
// A destination the agent refused is asked for again after this long.
constexpr float kDestinationRetry = 1.0f;
// A reach more than this above or below the body's middle is a high or low one.
constexpr float kPickBand = 0.1f;
// All but the last reach are cut short by this much.
constexpr float kReachShortening = 3.7f;

float FlatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Depth first in child order, hidden objects included.
engine::Transform* FindDescendant(engine::Transform& root, std::string_view name) {
  for (engine::Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child;
    if (engine::Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

bool HasGoods(const Racks& rack) {
  for (const auto& slot : rack.SlotsMenu) {
    if (slot && slot->childCount() > 0) return true;
  }
  return false;
}

// Some row among the unit's active descendants holds a good.
bool UnitHasGoods(const ShoppingShelf& unit) {
  for (const Racks* rack : unit.gameObject().GetComponentsInChildren<Racks>()) {
    if (HasGoods(*rack)) return true;
  }
  return false;
}

}  // namespace

// ---- start-up ----

void NPC::Start() {
  // The hub and the player (with the flags) may still be hidden at the start.
  Controller = world().FindObjectOfType<ShoppingController>(true);
  CashRegister = world().FindObjectOfType<::CashRegister>(true);
  BOOL = world().FindObjectOfType<BooleanManager>(true);
  Agent = GetComponent<engine::NavMeshAgent>();
  Cold = GetComponent<engine::CapsuleCollider>();
  Anim = GetComponent<engine::Animator>();
  if (!Agent) engine::LogWarning("Customer " + gameObject().name() + " has no navigation agent.");
  if (!Controller) engine::LogWarning("Customer " + gameObject().name() + " finds no store hub.");

  if (Agent) Agent->speed = engine::Random::Range(1.0f, 2.5f);
  TimeFixed = WaitingTime = engine::Random::Range(1.0f, 5.0f);
  if (engine::Random::Range(0, 3) == 2) {
    Mode = ModePayement::Cash;
    WaitingTime = 0.1f;  // cash customers barely stop at the window
  } else {
    Mode = ModePayement::MasterCard;
  }

  if (StartPosition) {
    if (Agent && Agent->isActiveAndEnabled()) {
      Agent->Warp(StartPosition->position());
    } else {
      transform().SetPosition(StartPosition->position());
    }
  }
  lastPosition_ = transform().position();
  NoteProgress();
  FindProps();
}

void NPC::FindProps() {
  struct Prop {
    engine::Ref<engine::Transform>& field;
    const char* name;
  };
  namespace names = ShoppingScripts::SceneNames;
  const Prop props[] = {{ShoppingBasket, names::kShoppingBasket},
                        {Bankcard, names::kBankcard},
                        {CashHandy, names::kCashHandy},
                        {Paperbag, names::kPaperBag}};
  for (const Prop& p : props) {
    p.field = FindDescendant(transform(), p.name);
    if (!p.field) {
      engine::LogWarning("Customer " + gameObject().name() + " has no \"" + p.name + "\".");
    }
  }
  // The player aims at card and cash to take the payment.
  for (engine::Transform* prop : {CashHandy.get(), Bankcard.get()}) {
    if (prop && !prop->gameObject().GetComponent<CardID>()) {
      prop->gameObject().AddComponent<CardID>();
    }
  }
}

// ---- every physics step ----

void NPC::FixedUpdate() {
  if (removed_) return;
  const glm::vec3 at = transform().position();
  if (FlatDistance(at, lastPosition_) > kStillRadius) {
    lastPosition_ = at;
    stillSeconds_ = 0;
    NoteProgress();
  } else {
    stillSeconds_ += world().time().deltaTime;
  }

  if (!LastStep && !FinishShopping) MoveTarget();
  if (removed_ || !FinishShopping) return;

  // Served: out with the bag.
  if (Paperbag) {
    Paperbag->gameObject().SetActive(true);
    if (auto* mesh = Paperbag->gameObject().GetComponent<engine::MeshRenderer>()) {
      mesh->SetEnabled(true);
    }
  }
  if (ShoppingBasket) ShoppingBasket->gameObject().SetActive(false);
  EnableAgent(true);
  RunAnimation(Walk::Walk);
  if (Anim && Anim->layerCount() > 1) Anim->SetLayerWeight(1, 1);
  if (!leaveLogged_) {
    // Once per customer: every step would flood the log of a long day.
    engine::Log("Go out store");
    leaveLogged_ = true;
  }
  LeaveThroughExit();
}

void NPC::MoveTarget() {
  // To the waypoint.
  if (!IsGoAway && !Arrived && Target && !Reached(Target->position(), kWaypointReach)) {
    RunAnimation(Walk::Walk);
    WalkTo(Target->position());
    return;
  }
  if (!Arrived) {
    Arrived = true;
    NoteProgress();
  }

  // Idle at the window.
  if (WaitingTime > 0) {
    RunAnimation(Walk::Idle);
    EnableAgent(false);
    if (LookAtWindow) FaceAlong(LookAtWindow->position() - transform().position());
    WaitingTime -= world().time().deltaTime / std::max(TimeFixed, 1e-3f);
    return;
  }

  EnableAgent(true);

  if (StoreClosed()) {
    if (!IsGoAway) {
      ReleaseUnit();
      Notify("COMBACK LATER SHOP IS CLOSED!");
      IsGoAway = true;
      NoteProgress();
    }
    LeaveThroughExit();
    return;
  }

  if (SelectedShelf) {
    if (!StoreEmpty()) {
      emptyWait_ = 0;
      if (IsHoldWaiting) return;
      if (!holdsUnit_) {
        // Let go when the store closed; taken by another since, it is lost.
        if (SelectedShelf->IsOnUse) {
          SelectedShelf = nullptr;
          LeaveThroughExit();
          return;
        }
        HoldUnit(SelectedShelf.get());
      }
      RunAnimation(Walk::Walk);
      engine::Transform* spot = SelectedShelf->PointTarget.get();
      const glm::vec3 point = spot ? spot->position() : SelectedShelf->transform().position();
      WalkTo(point);
      if (Reached(point, kUnitReach)) {
        RunAnimation(Walk::Idle);
        IsHoldWaiting = true;
        NoteProgress();
        StartSequence(LoadingAction());
      }
      return;
    }
    // Emptied while it walks or shops: it says so and waits at the unit,
    // which it keeps, until goods come back or it reaches the exit. One that
    // has not begun shopping gives up after a while rather than stand there
    // for ever (one that has, pays for what it has once the racks are bare).
    RunAnimation(Walk::Walk);
    if (!IsGoAway) {
      Notify("COMBACK LATER SHOP IS EMPTY!");
      IsGoAway = true;
      NoteProgress();
    }
    if (!IsHoldWaiting) {
      emptyWait_ += world().time().deltaTime;
      if (emptyWait_ > kEmptyStorePatience) {
        ReleaseUnit();
        SelectedShelf = nullptr;
        NoteProgress();
        LeaveThroughExit();
        return;
      }
    }
    if (NearExit() && !FixedEmpty) {
      FixedEmpty = true;
      Remove();
    }
    return;
  }

  if (IsGoAway) {
    LeaveThroughExit();
    return;
  }
  if (StoreEmpty()) {
    Notify("COMBACK LATER SHOP IS EMPTY!");
    IsGoAway = true;
    NoteProgress();
    LeaveThroughExit();
    return;
  }
  if (ShoppingShelf* unit = ChooseUnit()) {
    SelectedShelf = unit;
    HoldUnit(unit);
    NoteProgress();
    return;
  }
  // Also with no unit at all: waiting here would hold a place of the ten
  // for ever.
  engine::Log("No available racks with items in any shelf.");
  IsGoAway = true;
  NoteProgress();
  LeaveThroughExit();
}

ShoppingShelf* NPC::ChooseUnit() const {
  for (ShoppingShelf* unit : world().FindObjectsOfType<ShoppingShelf>()) {
    if (!unit->IsOnUse && UnitHasGoods(*unit)) return unit;
  }
  return nullptr;
}

// ---- the shopping at the unit ----

engine::Sequence NPC::LoadingAction() {
  EnableAgent(false);
  co_await engine::WaitEndOfFrame{};

  // Handles, not pointers: the player may take the unit away meanwhile.
  engine::Ref<ShoppingShelf> unit = SelectedShelf;
  std::vector<engine::Ref<Racks>> activeShelfs;
  int total = 0;
  if (unit) {
    for (const auto& rack : unit->Shelfs) {
      if (rack && rack->TotalItems > 0) {
        activeShelfs.push_back(rack);
        total += rack->TotalItems;
      }
    }
  }

  if (total < 1) {
    co_await engine::WaitEndOfFrame{};
  } else {
    int neededItems = engine::Random::Range(1, total);
    if (neededItems > kMostGoods) neededItems = engine::Random::Range(1, kMostGoods);
    const std::string kind = unit ? Lower(unit->gameObject().name()) : std::string();
    const bool freezer = kind.find("freezer") != std::string::npos;
    const bool shelfOrFridge =
        kind.find("shelf") != std::string::npos || kind.find("fridge") != std::string::npos;

    for (int i = 0; i < neededItems;) {
      // A rack and a slot that hold a good now. The counts may be wrong, so
      // the slots decide; with none left the customer goes to pay for what
      // it has.
      const std::vector<Racks*> stocked = RacksWithGoods(activeShelfs);
      if (stocked.empty()) break;
      engine::Ref<Racks> shelfedInfo =
          stocked[engine::Random::Range(0, static_cast<int>(stocked.size()))];
      co_await engine::WaitFrame{};
      if (removed_) co_return;
      if (!shelfedInfo) continue;
      std::vector<engine::Transform*> slots;
      for (const auto& slot : shelfedInfo->SlotsMenu) {
        if (slot && slot->childCount() > 0) slots.push_back(slot.get());
      }
      if (slots.empty()) continue;  // emptied meanwhile: choose again
      engine::Ref<engine::Transform> targetItem =
          slots[engine::Random::Range(0, static_cast<int>(slots.size()))];
      co_await engine::WaitFrame{};
      if (removed_) co_return;
      if (!shelfedInfo) continue;
      if (!WillTake(*shelfedInfo, targetItem.get())) {
        ++i;  // too dear: on to the next good it wants
        continue;
      }

      ShoppingShelf* rackUnit = shelfedInfo->ShelfData ? shelfedInfo->ShelfData.get() : unit.get();
      if (rackUnit && rackUnit->PointTarget) {
        transform().SetRotation(rackUnit->PointTarget->rotation());
      }
      std::vector<engine::Ref<engine::Transform>> childSlots;
      if (ShoppingBasket) {
        for (engine::Transform* child : ShoppingBasket->children()) childSlots.emplace_back(child);
      }

      const char* reach = nullptr;
      if (freezer) {
        reach = "LowPick";
      } else if (shelfOrFridge && targetItem) {
        const float middle = Cold ? Cold->bounds().center.y : transform().position().y + 0.9f;
        const float height = targetItem->position().y;
        reach = height > middle + kPickBand   ? "HighPick"
                : height < middle - kPickBand ? "LowPick"
                                              : "MiddlePick";
      } else {
        // Not a kind of unit a customer takes from.
        co_await engine::WaitFrame{};
        if (removed_) co_return;
        ++i;
        continue;
      }

      ShopBackend::StartAnimation(Anim.get(), reach, 1, ShopBackend::AnimationMode::normal);
      float animationDuration4 = Anim ? Anim->GetCurrentAnimatorStateInfo(0).length : 0;
      if (neededItems >= 2 && i != neededItems - 1) animationDuration4 -= kReachShortening;
      co_await engine::WaitSeconds(1);
      if (removed_) co_return;

      // Another customer may have taken it in the meantime.
      if (!targetItem || targetItem->childCount() == 0) continue;
      if (Paperbag) {
        Paperbag->gameObject().SetActive(true);
        if (auto* mesh = Paperbag->gameObject().GetComponent<engine::MeshRenderer>()) {
          mesh->SetEnabled(false);
        }
      }
      engine::Ref<engine::Transform> item4 = targetItem->GetChild(0);
      item4->SetParent(Paperbag ? Paperbag.get() : &transform(), false);
      item4->SetLocalPosition(glm::vec3(0));
      item4->SetLocalRotation(glm::quat(1, 0, 0, 0));
      if (ItemInfo* info = item4->gameObject().GetComponent<ItemInfo>()) Items.emplace_back(info);
      // The unit is in the customer's hands from now on: a relaunch before
      // the reach ends must not find it on the rack again.
      if (shelfedInfo) shelfedInfo->SaveShelfData();
      NoteProgress();

      const bool high = std::string_view(reach) == "HighPick";
      co_await engine::WaitSeconds(high ? 1.2f : animationDuration4 * 0.5f);
      if (removed_) co_return;

      // Into the basket: through every empty slot in turn, so it rests in
      // the last one that was empty.
      for (const auto& slot : childSlots) {
        if (!slot || !item4 || slot->childCount() > 0) continue;
        item4->SetParent(slot.get(), false);
        item4->SetLocalPosition(glm::vec3(0));
        item4->SetLocalRotation(glm::quat(1, 0, 0, 0));
        item4->SetLocalScale(glm::vec3(1));
      }
      co_await engine::WaitSeconds(animationDuration4 * 0.5f);
      if (removed_) co_return;

      if (targetItem && shelfedInfo) {
        shelfedInfo->TakeItem(targetItem.get());
        if (!freezer) shelfedInfo->UpdateShelfDatabyBOT();
      }
      co_await engine::WaitFrame{};
      if (removed_) co_return;
      ++i;
    }
  }

  co_await engine::WaitEndOfFrame{};
  if (removed_) co_return;
  ScheduleCheckoutHint();
  StartSequence(GoToPose());
}

bool NPC::WillTake(const Racks& rack, const engine::Transform* slot) {
  if (!slot || slot->childCount() == 0) return true;
  const auto* info = slot->GetChild(0)->gameObject().GetComponent<ItemInfo>();
  const ShoppingController* hub = rack.Controller.get();
  if (!info || !hub) return true;
  const std::optional<float> catalog =
      ShelfPrices::CatalogPrice(hub->ComputerController.get(), info->ItemName);
  const float chance = catalog ? ShelfPrices::TakeChance(info->Priceitem, *catalog) : 1;
  // No draw at the catalog price, so such a day replays as before.
  return chance >= 1 || engine::Random::Value() < chance;
}

std::vector<Racks*> NPC::RacksWithGoods(const std::vector<engine::Ref<Racks>>& racks) {
  std::vector<Racks*> stocked;
  for (const auto& rack : racks) {
    if (rack && rack->TotalItems > 0 && HasGoods(*rack)) stocked.push_back(rack.get());
  }
  return stocked;
}

void NPC::ScheduleCheckoutHint() {
  if (ShopBackend::GetValueFromInt("cashieroutline") != 0) return;
  if (MeshOutlines* outlines = MeshOutlines::_instance()) {
    outlines->SetCashierOutline();
    // On the outline manager: this customer may be gone in 8 s.
    outlines->Invoke("turnoffcashieroutline", 8);
  } else {
    engine::LogWarning("No MeshOutlines in the scene; the checkout hint is skipped.");
  }
  ShopBackend::SaveData("cashieroutline", "1", ShoppingScripts::Enum::DataType::IntV);
  ShopBackend::SaveData("TutorialCompleted", "1", ShoppingScripts::Enum::DataType::IntV);
}

// ---- to a checkout ----

engine::Sequence NPC::GoToPose() {
  LastStep = true;
  ReleaseUnit();
  if (ManagerNPC) ++ManagerNPC->RandomTotalBuyers;
  EnableAgent(true);
  NoteProgress();

  engine::Transform* zone = PayingZone.get();
  ::CashRegister* counter = CashRegister.get();
  const std::vector<SideCashier*> employees = world().FindObjectsOfType<SideCashier>();
  SideCashier* employee = nullptr;
  if (!employees.empty()) {
    SideCashier* side = employees[engine::Random::Range(0, static_cast<int>(employees.size()))];
    const int r = counter ? counter->TotalClients : 0;
    const int s = side->TotalClients;
    if (!counter || r > s + 1) {
      employee = side;
    } else if (r > s) {
      employee = nullptr;
    } else if (engine::Random::Range(0, 10) >= 3) {
      employee = side;
    }
  }
  if (employee) {
    zone = employee->ArrivePoint.get();
    employee->Clients.emplace_back(&transform());
    ++employee->TotalClients;
  } else if (counter) {
    counter->Clients.emplace_back(&transform());
    ++counter->TotalClients;
  } else {
    engine::LogWarning("Customer " + gameObject().name() +
                       " finds no checkout; it leaves with its goods.");
    FinishShopping = IsGoAway = true;
    co_return;
  }
  if (!zone) {
    engine::LogWarning("The checkout has no queue anchor; customer " + gameObject().name() +
                       " queues where it stands.");
    zone = &transform();
  }
  zone_ = zone;

  CashPositionIndex* cashPositionIndex = zone->gameObject().GetComponent<CashPositionIndex>();
  if (!cashPositionIndex) cashPositionIndex = zone->gameObject().AddComponent<CashPositionIndex>();
  engine::Ref<CashPositionIndex> queue = cashPositionIndex;
  bool isArrived = false;
  while (true) {
    if (!queue || !zone_) co_return;
    if (queue->IndexOf(&gameObject()) < 0) queue->ListNPC.emplace_back(&gameObject());
    const int k = queue->IndexOf(&gameObject());
    glm::vec3 spot = zone_->position();
    if (k >= 1) spot -= kQueueSpacing * static_cast<float>(k) * zone_->forward();
    if (zone_.get() == &transform() || Reached(spot, kSpotReach)) isArrived = true;
    RunAnimation(Walk::Walk);
    WalkTo(spot);
    co_await engine::WaitFrame{};
    if (removed_) co_return;
    if (isArrived) break;
  }
  EnableAgent(false);
  RunAnimation(Walk::Idle);
  if (zone_) transform().SetRotation(zone_->rotation());
  NoteProgress();
  StartSequence(ControllerShopSystem());
}

engine::Sequence NPC::ControllerShopSystem() {
  IsArrivedCashier = true;
  co_await engine::WaitEndOfFrame{};
}

// ---- helpers ----

void NPC::RunAnimation(AnimationModeStart mode) {
  switch (mode) {
    case AnimationModeStart::Walk: {
      const float speed = Agent ? glm::length(Agent->velocity()) : 0;
      ShopBackend::StartAnimation(Anim.get(), "Speed", speed, ShopBackend::AnimationMode::setfloat);
      break;
    }
    case AnimationModeStart::Idle:
      ShopBackend::StartAnimation(Anim.get(), "Speed", 0, ShopBackend::AnimationMode::setfloat);
      break;
    default: engine::Log("no aniation"); break;
  }
}

bool NPC::StoreClosed() {
  if (!BOOL) BOOL = world().FindObjectOfType<BooleanManager>(true);
  if (BOOL) return BOOL->IsClosed;
  // Without the store's flags there is no open door to go through.
  if (!flagsWarned_)
    engine::LogWarning("Customer finds no store flags; the store counts as closed.");
  flagsWarned_ = true;
  return true;
}

bool NPC::StoreEmpty() const { return !Controller || Controller->IsEmptyShop; }

void NPC::WalkTo(const glm::vec3& point) {
  if (hasDestination_ && glm::length(point - destination_) <= 0.01f) return;
  if (!Agent || !Agent->isActiveAndEnabled()) return;
  const double now = world().time().time;
  if (!hasDestination_ && now < retryAt_ && glm::length(point - refused_) <= 0.01f) return;
  if (!Agent->SetDestination(point)) {
    // Not on the mesh yet, or no walkable place near the point: ask again later.
    hasDestination_ = false;
    refused_ = point;
    retryAt_ = now + kDestinationRetry;
    return;
  }
  destination_ = point;
  hasDestination_ = true;
  stillSeconds_ = 0;
  lastPosition_ = transform().position();
}

bool NPC::Reached(const glm::vec3& point, float within) const {
  if (FlatDistance(transform().position(), point) < within) return true;
  // Where the mesh ends short of the point, the agent stops for good.
  if (!hasDestination_ || glm::length(point - destination_) > 0.01f) return false;
  if (!Agent || !Agent->isActiveAndEnabled() || !Agent->isOnNavMesh()) return false;
  if (stillSeconds_ < kStoodStillSeconds) return false;
  return !Agent->hasPath() || stillSeconds_ >= kBlockedSeconds;
}

bool NPC::NearExit() const { return EndPosition && Reached(EndPosition->position(), kExitReach); }

void NPC::LeaveThroughExit() {
  RunAnimation(Walk::Walk);
  if (!EndPosition) {
    // Nowhere to go: leave the scene where it stands.
    engine::LogWarning("Customer " + gameObject().name() + " has no exit point.");
    Remove();
    return;
  }
  WalkTo(EndPosition->position());
  if (NearExit()) Remove();
}

void NPC::Remove() {
  if (removed_) return;
  removed_ = true;
  ReleaseUnit();
  if (ManagerNPC) --ManagerNPC->TotalItems;
  world().Destroy(&gameObject());
}

void NPC::OnDestroy() {
  // Destroyed by something else: the spawner must still count it out.
  if (removed_) return;
  removed_ = true;
  ReleaseUnit();
  if (ManagerNPC) --ManagerNPC->TotalItems;
}

void NPC::HoldUnit(ShoppingShelf* unit) {
  if (!unit) return;
  unit->IsOnUse = true;
  holdsUnit_ = true;
}

void NPC::ReleaseUnit() {
  if (!holdsUnit_) return;
  holdsUnit_ = false;
  if (SelectedShelf) SelectedShelf->IsOnUse = false;
}

void NPC::EnableAgent(bool enabled) {
  if (!Agent || Agent->enabled() == enabled) return;
  Agent->SetEnabled(enabled);
  // A re-enabled agent has forgotten its path.
  hasDestination_ = false;
}

void NPC::FaceAlong(glm::vec3 direction) {
  direction.y = 0;
  // Standing on the point itself there is no direction to face.
  if (glm::length(direction) < 1e-4f || !std::isfinite(glm::length(direction))) return;
  const glm::quat facing = engine::LookRotation(glm::normalize(direction));
  // Waiting at the window it faces the same way every step; marking the
  // unchanged pose would only have physics look at the body again.
  engine::Transform& body = transform();
  const glm::quat stored = glm::normalize(facing);
  if (!body.parent() && std::memcmp(&stored, &body.localRotation(), sizeof stored) == 0) return;
  body.SetRotation(facing);
}

void NPC::Notify(const char* text) {
  if (Controller) Controller->SpawnNotification({text});
}

void NPC::NoteProgress() { progressTime_ = world().time().time; }

void NPC::OnTriggerEnter(engine::Collider& other) {
  if (FinishShopping || other.gameObject().name() != "Basket Pick") return;
  if (RandomAudioPlayer* voices = RandomAudioPlayer::Instance()) {
    voices->PlayVoiceClip(gameObject());
  } else {
    engine::LogWarning("No RandomAudioPlayer in the scene; the greeting is skipped.");
  }
  if (ShoppingBasket && !ShoppingBasket->gameObject().activeSelf()) {
    ShoppingBasket->gameObject().SetActive(true);
  }
}
