#pragma once
// The store-name panel: the player types a name and confirms it, which lets
// the player start moving. The hub shows it whenever no name is stored.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

class LoginPanel : public engine::Behaviour<LoginPanel> {
 public:
  static constexpr int MaxNameLength = 20;  // characters

  engine::Ref<engine::Button> BtnVerifie;
  engine::Ref<engine::InputField> fieldValue;

  void Awake() override;
  void LateUpdate() override;

  // Confirms the typed name; a name with nothing visible is refused.
  void NextTutorial();

  // The name as it is stored: control and invisible characters and broken
  // bytes dropped, spaces trimmed, at most MaxNameLength characters; "" when
  // nothing visible is left.
  static std::string CleanName(std::string_view typed);
};
