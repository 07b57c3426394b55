#pragma once
// The store-name panel: the player types a name and confirms it, which lets
// the player start moving on the first launch.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class LoginPanel : public engine::Behaviour<LoginPanel> {
 public:
  engine::Ref<engine::Button> BtnVerifie;
  engine::Ref<engine::InputField> fieldValue;

  void Awake() override;
  void LateUpdate() override;

  // Confirms the typed name.
  void NextTutorial();
};
