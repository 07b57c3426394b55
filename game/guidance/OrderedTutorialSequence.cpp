#include "game/guidance/OrderedTutorialSequence.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ShopBackend.h"
#include "game/guidance/OnceKeys.h"
#include "game/guidance/TutorialStep.h"

using ShoppingScripts::ShopBackend;

namespace {
constexpr glm::vec2 kHandAbove{0, 50};

TutorialStep* MarkerOf(const engine::Ref<engine::GameObject>& object) {
  return object ? object->GetComponent<TutorialStep>() : nullptr;
}
}  // namespace

void OrderedTutorialSequence::Start() {
  if (ShopBackend::GetValueFromInt(playerPrefKey) == 1) {
    HideHand();
    gameObject().SetActive(false);
    return;
  }
  HideHand();
  StartSequence(Search());
}

engine::Sequence OrderedTutorialSequence::Search() {
  tutorialInProgress = true;
  while (tutorialInProgress) {
    RebuildButtonList();
    SkipPressed();
    if (!handDelayed_) ShowHandOnCurrent();
    co_await engine::WaitSeconds(checkInterval);
  }
}

void OrderedTutorialSequence::RebuildButtonList() {
  std::vector<TutorialStep*> markers = world().FindObjectsOfType<TutorialStep>();
  std::stable_sort(
      markers.begin(), markers.end(),
      [](const TutorialStep* a, const TutorialStep* b) { return a->sequenceID < b->sequenceID; });
  tutorialButtons.clear();
  std::erase_if(listened_, [](const engine::Ref<engine::GameObject>& o) { return !o; });
  for (TutorialStep* marker : markers) {
    engine::GameObject& object = marker->gameObject();
    tutorialButtons.emplace_back(&object);
    const bool known = std::any_of(listened_.begin(), listened_.end(),
                                   [&](const auto& o) { return o.get() == &object; });
    if (known) continue;
    auto* trigger = object.GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = object.AddComponent<engine::EventTrigger>();
    engine::Ref<OrderedTutorialSequence> self(this);
    engine::Ref<engine::GameObject> pressed(&object);
    trigger->onPointerDown.AddListener([self, pressed] {
      if (self && pressed) self->Pressed(*pressed);
    });
    listened_.emplace_back(&object);
  }
}

// The current step is the first unpressed marker from the last pressed
// number on. Markers come and go with their panels, so an index kept across
// rebuilds would land on a done button or past the end and stall the
// tutorial; one that joins below the last pressed step is passed over.
// Once a step is pressed, a later step waits while an earlier one's panel is
// hidden: the customisation page leaves only the computer's close button
// showing, and leading there would end the tutorial before the first order.
// Before the first press hidden markers are passed over, as a store named in
// an earlier run never shows its name panel again.
void OrderedTutorialSequence::SkipPressed() {
  int due = std::numeric_limits<int>::max();
  if (anyPressed_) {
    for (const TutorialStep* marker : world().FindObjectsOfType<TutorialStep>(true)) {
      if (!marker->isPressed && marker->sequenceID >= lastPressedID_) {
        due = std::min(due, marker->sequenceID);
      }
    }
  }
  const int count = static_cast<int>(tutorialButtons.size());
  currentStep = count;
  for (int i = 0; i < count; ++i) {
    TutorialStep* marker = MarkerOf(tutorialButtons[i]);
    if (!marker || marker->isPressed) continue;
    if (anyPressed_ && (marker->sequenceID < lastPressedID_ || marker->sequenceID > due)) continue;
    currentStep = i;
    return;
  }
}

void OrderedTutorialSequence::Pressed(engine::GameObject& button) {
  if (!tutorialInProgress) return;
  if (currentStep < 0 || currentStep >= static_cast<int>(tutorialButtons.size())) return;
  if (tutorialButtons[currentStep].get() != &button) return;
  TutorialStep* marker = MarkerOf(tutorialButtons[currentStep]);
  if (!marker || marker->isPressed) return;
  marker->isPressed = true;
  Advance(marker->sequenceID);
}

void OrderedTutorialSequence::Advance(int pressedID) {
  HideHand();
  anyPressed_ = true;
  lastPressedID_ = pressedID;
  SkipPressed();
  if (currentStep < static_cast<int>(tutorialButtons.size()) || MoreToCome(pressedID)) {
    handDelayed_ = true;
    CancelInvoke("ShowHandOnCurrent");
    Invoke("ShowHandOnCurrent", pointDuration);
  } else {
    Complete();
  }
}

// The next step may sit on a panel that opens only with this press (a
// press is heard on the way down, before the click opens anything): the
// tutorial is over only when no later marker waits anywhere, hidden or not.
bool OrderedTutorialSequence::MoreToCome(int pressedID) const {
  for (const TutorialStep* marker : world().FindObjectsOfType<TutorialStep>(true)) {
    if (!marker->isPressed && marker->sequenceID >= pressedID) return true;
  }
  return false;
}

void OrderedTutorialSequence::ShowHandOnCurrent() {
  // The press may have opened the panel of the next step: look again first.
  if (handDelayed_) {
    RebuildButtonList();
    SkipPressed();
  }
  handDelayed_ = false;
  if (currentStep < 0 || currentStep >= static_cast<int>(tutorialButtons.size())) {
    HideHand();  // the step's button went with its panel
    return;
  }
  if (engine::GameObject* button = tutorialButtons[currentStep].get()) ShowHand(*button);
}

void OrderedTutorialSequence::ShowHand(engine::GameObject& button) {
  engine::Image* hand = pointingHand.get();
  if (!hand) return;
  hand->gameObject().SetActive(true);
  auto* target = button.GetComponent<engine::RectTransform>();
  auto* rect = hand->gameObject().GetComponent<engine::RectTransform>();
  if (target && rect) rect->SetPosition(target->position() + kHandAbove);
}

void OrderedTutorialSequence::HideHand() {
  if (engine::Image* hand = pointingHand.get()) hand->gameObject().SetActive(false);
}

void OrderedTutorialSequence::Complete() {
  engine::Log("Tutorial Complete!");
  ShoppingScripts::Helper::StoreOnceKey(playerPrefKey);
  tutorialInProgress = false;
  CancelInvoke();
  HideHand();
  gameObject().SetActive(false);
}

std::span<const engine::NamedMethod> OrderedTutorialSequence::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"ShowHandOnCurrent",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<OrderedTutorialSequence&>(c).ShowHandOnCurrent();
       }},
  };
  return methods;
}
