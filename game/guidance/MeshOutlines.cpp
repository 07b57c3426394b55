/*
 * Blinks outlines on five objects to guide a new player. Each outline field is paired with a Blink
 * that holds the handle of its running sequence; StartBlinking and StopBlinking keep the two in
 * step, and the public operations are thin wrappers that choose the pair. The door and both found
 * boxes start after a delay through Invoke, so their switch-offs cancel the pending call as well
 * as the blink. turnoffcashieroutline closes the tutorial and hands over to the ads.
 */
#include "game/guidance/MeshOutlines.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Outline.h"
#include "game/ads/AdsCallerManager.h"
#include "game/ads/RewardEffectManager.h"
#include "game/core/SceneNames.h"
#include "game/core/ShopBackend.h"

namespace names = ShoppingScripts::SceneNames;
using ShoppingScripts::ShopBackend;

namespace {
engine::Ref<MeshOutlines> gInstance;
constexpr float kBlinkRate = 0.5f;
constexpr float kStartDelay = 1.0f;
// These names go to Invoke and CancelInvoke and must equal entries in Methods.
constexpr std::string_view kDoorNow = "DoorOutlineNow";
constexpr std::string_view kSmallBoxNow = "SetSmallBoxOutline";
constexpr std::string_view kBigBoxNow = "SetBigBoxOutline";

engine::Outline* OutlineBelow(engine::World& world, const char* name) {
  engine::GameObject* object = world.Find(name);
  return object ? object->GetComponentInChildren<engine::Outline>() : nullptr;
}
}  // namespace

MeshOutlines* MeshOutlines::_instance() { return gInstance.get(); }

void MeshOutlines::Awake() {
  // A later instance does not take over while the first is alive.
  if (!gInstance) gInstance = this;
}

// ---- starting and stopping ----

MeshOutlines::Blink& MeshOutlines::BlinkOf(const engine::Ref<engine::Outline>& outline) {
  // The result is dereferenced, so the outline passed in must belong to one of the five fields.
  return const_cast<Blink&>(*static_cast<const MeshOutlines*>(this)->BlinkOf(outline));
}

const MeshOutlines::Blink* MeshOutlines::BlinkOf(
    const engine::Ref<engine::Outline>& outline) const {
  // Comparing the address of the field first finds the right blink even while the field is empty.
  if (&outline == &Computer) return &computerBlink_;
  if (&outline == &doorStatus) return &doorBlink_;
  if (&outline == &bigBox) return &bigBoxBlink_;
  if (&outline == &Cashier) return &cashierBlink_;
  if (&outline == &smallbox) return &smallBoxBlink_;
  // A caller may pass its own copy of a reference, which matches no address. It is then matched by
  // the object it points to, and the recursive call with the field itself ends in one of the tests
  // above.
  if (outline) {
    for (auto* field : {&Computer, &doorStatus, &bigBox, &Cashier, &smallbox}) {
      if (field->get() == outline.get()) return BlinkOf(*field);
    }
  }
  return nullptr;
}

bool MeshOutlines::blinking(const engine::Ref<engine::Outline>& outline) const {
  const Blink* blink = BlinkOf(outline);
  return blink && blink->id;
}

void MeshOutlines::StartBlinking(engine::Ref<engine::Outline>& outline, Blink& blink, float rate) {
  if (!outline) {
    blink.id = {};
    return;
  }
  // Without this stop, a second start would leave two sequences toggling the same outline against
  // each other.
  if (blink.id) StopSequence(blink.id);
  blink.id = {};
  blink.id = StartSequence(Blinking(outline, &blink, rate));
}

void MeshOutlines::StopBlinking(engine::Ref<engine::Outline>& outline, Blink& blink) {
  if (blink.id) StopSequence(blink.id);
  blink.id = {};
  // A blink can be stopped in either phase, so the outline is switched off explicitly.
  if (outline) outline->SetEnabled(false);
}

void MeshOutlines::SwitchOn(engine::Ref<engine::Outline>& outline) {
  if (outline) outline->SetEnabled(true);
}

// The outline comes by value: the sequence stays with the object it began on, even if findsmallbox
// or findbigbox points the field at another. The Blink pointer leads to a member of this
// component.
engine::Sequence MeshOutlines::Blinking(engine::Ref<engine::Outline> outline, Blink* blink,
                                        float rate) {
  while (true) {
    engine::Outline* o = outline.get();
    if (!o) {
      // Gone (a box thrown away): the blink ends and its handle with it.
      blink->id = {};
      co_return;
    }
    // At a rate of 0.5 the outline is lit for half a second and dark for half a second, a full
    // cycle of 1 s.
    o->SetEnabled(!o->enabled());
    co_await engine::WaitSeconds(rate);
  }
}

// ---- the operations ----

void MeshOutlines::SetComputerOutline() {
  const int opened = ShopBackend::GetValueFromInt("computeroutline");
  // With other values nothing is started, and a blink already running is left alone.
  if (opened != 0 && opened != 1) return;
  StartComputerBlinking(kBlinkRate);
  // The sequence toggles whatever state it finds, so the outline is switched on here to make the
  // hint visible from the start.
  SwitchOn(Computer);
}

void MeshOutlines::SetDoorOutline() {
  // Cancelling first makes a repeated request restart the wait instead of queueing a second start.
  CancelInvoke(kDoorNow);
  Invoke(kDoorNow, kStartDelay);
}

void MeshOutlines::DoorOutlineNow() {
  StartDoorBlinking(kBlinkRate);
  SwitchOn(doorStatus);
}

void MeshOutlines::SetSmallBoxOutline() {
  Startsmallboxblinking(kBlinkRate);
  SwitchOn(smallbox);
}

void MeshOutlines::SetBigBoxOutline() {
  StartBigBoxBlinking(kBlinkRate);
  SwitchOn(bigBox);
}

void MeshOutlines::SetCashierOutline() {
  StartCashierBlinking(kBlinkRate);
  SwitchOn(Cashier);
}

void MeshOutlines::StartComputerBlinking(float rate) {
  StartBlinking(Computer, computerBlink_, rate);
}
void MeshOutlines::StartDoorBlinking(float rate) { StartBlinking(doorStatus, doorBlink_, rate); }
void MeshOutlines::StartBigBoxBlinking(float rate) { StartBlinking(bigBox, bigBoxBlink_, rate); }
void MeshOutlines::Startsmallboxblinking(float rate) {
  StartBlinking(smallbox, smallBoxBlink_, rate);
}
void MeshOutlines::StartCashierBlinking(float rate) { StartBlinking(Cashier, cashierBlink_, rate); }

void MeshOutlines::findsmallbox() {
  engine::Outline* found = OutlineBelow(world(), names::kSmallBoxTemplate);
  // When no box is found, the earlier outline and any pending start stay as they were.
  if (!found) return;
  smallbox = found;
  // The delayed call is SetSmallBoxOutline itself, which reads the field only when it runs and so
  // uses the box stored above.
  CancelInvoke(kSmallBoxNow);
  Invoke(kSmallBoxNow, kStartDelay);
}

void MeshOutlines::findbigbox() {
  engine::Outline* found = OutlineBelow(world(), names::kBigBoxTemplate);
  if (!found) return;
  bigBox = found;
  // As for the small box, a repeated find restarts the wait.
  CancelInvoke(kBigBoxNow);
  Invoke(kBigBoxNow, kStartDelay);
}

// A stop also cancels a start still pending, so a hint the player has
// already acted on does not light up a moment later.
void MeshOutlines::Turnoffsmallboxoutline() {
  CancelInvoke(kSmallBoxNow);
  StopBlinking(smallbox, smallBoxBlink_);
}

void MeshOutlines::Turnoffbigboxoutline() {
  CancelInvoke(kBigBoxNow);
  StopBlinking(bigBox, bigBoxBlink_);
}

void MeshOutlines::turnoffdooroutline() {
  CancelInvoke(kDoorNow);
  StopBlinking(doorStatus, doorBlink_);
}

void MeshOutlines::TurnOffOutline() {
  StopBlinking(Computer, computerBlink_);
  // The door goes through its own switch-off because it can have a delayed start pending; the
  // computer and cashier blinks start at once. The two box hints are not touched.
  turnoffdooroutline();
  StopBlinking(Cashier, cashierBlink_);
}

// The first customer's checkout hint ends the tutorial: from here on the ad
// countdown runs and the banner shows, as on every later launch.
void MeshOutlines::turnoffcashieroutline() {
  TurnOffOutline();
  // Either manager may be absent; the outline goes out regardless, and the other manager is still
  // served.
  if (RewardEffectManager* rewards = RewardEffectManager::instance()) {
    rewards->adTimer = 6;
    rewards->isStartTimer = true;
  }
  if (AdsCallerManager* ads = AdsCallerManager::Instance()) ads->ShowBanner();
}

std::span<const engine::NamedMethod> MeshOutlines::Methods() const {
// The macro makes the table key from the method's own name, so the two cannot drift apart when a
// method is renamed.
#define AISLE_OUTLINE_OP(name)                                                                     \
  {                                                                                                \
#name, [](engine::Component & c, const engine::Arg&) { static_cast<MeshOutlines&>(c).name(); } \
  }
// The rate may arrive as a float or a whole number: an int 2 gives 2 s a phase, and anything else
// falls back to kBlinkRate, 0.5 s.
#define AISLE_OUTLINE_RATE(name)                                              \
  {                                                                           \
#name, [](engine::Component& c, const engine::Arg& arg) {                   \
     const float* rate = std::get_if<float>(&arg);                             \
     const int* whole = std::get_if<int>(&arg);                                \
     static_cast<MeshOutlines&>(c).name(rate ? *rate : whole ? *whole : kBlinkRate); \
   } \
  }
  static const engine::NamedMethod methods[] = {
      AISLE_OUTLINE_OP(SetComputerOutline),
      AISLE_OUTLINE_OP(SetDoorOutline),
      AISLE_OUTLINE_OP(SetSmallBoxOutline),
      AISLE_OUTLINE_OP(SetBigBoxOutline),
      AISLE_OUTLINE_OP(SetCashierOutline),
      AISLE_OUTLINE_OP(DoorOutlineNow),
      AISLE_OUTLINE_RATE(StartComputerBlinking),
      AISLE_OUTLINE_RATE(StartDoorBlinking),
      AISLE_OUTLINE_RATE(StartBigBoxBlinking),
      AISLE_OUTLINE_RATE(Startsmallboxblinking),
      AISLE_OUTLINE_RATE(StartCashierBlinking),
      AISLE_OUTLINE_OP(findsmallbox),
      AISLE_OUTLINE_OP(findbigbox),
      AISLE_OUTLINE_OP(Turnoffsmallboxoutline),
      AISLE_OUTLINE_OP(Turnoffbigboxoutline),
      AISLE_OUTLINE_OP(turnoffdooroutline),
      AISLE_OUTLINE_OP(TurnOffOutline),
      AISLE_OUTLINE_OP(turnoffcashieroutline),
  };
#undef AISLE_OUTLINE_OP
#undef AISLE_OUTLINE_RATE
  return methods;
}
