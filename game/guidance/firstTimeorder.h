#pragma once
// On every enabling: the shelf-ordering panel the first time ever, the other
// panels afterwards (remembered under "FirstTimeOrdering").

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

class firstTimeorder : public engine::Behaviour<firstTimeorder> {
 public:
  engine::Ref<engine::GameObject> shelfOrderingPanel;
  std::vector<engine::Ref<engine::GameObject>> otherPanels;
  bool isFirstTimeOrdering = false;

  void OnEnable() override;
};
