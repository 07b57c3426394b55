/*
 * Wires the gameplay components of a built store scene to its objects, which it finds by name.
 * AttachStoreState works in a fixed order: the manager through AttachHub, then the player, then
 * the sliders. The player step reads the ShoppingController that the manager step leaves on the
 * manager, so these two cannot trade places. A missing point list or box template is logged and
 * the setup goes on with what it has.
 */
#include "content/StoreState.h"

#include <string>
#include <vector>

#include "content/Data.h"
#include "content/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingData.h"
#include "game/core/ShoppingTransforms.h"
#include "game/core/ShoppingUI.h"
#include "game/management/SliderMods.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/ShopBox.h"

namespace aisle::content {

namespace {

using ShoppingScripts::Enum::Mode;

// "StemPoint0", "StemPoint1", ..., of which the hub needs at least one.
std::vector<engine::Ref<engine::Transform>> Points(engine::World& world, const std::string& stem) {
  std::vector<engine::Ref<engine::Transform>> points = NumberedPoints(world, stem);
  // An empty list is logged but still returned, so AttachHub stores it and carries on with the
  // other lists.
  if (points.empty()) engine::LogError("The store scene has no " + stem + "0");
  return points;
}

// The box templates carry their ShopBox with the slots "Slot0", "Slot1", ...
engine::GameObject* BoxTemplate(engine::World& world, const std::string& name) {
  engine::GameObject* box = world.LoadTemplate(name);
  if (!box) {
    // The null goes back to AttachHub, which assigns it to the mods field without a test.
    engine::LogError("No box template named " + name);
    return nullptr;
  }
  ShopBox* shopBox = Ensure<ShopBox>(*box);
  // Slots already listed on the template are kept; filling only an empty list also keeps a second
  // load of the same template from adding them twice.
  if (shopBox->Slots.empty()) {
    // There is no upper bound: the search ends at the first number that is missing. With Slot0,
    // Slot1 and Slot3 present, only the first two are taken, so the numbering must have no gaps.
    for (int i = 0;; ++i) {
      engine::Transform* slot = box->transform().Find(names::kSlot + std::to_string(i));
      if (!slot) break;
      shopBox->Slots.emplace_back(slot);
    }
  }
  return box;
}

void AttachHub(engine::World& world, engine::GameObject& manager) {
  auto* ui = Ensure<ShoppingUI>(manager);
  Ensure<ShoppingData>(manager);
  auto* buttons = Ensure<ShoppingButtonsLinker>(manager);
  auto* points = Ensure<ShoppingTransforms>(manager);
  auto* mods = Ensure<DeliveryBoxMods>(manager);
  // The controller doubles as the mark that the wiring is done. When it is already there, the
  // companions above have still been ensured, but none of the references below is touched.
  if (manager.GetComponent<ShoppingController>()) return;
  auto* hub = manager.AddComponent<ShoppingController>();

  hub->NormalColor = Data().store.ghostNormal;
  hub->WrongColor = Data().store.ghostWrong;
  hub->NameStore = RequireComponent<engine::Text>(world, names::kNameStore, "text");
  hub->CashValue = RequireComponent<engine::Text>(world, names::kCashValue, "text");
  hub->StoreLevel = RequireComponent<engine::Text>(world, names::kStoreLevel, "text");
  hub->LevelValueFill = RequireComponent<engine::Image>(world, names::kLevelValueFill, "image");
  hub->NotificationPref = RequireNamed(world, names::kNotificationPref);
  hub->BoxOne = RequireNamed(world, names::kBoxOne);
  hub->BoxTwo = RequireNamed(world, names::kBoxTwo);
  // Optional: without an outline object OutlineCOMPO stays as the controller constructed it.
  if (engine::GameObject* outline = FindNamed(world, names::kAimOutline))
    hub->OutlineCOMPO = {outline};

  ui->PanelLoginName = RequireNamed(world, names::kPanelLoginName);
  ui->PanelComputer = RequireNamed(world, names::kPanelComputer);
  ui->PanelSettings = RequireNamed(world, names::kPanelSettings);
  ui->PanelGhost = RequireNamed(world, names::kPanelGhost);
  ui->PanelColorize = RequireNamed(world, names::kPanelColorize);
  ui->PanelPrices = RequireNamed(world, names::kPanelPrices);
  ui->PanelController = RequireNamed(world, names::kPanelController);
  ui->PanelJoystick = RequireNamed(world, names::kPanelJoystick);

  // Holds a reference to the linker's own field, so the assignment in the loop below lands in the
  // component and not in a copy.
  struct Binding {
    engine::Ref<engine::Button>& field;
    const char* name;
  };
  const Binding bindings[] = {
      {buttons->BtnInteract, names::kBtnInteract},
      {buttons->TurnOff, names::kTurnOff},
      {buttons->Shop, names::kShop},
      {buttons->Customization, names::kCustomization},
      {buttons->LeaveCash, names::kLeaveCash},
      {buttons->SettingBtn, names::kSettingBtn},
      {buttons->ActiveEraser, names::kActiveEraser},
      {buttons->EmptyHand, names::kEmptyHand},
      {buttons->SoundBtn, names::kSoundBtn},
      {buttons->PickUp, names::kPickUp},
      {buttons->DataPrompt, names::kDataPrompt},
      {buttons->DropBtn, names::kDropBtn},
      {buttons->UnpackItem, names::kUnpackItem},
      {buttons->RotateLeft, names::kRotateLeft},
      {buttons->RotateRight, names::kRotateRight},
      {buttons->PlaceBtn, names::kPlaceBtn},
      {buttons->MoveBtn, names::kMoveBtn},
      {buttons->FillShelfBtn, names::kFillShelfBtn},
      {buttons->ChangePriceBtn, names::kChangePriceBtn},
  };
  for (const Binding& b : bindings) {
    // A button that is already set is kept; the scene is searched only for the empty ones.
    if (!b.field) b.field = RequireComponent<engine::Button>(world, b.name, "button");
  }

  if (engine::GameObject* out = FindNamed(world, names::kTargetOutCash))
    points->TargetOutCash = &out->transform();
  if (engine::GameObject* look = FindNamed(world, names::kLookPointCash))
    points->LookPointCash = &look->transform();
  points->ListSmallBox = Points(world, names::kSmallBoxPoint);
  points->ListBigBox = Points(world, names::kBigBoxPoint);
  points->ListInsideRoom = Points(world, names::kInsideRoomPoint);

  mods->BoxSmall = BoxTemplate(world, names::kSmallBoxTemplate);
  mods->BoxLarg = BoxTemplate(world, names::kBigBoxTemplate);
}

// Pairs slider names with the Mode each one drives. An object that is missing or carries no Slider
// is skipped without a message, and the rest are still bound.
void AttachSliders(engine::World& world) {
  struct Setting {
    const char* name;
    Mode mode;
  };
  const Setting settings[] = {
      {names::kSliderResolution, Mode::Resolution},
      {names::kSliderCashierLook, Mode::CashierLook},
      {names::kSliderLookX, Mode::LookSensX},
      {names::kSliderLookY, Mode::LookSensY},
      {names::kValueR, Mode::ColorR},
      {names::kValueG, Mode::ColorG},
      {names::kValueB, Mode::ColorB},
  };
  for (const Setting& s : settings) {
    engine::GameObject* object = FindNamed(world, s.name);
    if (!object || !object->GetComponent<engine::Slider>()) continue;
    // The mode is written only to a SliderMods added here; one that the scene already carries
    // keeps its own Manager value.
    if (!object->GetComponent<SliderMods>()) object->AddComponent<SliderMods>()->Manager = s.mode;
  }
}

}  // namespace

void AttachStoreState(engine::World& world) {
  engine::GameObject* manager = RequireNamed(world, names::kManager);
  // Without a manager the hub is skipped, while the player and the sliders are still set up.
  if (manager) AttachHub(world, *manager);

  if (engine::GameObject* body = RequireNamed(world, names::kPlayer)) {
    auto* player = Ensure<PlayerCharacter>(*body);
    if (!player->Eraser) {
      if (engine::Transform* eraser = body->transform().Find(names::kEraser))
        player->Eraser = eraser;
    }
    // AttachHub has run by now, so a manager that exists has its controller. A reference the
    // player already holds is left alone.
    if (!player->_ShoppingController && manager) {
      player->_ShoppingController = manager->GetComponent<ShoppingController>();
    }
  }
  AttachSliders(world);
}

}  // namespace aisle::content
