#pragma once
// Whether a customer speaks with a male or a female voice; set on each
// customer template.

#include "engine/core/Component.h"
#include "game/customers/CustomerEnums.h"

class AiGender : public engine::Behaviour<AiGender> {
 public:
  ShoppingScripts::Enum::Genders gender = ShoppingScripts::Enum::Genders::Male;
};
