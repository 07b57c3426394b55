#include "content/GuidanceState.h"

#include <string>

#include "content/Data.h"
#include "content/Kit.h"
#include "content/hud/TutorialRowSteps.h"
#include "engine/core/World.h"
#include "engine/render/Outline.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/SceneNames.h"
#include "game/guidance/CoolHaloSequencer.h"
#include "game/guidance/MeshOutlines.h"
#include "game/guidance/OrderedTutorialSequence.h"
#include "game/guidance/SingleUseButtonWithPrefs.h"
#include "game/guidance/SingleUseObjectEvent.h"
#include "game/guidance/TutorialStep.h"

namespace aisle::content {

namespace names = ShoppingScripts::SceneNames;

namespace {

// The tutorial's steps, in order: the store's name, the computer, then a
// first order of a wall shelf and a box of apples, and closing the computer.
struct Step {
  const char* button;
  int id;
};
constexpr Step kFixedSteps[] = {
    {names::kBtnVerifie, 10}, {names::kBtnInteract, 20}, {"CategoryFurniture", 30},
    {"CategoryFresh", 50},    {names::kOrderBtn, 80},    {names::kTurnOff, 90},
};
// Catalog rows are built when their page first shows.
const TutorialRowSteps::Step kRowSteps[] = {
    {"Wall Shelf", "Adding/BasketBtn", 40},
    {"Apples", "Adding/+", 60},
    {"Apples", "Adding/BasketBtn", 70},
};

engine::Outline* OutlineOf(engine::GameObject* object) {
  return object ? object->GetComponentInChildren<engine::Outline>(true) : nullptr;
}

engine::Button* ButtonNamed(engine::World& world, const std::string& name) {
  engine::GameObject* object = RequireNamed(world, name);
  return object ? object->GetComponent<engine::Button>() : nullptr;
}

void AttachHints(engine::World& world, const GameData& data, MeshOutlines& hints) {
  if (!hints.Computer) hints.Computer = OutlineOf(FindNamed(world, data.store.computer.name));
  if (!hints.doorStatus) {
    // The front door is the one that marks the entrance.
    engine::GameObject* mark = FindNamed(world, names::kCloseStatus);
    engine::Transform* door = mark ? mark->transform().parent() : nullptr;
    hints.doorStatus = OutlineOf(door ? &door->gameObject() : nullptr);
  }
  engine::GameObject* holder = &hints.gameObject();

  // Naming the store: the computer blinks until it is opened.
  auto* named = holder->AddComponent<SingleUseButtonWithPrefs>();
  named->targetButton = ButtonNamed(world, names::kBtnVerifie);
  named->onButtonClicked.AddPersistent(&hints, "SetComputerOutline");
  // The first order: its big box (the shelf) blinks, then its small box once
  // the shelf is unpacked, until the box is at a row. The door's and
  // the checkout's hints follow from the trash and the first customer.
  auto* ordered = holder->AddComponent<SingleUseButtonWithPrefs>();
  ordered->targetButton = ButtonNamed(world, names::kOrderBtn);
  ordered->onButtonClicked.AddPersistent(&hints, "findbigbox");
  auto* unpacked = holder->AddComponent<SingleUseButtonWithPrefs>();
  unpacked->targetButton = ButtonNamed(world, names::kUnpackItem);
  unpacked->onButtonClicked.AddPersistent(&hints, "Turnoffbigboxoutline");
  unpacked->onButtonClicked.AddPersistent(&hints, "findsmallbox");
  if (engine::GameObject* fill = RequireNamed(world, names::kFillShelfBtn)) {
    fill->AddComponent<SingleUseObjectEvent>()->onFirstEnable.AddPersistent(
        &hints, "Turnoffsmallboxoutline");
  }
}

void AttachTutorial(engine::World& world) {
  engine::GameObject* holder = RequireNamed(world, names::kOrderedTutorialSequence);
  if (!holder) return;
  auto* tutorial = Ensure<OrderedTutorialSequence>(*holder);
  if (!tutorial->pointingHand) {
    // The HUD's hand, over its panels and deaf to touches; it pulses.
    engine::Image* hand = RequireComponent<engine::Image>(world, names::kPointingHand, "its image");
    tutorial->pointingHand = hand;
    if (hand) {
      engine::TweenSystem::Of(world)
          .LocalScale(hand->transform(), glm::vec3(1.15f), 0.45f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::PingPong);
    }
  }
  for (const Step& step : kFixedSteps) {
    engine::GameObject* button = RequireNamed(world, step.button);
    if (button) Ensure<TutorialStep>(*button)->sequenceID = step.id;
  }
  if (engine::GameObject* computer = RequireNamed(world, names::kPanelComputer)) {
    auto* rows = Ensure<TutorialRowSteps>(*computer);
    rows->steps.assign(std::begin(kRowSteps), std::end(kRowSteps));
    rows->tutorial = tutorial;
  }
}

void AttachHalos(engine::World& world) {
  engine::GameObject* row = RequireNamed(world, names::kCoolHaloSequencer);
  if (!row) return;
  auto* sequencer = Ensure<CoolHaloSequencer>(*row);
  if (!sequencer->haloObjects.empty()) return;
  for (engine::Transform* halo : row->transform().children()) {
    sequencer->haloObjects.emplace_back(&halo->gameObject());
  }
}

}  // namespace

void AttachGuidance(engine::World& world, const GameData& data) {
  if (engine::GameObject* holder = RequireNamed(world, names::kMeshOutlines)) {
    AttachHints(world, data, *Ensure<MeshOutlines>(*holder));
  }
  AttachTutorial(world);
  AttachHalos(world);
}

}  // namespace aisle::content
