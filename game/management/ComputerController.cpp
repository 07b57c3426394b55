#include "game/management/ComputerController.h"

const ShopItem* ComputerController::FindItem(std::string_view NameItem) const {
  for (const auto& category : COMP) {
    if (!category) continue;
    for (const ShopItem& item : category->Items) {
      if (item.NameItem == NameItem) return &item;
    }
  }
  return nullptr;
}

const ShopItem* ComputerController::FindItemByIcon(std::string_view IconName) const {
  for (const auto& category : COMP) {
    if (!category) continue;
    for (const ShopItem& item : category->Items) {
      if (item.ImageIcon.name == IconName) return &item;
    }
  }
  return nullptr;
}

engine::Sprite ComputerController::FindIcon(std::string_view IconName) const {
  const ShopItem* item = FindItemByIcon(IconName);
  return item ? item->ImageIcon : engine::Sprite{};
}
