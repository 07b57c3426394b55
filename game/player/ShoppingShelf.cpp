/*
 * Links a shelf unit to its rows and their price tags. Awake points each row back at the unit,
 * then gives the tags under that row a SetPrice naming the row. ActivateTrigger keeps one row's
 * highlight lit.
 */
#include "game/player/ShoppingShelf.h"

#include "engine/core/GameObject.h"
#include "game/core/SceneNames.h"
#include "game/player/Racks.h"
#include "game/player/SetPrice.h"

namespace {

// Every active "PriceTag" under `node` points back to `row`.
void TagPrices(engine::Transform& node, Racks& row) {
  for (engine::Transform* child : node.children()) {
    engine::GameObject& object = child->gameObject();
    // Skipping here comes before the recursion, so an inactive node hides its whole subtree.
    if (!object.activeInHierarchy()) continue;
    if (object.name() == ShoppingScripts::SceneNames::kPriceTag) {
      SetPrice* tag = object.GetComponent<SetPrice>();
      if (!tag) tag = object.AddComponent<SetPrice>();
      tag->Shelf = &row;
    }
    TagPrices(*child, row);
  }
}

}  // namespace

void ShoppingShelf::Awake() {
  for (const auto& row : Shelfs) {
    if (row) row->ShelfData = this;
  }
  for (const auto& row : Shelfs) {
    if (!row) continue;
    engine::Transform* background = nullptr;
    for (engine::Transform* child : row->transform().children()) {
      if (child->gameObject().name() == ShoppingScripts::SceneNames::kPriceBG) {
        background = child;
        break;
      }
    }
    TagPrices(row->transform(), *row);
    // Tags are linked before this test, so a row without a background still gets them. The
    // background is linked even when inactive.
    if (!background) continue;
    SetPrice* tag = background->gameObject().GetComponent<SetPrice>();
    if (!tag) tag = background->gameObject().AddComponent<SetPrice>();
    tag->Shelf = row.get();
  }
}

void ShoppingShelf::ActivateTrigger(Racks* shelf) {
  for (const auto& row : Shelfs) {
    // A null `shelf` matches no row, so every highlight goes off.
    if (!row || row.get() == shelf) continue;
    if (row->ToggleShelf && row->ToggleShelf->activeSelf()) row->ToggleShelf->SetActive(false);
  }
  if (shelf && shelf->ToggleShelf && !shelf->ToggleShelf->activeSelf()) {
    shelf->ToggleShelf->SetActive(true);
  }
}

int ShoppingShelf::CountItems() const {
  int total = 0;
  for (const auto& row : Shelfs) {
    // Sums the rows' own counts; the unit's TotalItems field is not read.
    if (row) total += row->TotalItems;
  }
  return total;
}
