#pragma once
// Shows and hides its own panel; buttons call it through scene-bound calls
// ("Show", "Hide", "Toggle"), so closing a panel survives the HUD's run-time
// re-binding.

#include <span>

#include "engine/core/Component.h"

namespace aisle::content {

class PanelSwitch : public engine::Behaviour<PanelSwitch> {
 public:
  void Show();
  void Hide();
  void Toggle();

  std::span<const engine::NamedMethod> Methods() const override;
};

}  // namespace aisle::content
