#include "game/player/Racks.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerController.h"
#include "game/management/ShopItem.h"
#include "game/player/ShoppingShelf.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::DataType;

namespace {

// A price as the labels and records hold it: invariant digits, finite.
// A label also shows it with its "$".
std::optional<float> ParsePrice(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// General format, at most seven significant digits: "2.5", "10".
std::string PriceText(float value) {
  char buffer[32];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// A label's text: "$2.50" for a price in whole cents, which reads back as
// the same price; any other price in the general form, "$2.125".
std::string LabelText(float value) {
  char buffer[48];
  const float cents = std::round(value * 100);
  if (std::isfinite(value) && std::fabs(value) < 1e7f && cents / 100 == value) {
    std::snprintf(buffer, sizeof buffer, "$%.2f", static_cast<double>(value));
    return buffer;
  }
  return "$" + PriceText(value);
}

// The catalog is the hub's computer; a search of the scene only without one.
const ComputerController* Catalog(const ShoppingController* hub, const engine::World& world) {
  if (hub && hub->ComputerController) return hub->ComputerController.get();
  return world.FindObjectOfType<ComputerController>(true);
}

engine::Transform* ItemOf(const engine::Transform* slot) {
  return slot && slot->childCount() > 0 ? slot->GetChild(0) : nullptr;
}

}  // namespace

void Racks::Awake() {
  // The unit's piece has usually found the hub already; a store restore
  // makes hundreds of rows, each spared a search of the scene.
  const ShelfReference* unit = Unit();
  Controller = unit && unit->_Controller ? unit->_Controller
                                         : world().FindObjectOfType<ShoppingController>(true);
  if (engine::Transform* parent = transform().parent()) {
    ShelfData = parent->gameObject().GetComponentInParent<ShoppingShelf>();
  }
}

ShelfReference* Racks::Unit() const { return gameObject().GetComponentInParent<ShelfReference>(); }

std::string Racks::UnitID() const {
  const ShelfReference* unit = Unit();
  return unit ? unit->IDIInformation : std::string();
}

std::string Racks::SlotKey(const std::string& unitID, const std::string& slotName, int index) {
  std::string key;
  key.reserve(unitID.size() + slotName.size() + 8);
  key.append(unitID).append("_").append(slotName).append("_").append(std::to_string(index));
  return key;
}

engine::Transform* Racks::FirstFreeSlot() const {
  for (const auto& slot : SlotsMenu) {
    if (slot && slot->childCount() == 0) return slot.get();
  }
  return nullptr;
}

int Racks::FilledSlots() const {
  int filled = 0;
  for (const auto& slot : SlotsMenu) {
    if (ItemOf(slot.get())) ++filled;
  }
  return filled;
}

bool Racks::HasItems() const {
  for (const auto& slot : SlotsMenu) {
    if (ItemOf(slot.get())) return true;
  }
  return false;
}

bool Racks::Recount() {
  std::string id = UnitID();
  iDIInformationold = id;
  if (id.empty()) {
    engine::LogWarning("A shelf that has not been placed yet; nothing counted or written");
    return false;
  }
  // With a price on the label every unit of the row sells at it.
  if (!Prices.empty() && Prices[0] && !Prices[0]->text.empty()) {
    if (auto price = ParsePrice(Prices[0]->text)) {
      for (const auto& slot : SlotsMenu) {
        engine::Transform* item = ItemOf(slot.get());
        ItemInfo* info = item ? item->gameObject().GetComponent<ItemInfo>() : nullptr;
        if (info) info->Priceitem = *price;
      }
    } else {
      engine::LogWarning("Not a price on the shelf label, units keep their own: " +
                         Prices[0]->text);
    }
  }
  TotalItems = FilledSlots();
  if (ShelfData) ShelfData->TotalItems = ShelfData->CountItems();
  return true;
}

void Racks::UpdateShelfData() {
  if (!Recount()) return;
  ShowCommonPrice();
  if (Controller) Controller->TotalItems += 1;
  SaveShelfData();
}

void Racks::ShowCommonPrice() {
  if (Prices.empty() || !Prices[0] || !Prices[0]->text.empty()) return;
  std::optional<float> common;
  for (const auto& slot : SlotsMenu) {
    engine::Transform* item = ItemOf(slot.get());
    const ItemInfo* info = item ? item->gameObject().GetComponent<ItemInfo>() : nullptr;
    if (!info) continue;
    if (common && *common != info->Priceitem) return;  // mixed prices: no one label fits
    common = info->Priceitem;
  }
  if (!common) return;
  std::string text = LabelText(*common);
  for (const auto& label : Prices) {
    if (label) label->text = text;
  }
}

void Racks::UpdateShelfDatabyBOT() {
  if (!Recount()) return;
  SaveShelfData();
}

void Racks::TakeItem(engine::Transform* /*Slot*/) {
  if (!HasItems()) {
    TypeShelf = "null";
    IconNameItem = "";
    for (const auto& label : Prices) {
      if (label) label->text.clear();
    }
  }
  // Counted from the slots, so customers choosing a row see what is there
  // whatever kind of unit it is.
  TotalItems = FilledSlots();
  if (ShelfData) ShelfData->TotalItems = ShelfData->CountItems();
  if (Controller) Controller->TotalItems -= 1;
  // Every kind of unit writes its records here, so a sold unit never comes
  // back after a restart.
  SaveShelfData();
}

void Racks::SaveShelfData() {
  std::string id = UnitID();
  if (id.empty()) return;  // an unsaved unit would share its keys with every other
  std::string value;
  for (size_t i = 0; i < SlotsMenu.size(); ++i) {
    const engine::Transform* slot = SlotsMenu[i].get();
    if (!slot) continue;
    const std::string& name = slot->gameObject().name();
    engine::Transform* item = ItemOf(slot);
    const ItemInfo* info = item ? item->gameObject().GetComponent<ItemInfo>() : nullptr;
    value.assign(name).append("/");
    if (item) {
      value.append(info ? info->ItemName : item->gameObject().name()).append("/");
      value.append(PriceText(info ? info->Priceitem : 0)).append("/active");
    } else {
      value.append("null/0/inactive");
    }
    ShopBackend::SaveData(SlotKey(id, name, static_cast<int>(i)), value, DataType::stringV);
  }
}

void Racks::LoadOldShelfData() {
  std::string id = UnitID();
  if (id.empty()) return;
  const ComputerController* catalog = nullptr;
  bool catalogRead = false;  // looked up once, and only when a unit needs it
  for (size_t i = 0; i < SlotsMenu.size(); ++i) {
    engine::Transform* slot = SlotsMenu[i].get();
    if (!slot || slot->childCount() > 0) continue;  // a filled slot is already counted
    const std::string& name = slot->gameObject().name();
    std::string text = ShopBackend::GetValueFromString(SlotKey(id, name, static_cast<int>(i)));
    if (text.empty()) continue;
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      size_t slash = text.find('/', start);
      fields.emplace_back(std::string_view(text).substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    if (fields.size() < 4 || fields[0] != name || fields[3] != "active") continue;
    std::string itemName(fields[1]);
    engine::GameObject* prefab = GetItemPrefab(itemName);
    if (!prefab) {
      // Counting it would leave a customer waiting for a unit that is not there.
      engine::LogError("No goods template named " + itemName + "; shelf slot left empty");
      continue;
    }
    float price = 0;
    if (auto stored = ParsePrice(fields[2])) {
      price = *stored;
      for (const auto& label : Prices) {
        if (label) label->text = LabelText(price);
      }
    } else {
      if (!catalogRead) catalog = Catalog(Controller.get(), world());
      catalogRead = true;
      const ShopItem* entry = catalog ? catalog->FindItem(itemName) : nullptr;
      price = entry ? entry->PriceItem : 0;
      engine::LogError("Not a price in the shelf record " + SlotKey(id, name, static_cast<int>(i)) +
                       "; " + itemName + " sells at its catalog price");
    }
    engine::GameObject* unit = world().Instantiate(*prefab, slot);
    unit->transform().SetLocalPosition(glm::vec3(0));
    unit->transform().SetLocalScale(glm::vec3(1));
    ItemInfo* info = unit->GetComponent<ItemInfo>();
    if (!info) info = unit->AddComponent<ItemInfo>();
    info->ItemName = itemName;
    info->Priceitem = price;
    if (info->IconItem.empty()) {
      if (!catalogRead) catalog = Catalog(Controller.get(), world());
      catalogRead = true;
      if (const ShopItem* entry = catalog ? catalog->FindItem(itemName) : nullptr) {
        info->IconItem = entry->ImageIcon;
      }
    }
    if (Controller) Controller->TotalItems += 1;
  }
  // What the slots hold, restored or already there, is what customers see.
  TotalItems = FilledSlots();
  if (ShelfData) ShelfData->TotalItems = ShelfData->CountItems();
}

void Racks::SetActionToggle() {
  if (ShelfData) {
    ShelfData->ActivateTrigger(this);
  } else if (ToggleShelf && !ToggleShelf->activeSelf()) {
    ToggleShelf->SetActive(true);
  }
}

void Racks::DisableToggle() {
  if (ToggleShelf) ToggleShelf->SetActive(false);
}

engine::GameObject* Racks::GetItemPrefab(const std::string& itemName) const {
  return world().LoadTemplate(itemName);
}

void Racks::UpdatePrice(float Value) {
  if (!std::isfinite(Value)) return;
  const std::string text = LabelText(Value);
  for (const auto& label : Prices) {
    if (label) label->text = text;
  }
  for (const auto& slot : SlotsMenu) {
    engine::Transform* item = ItemOf(slot.get());
    ItemInfo* info = item ? item->gameObject().GetComponent<ItemInfo>() : nullptr;
    if (info) info->Priceitem = Value;
  }
  SaveShelfData();
}
