#pragma once
// Stacks the active children of an element, top to bottom (Vertical) or left
// to right (Horizontal), so that rows cloned into a list line up. With
// fitContent the element grows along the axis to hold them (a scroll view's
// content). UISystem applies layouts before hit testing and drawing.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class LayoutAxis { Vertical, Horizontal };

class LayoutGroup final : public Behaviour<LayoutGroup> {
 public:
  LayoutAxis axis = LayoutAxis::Vertical;
  float spacing = 0;
  glm::vec4 padding{0};  // left, right, top, bottom
  // Stretch children across the other axis (inside the padding).
  bool controlChildSize = false;
  bool fitContent = false;

  // Places the children now (UISystem calls it; tests may too).
  void Apply();
  // Depth of this element in its hierarchy; deeper groups are laid out first.
  int depth() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
