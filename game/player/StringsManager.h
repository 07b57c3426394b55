#pragma once
// The player's eraser mode as text, so the checkout can put it back when
// the player leaves the register.

#include <string>

#include "engine/core/Component.h"

class StringsManager : public engine::Behaviour<StringsManager> {
 public:
  std::string ModeActiveErased = "false";
};
