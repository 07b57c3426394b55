#pragma once
// A common transparency and touch state for an element and everything under
// it. Nested groups multiply their alpha and AND their flags, unless a group
// ignores its parents. An element whose combined alpha is 0 is invisible and
// takes no touches.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Behaviour<CanvasGroup> {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
