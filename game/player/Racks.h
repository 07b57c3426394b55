#pragma once
// One row of a shelf unit: a fixed list of slots, each holding at most one
// unit of goods as its only child, the row's price labels and its highlight.
// Every change is written as one record per slot under the unit's record
// line, so a restored unit refills its slots:
//
//   key   "{unit line}_{slot name}_{slot index}"
//   value "{slot name}/{item name|null}/{price|0}/{active|inactive}"
//
// The unit line carries the unit's record instance (its eighth field), so two
// like units never share keys; a unit restored from a seven-field line keeps
// that line as its prefix and its old keys still load.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

class ShoppingShelf;
class ShoppingController;
class ShelfReference;

class Racks final : public engine::Behaviour<Racks> {
 public:
  engine::Ref<ShoppingShelf> ShelfData;  // the unit on the row's parent
  engine::Ref<ShoppingController> Controller;
  // The slots in fill order; a slot is filled when it has a child.
  std::vector<engine::Ref<engine::Transform>> SlotsMenu;
  engine::Ref<engine::GameObject> EraserShelf;  // not used
  // Shown while the player aims at the row with a box.
  engine::Ref<engine::GameObject> ToggleShelf;
  std::string TypeShelf = "null";
  std::string IconNameItem;
  // The row's price labels; all show the same text, label 0 is read.
  std::vector<engine::Ref<engine::Text>> Prices;
  int TotalItems = 0;  // filled slots of this row
  std::string iDIInformationold;

  void Awake() override;

  // The player put one unit on the row: prices, counts, slot records.
  void UpdateShelfData();
  // A customer took one: the same without the store's count.
  void UpdateShelfDatabyBOT();
  // A customer has taken the unit of `Slot` (already out of the slot).
  void TakeItem(engine::Transform* Slot);
  // Writes the row's slot records; nothing without a unit identifier.
  void SaveShelfData();
  // Refills the row from its slot records; nothing without a unit identifier.
  void LoadOldShelfData();
  // Highlights this row and no other row of its unit.
  void SetActionToggle();
  void DisableToggle();
  // The goods template named `itemName`, or none.
  engine::GameObject* GetItemPrefab(const std::string& itemName) const;
  // Every unit of the row sells at `Value`: labels, units, slot records.
  void UpdatePrice(float Value);

  // ---- helpers ----
  // The unit's record line, "" while the unit has not been placed and saved.
  std::string UnitID() const;
  // The first slot without a child, in fill order; none when the row is full.
  engine::Transform* FirstFreeSlot() const;
  bool HasFreeSlot() const { return FirstFreeSlot() != nullptr; }
  // Any slot holds a unit.
  bool HasItems() const;
  int FilledSlots() const;
  // The key of slot `index` under the unit line `unitID`.
  static std::string SlotKey(const std::string& unitID, const std::string& slotName, int index);

 private:
  ShelfReference* Unit() const;
  // Steps shared by the player's and the customers' update.
  bool Recount();
  // An empty label shows the price every unit of the row shares, as it will
  // after a relaunch; with mixed prices it stays empty.
  void ShowCommonPrice();
};
