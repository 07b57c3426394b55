/*
 * Sells one customisation and applies it, with the purchase and expansion flags kept in the saved
 * store values, not in the object. Refresh turns the store level and those flags into which of the
 * two buttons shows. Start binds the buttons; TakeActionShop then moves the money and writes the
 * purchase flag, and TakeAction opens the colour editor or unlocks a room. Both actions test the
 * stored state again themselves, so they do not depend on the right button being visible.
 */
#include "game/management/CustomiseShop.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingUI.h"
#include "game/management/ComputerController.h"
#include "game/management/ShopCustomiseColor.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;

namespace {

// IsApplied compares with this exact text, while IsBought accepts any non-empty value.
constexpr std::string_view kDone = "done";

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

bool CustomiseShop::IsReservedName(std::string_view name) {
  static constexpr std::string_view fixed[] = {
      // the store's fixed keys
      "storeName", "doorA", "doorB", "doorC", "resolution", "LookXValue", "LookYValue",
      "CashierLook", "LevelStore", "CashValue", "_Color", "_BoxOne", "_BoxTwo",
      "GamePlayContainers", "ShelfDataContainer", "LevelPicker", "ShopSound", "ShopMusic",
      "ShopEffect", "LevelInformation", "TimeTravel", "ShopLauncher",
      // the one-time flags and requests
      "FirstTimeUser", "CutscenePlayed", "LvlCompleteAdCallDB", "RewardAdCallDB", "RewardWacthed",
      "TutorialCompleted", "firsttimeorder", "FirstTimeOrdering", "computeroutline",
      "cashieroutline", "firstboxdestroyed",
      // the computer remembers its first opening under its object's name
      "PanelComputer"};
  for (std::string_view key : fixed) {
    if (name == key) return true;
  }
  // Families of keys built from a prefix or a suffix.
  if (name.starts_with(ShopStrings::ColorMode)) return true;
  // Only the ending counts: "Lamp_Enabled" is reserved whatever stands before the suffix.
  for (std::string_view suffix : {"_TutorialShown", "_Triggered", "_Enabled"}) {
    if (name.ends_with(suffix)) return true;
  }
  return false;
}

// The search runs on first use and again whenever the cached reference is empty. It can still find
// nothing, so callers test the result.
ShoppingController* CustomiseShop::Hub() const {
  if (!hub_) hub_ = world().FindObjectOfType<ShoppingController>(true);
  return hub_.get();
}

// With LevelTarget 3, a stored level of 1 gives 2 < 3 and the entry is locked; level 2 gives 3 <
// 3, which is false, and it opens.
bool CustomiseShop::IsLocked() const {
  return ShopBackend::GetValueFromFloat(ShopStrings::StoreLevel) + 1 < LevelTarget;
}

bool CustomiseShop::IsBought() const {
  return !ShopBackend::GetValueFromString(gameObject().name()).empty();
}

// An entry with neither expansion flag never counts as applied, so a colour entry can be used
// again and again.
bool CustomiseShop::IsApplied() const {
  return (ExpandOne && ShopBackend::GetValueFromString(ShopStrings::ExpandBoxOne) == kDone) ||
         (ExpandTwo && ShopBackend::GetValueFromString(ShopStrings::ExpandBoxTwo) == kDone);
}

void CustomiseShop::Start() {
  engine::Ref<CustomiseShop> self(this);
  auto bind = [&](const engine::Ref<engine::GameObject>& object, void (CustomiseShop::*action)()) {
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) {
      engine::LogWarning("Customisation entry " + gameObject().name() + " lacks a button");
      return;
    }
    // The listener holds a reference and tests it at click time, so a click that comes once the
    // entry is gone calls nothing.
    button->AddListener([self, action] {
      if (self) (self.get()->*action)();
    });
  };
  bind(BtnShop, &CustomiseShop::TakeActionShop);
  bind(BtnDone, &CustomiseShop::TakeAction);
  // OnEnable skips its refresh until this is set, so the first one happens here, after both
  // buttons are bound.
  started_ = true;
  Refresh();
}

void CustomiseShop::OnEnable() {
  // The page shows the entry as the store stands now, so one unlocked by a
  // level gained since is usable at once.
  if (started_) Refresh();
}

void CustomiseShop::Refresh() {
  const bool locked = IsLocked();
  // A lock wins over an open expansion, so the text reads "LOCKED" even when the expansion flag is
  // already stored.
  const bool applied = !locked && IsApplied();
  if (StateText) StateText->text = locked ? "LOCKED" : applied ? "OPEN" : "";
  if (locked || applied) {
    SetShown(BtnShop, false);
    SetShown(BtnDone, false);
    return;
  }
  const bool usable = Price <= 0 || IsBought();
  SetShown(BtnShop, !usable);
  SetShown(BtnDone, usable);
}

void CustomiseShop::TakeActionShop() {
  if (IsLocked() || IsBought()) return;
  // Before `::` only types and namespaces are looked up, so this names the class although a member
  // has the same name. Comparing whole cents lets a price of 12.50 (1250) be paid from exactly
  // 1250, leaving 0.
  const int64_t price = ComputerController::Cents(Price);
  const int64_t cash = ComputerController::CashCents();
  if (cash < price) {
    if (ShoppingController* hub = Hub()) hub->SpawnNotification({"NO ENOUGH MONEY"});
    return;
  }
  if (price > 0) {
    const int64_t left = cash - price;
    ShopBackend::SaveData(ShopStrings::CashValue,
                          ShopBackend::FloatText(ComputerController::Money(left)),
                          DataType::floatV);
    // The balance is read back, and unless it gives exactly the expected cents the purchase flag
    // is not written.
    if (ComputerController::CashCents() != left) {
      engine::LogError("The cash could not be debited; " + gameObject().name() + " is not bought");
      return;
    }
  }
  ShopBackend::SaveData(gameObject().name(), std::string(kDone), DataType::stringV);
  Refresh();
}

void CustomiseShop::TakeAction() {
  // This mirrors the `usable` test in Refresh: a free entry runs with no purchase flag stored.
  if (IsLocked() || (Price > 0 && !IsBought())) return;
  ShoppingController* hub = Hub();
  if (IsColorize) {
    ShoppingUI* ui = hub ? hub->UIController.get() : nullptr;
    ShopCustomiseColor* editor = hub ? hub->ColorManagement.get() : nullptr;
    // The hub's own editor comes first; the component on the colour panel is the fallback.
    if (!editor && ui && ui->PanelColorize) {
      editor = ui->PanelColorize->GetComponent<ShopCustomiseColor>();
    }
    // Entries may be null, as these references are optional; the loop below skips them.
    std::vector<engine::GameObject*> toHide = {
        ComputerController ? &ComputerController->gameObject() : nullptr, PlayerContainer.get(),
        CustomizePage.get()};
    if (editor) {
      editor->Open(toHide);
    } else if (ui && ui->PanelColorize) {
      ui->PanelColorize->SetActive(true);
      for (engine::GameObject* object : toHide) {
        if (object) object->SetActive(false);
      }
    } else {
      engine::LogError("The store has no colour editor");
    }
  }
  if (ExpandOne) {
    // The flag is stored even when there is no hub; only the room update is skipped then.
    ShopBackend::SaveData(ShopStrings::ExpandBoxOne, std::string(kDone), DataType::stringV);
    if (hub) hub->UpdateBoxsRoom();
    SetShown(BtnDone, false);
  }
  if (ExpandTwo) {
    ShopBackend::SaveData(ShopStrings::ExpandBoxTwo, std::string(kDone), DataType::stringV);
    if (hub) hub->UpdateBoxsRoom();
    SetShown(BtnDone, false);
  }
  // Refresh reads the flags back from the store: if the save took, it shows "OPEN" and no button;
  // if not, the use button returns.
  if (ExpandOne || ExpandTwo) Refresh();
}
