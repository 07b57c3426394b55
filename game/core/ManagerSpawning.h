#pragma once
// One order line: which model to copy, how many units, and how they come
// (small box, big box, or placed in the store without a box).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"

class ManagerSpawning : public engine::Behaviour<ManagerSpawning> {
 public:
  engine::Ref<engine::GameObject> ModelToLoad;
  int ItemsToSpawn = 0;
  std::string NameItem;  // also the line's notification text
  float PriceValue = 0;
  bool IsBigBox = false;
  bool ShouldPlaceInside = false;
  engine::Sprite IconItem;
};
