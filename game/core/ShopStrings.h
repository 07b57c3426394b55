#pragma once
// The fixed key names of the store. Constants: they never change once the
// program runs, so every reader sees the same names.

#include <string>

namespace ShoppingScripts {

struct ShopStrings {
  static inline const std::string NameStore = "storeName";
  static inline const std::string DoorStatusA = "doorA";
  static inline const std::string DoorStatusB = "doorB";
  static inline const std::string DoorStatusC = "doorC";
  static inline const std::string ValueResolution = "resolution";
  static inline const std::string ValueLookX = "LookXValue";
  static inline const std::string ValueLookY = "LookYValue";
  static inline const std::string ValueCashier = "CashierLook";
  static inline const std::string StoreLevel = "LevelStore";
  static inline const std::string CashValue = "CashValue";
  // A prefix: the colour keys are "_Color" followed by "r", "g", "b" or "a".
  static inline const std::string ColorMode = "_Color";
  static inline const std::string ExpandBoxOne = "_BoxOne";
  static inline const std::string ExpandBoxTwo = "_BoxTwo";
  static inline const std::string ContainerGamePlay = "GamePlayContainers";
  static inline const std::string ContainerShelf = "ShelfDataContainer";
  static inline const std::string LevelPickedValue = "LevelPicker";
};

}  // namespace ShoppingScripts
