#pragma once
// Fires its event on the first click of a button ever (remembered under the
// button's object name + "_Triggered").

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Button;
}  // namespace engine

class SingleUseButtonWithPrefs : public engine::Behaviour<SingleUseButtonWithPrefs> {
 public:
  engine::Ref<engine::Button> targetButton;
  engine::UIEvent<> onButtonClicked;
  std::string prefsKey;

  void OnEnable() override;
  void Clicked();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  engine::Ref<engine::Button> bound_;
};
