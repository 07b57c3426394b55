#include "content/StoreState.h"

#include <string>
#include <vector>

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

template <class T>
engine::Ref<T> Part(engine::World& world, const std::string& name) {
  engine::GameObject* object = RequireNamed(world, name);
  T* part = object ? object->GetComponent<T>() : nullptr;
  if (object && !part) engine::LogError(name + " lacks the expected UI component");
  return part;
}

template <class T>
T* Ensure(engine::GameObject& object) {
  T* part = object.GetComponent<T>();
  return part ? part : object.AddComponent<T>();
}

// "StemPoint0", "StemPoint1", ... as long as they go on.
std::vector<engine::Ref<engine::Transform>> Points(engine::World& world, const std::string& stem) {
  std::vector<engine::Ref<engine::Transform>> points;
  for (int i = 0;; ++i) {
    engine::GameObject* point = FindNamed(world, stem + std::to_string(i));
    if (!point) break;
    points.emplace_back(&point->transform());
  }
  if (points.empty()) engine::LogError("The store scene has no " + stem + "0");
  return points;
}

// The box templates carry their ShopBox with the slots "Slot0", "Slot1", ...
engine::GameObject* BoxTemplate(engine::World& world, const std::string& name) {
  engine::GameObject* box = world.LoadTemplate(name);
  if (!box) {
    engine::LogError("No box template named " + name);
    return nullptr;
  }
  ShopBox* shopBox = Ensure<ShopBox>(*box);
  if (shopBox->Slots.empty()) {
    for (int i = 0;; ++i) {
      engine::Transform* slot = box->transform().Find("Slot" + std::to_string(i));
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
  if (manager.GetComponent<ShoppingController>()) return;
  auto* hub = manager.AddComponent<ShoppingController>();

  hub->NameStore = Part<engine::Text>(world, "NameStore");
  hub->CashValue = Part<engine::Text>(world, "CashValue");
  hub->StoreLevel = Part<engine::Text>(world, "StoreLevel");
  hub->LevelValueFill = Part<engine::Image>(world, "LevelValueFill");
  hub->NotificationPref = RequireNamed(world, "NotificationPref");
  hub->BoxOne = RequireNamed(world, "BoxOne");
  hub->BoxTwo = RequireNamed(world, "BoxTwo");
  if (engine::GameObject* outline = FindNamed(world, "AimOutline")) hub->OutlineCOMPO = {outline};

  ui->PanelLoginName = RequireNamed(world, "PanelLoginName");
  ui->PanelComputer = RequireNamed(world, "PanelComputer");
  ui->PanelSettings = RequireNamed(world, "PanelSettings");
  ui->PanelGhost = RequireNamed(world, "PanelGhost");
  ui->PanelColorize = RequireNamed(world, "PanelColorize");
  ui->PanelPrices = RequireNamed(world, "PanelPrices");
  ui->PanelController = RequireNamed(world, "PanelController");
  ui->PanelJoystick = RequireNamed(world, "PanelJoystick");

  struct Binding {
    engine::Ref<engine::Button>& field;
    const char* name;
  };
  const Binding bindings[] = {
      {buttons->BtnInteract, "BtnInteract"},
      {buttons->TurnOff, "TurnOff"},
      {buttons->Shop, "Shop"},
      {buttons->Customization, "Customization"},
      {buttons->LeaveCash, "LeaveCash"},
      {buttons->SettingBtn, "SettingBtn"},
      {buttons->ActiveEraser, "ActiveEraser"},
      {buttons->EmptyHand, "EmptyHand"},
      {buttons->SoundBtn, "SoundBtn"},
      {buttons->PickUp, "PickUp"},
      {buttons->DataPrompt, "DataPrompt"},
      {buttons->DropBtn, "DropBtn"},
      {buttons->UnpackItem, "UnpackItem"},
      {buttons->RotateLeft, "RotateLeft"},
      {buttons->RotateRight, "RotateRight"},
      {buttons->PlaceBtn, "PlaceBtn"},
      {buttons->MoveBtn, "MoveBtn"},
      {buttons->FillShelfBtn, "FillShelfBtn"},
      {buttons->ChangePriceBtn, "ChangePriceBtn"},
  };
  for (const Binding& b : bindings) {
    if (!b.field) b.field = Part<engine::Button>(world, b.name);
  }

  if (engine::GameObject* out = FindNamed(world, "TargetOutCash"))
    points->TargetOutCash = &out->transform();
  if (engine::GameObject* look = FindNamed(world, "LookPointCash"))
    points->LookPointCash = &look->transform();
  points->ListSmallBox = Points(world, "SmallBoxPoint");
  points->ListBigBox = Points(world, "BigBoxPoint");
  points->ListInsideRoom = Points(world, "InsideRoomPoint");

  mods->BoxSmall = BoxTemplate(world, "Interactive Box");
  mods->BoxLarg = BoxTemplate(world, "BigBox");
}

void AttachSliders(engine::World& world) {
  struct Setting {
    const char* name;
    Mode mode;
  };
  const Setting settings[] = {
      {"SliderResolution", Mode::Resolution},
      {"SliderCashierLook", Mode::CashierLook},
      {"SliderLookX", Mode::LookSensX},
      {"SliderLookY", Mode::LookSensY},
      {"ValueR", Mode::ColorR},
      {"ValueG", Mode::ColorG},
      {"ValueB", Mode::ColorB},
  };
  for (const Setting& s : settings) {
    engine::GameObject* object = FindNamed(world, s.name);
    if (!object || !object->GetComponent<engine::Slider>()) continue;
    if (!object->GetComponent<SliderMods>()) object->AddComponent<SliderMods>()->Manager = s.mode;
  }
}

}  // namespace

void AttachStoreState(engine::World& world) {
  engine::GameObject* manager = RequireNamed(world, "Manager");
  if (manager) AttachHub(world, *manager);

  if (engine::GameObject* body = RequireNamed(world, "Player")) {
    auto* player = Ensure<PlayerCharacter>(*body);
    if (!player->Eraser) {
      if (engine::Transform* eraser = body->transform().Find("Eraser")) player->Eraser = eraser;
    }
    if (!player->_ShoppingController && manager) {
      player->_ShoppingController = manager->GetComponent<ShoppingController>();
    }
  }
  AttachSliders(world);
}

}  // namespace aisle::content
