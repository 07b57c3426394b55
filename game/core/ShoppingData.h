#pragma once
// Sits beside the hub; carries no behaviour.

#include "engine/core/Component.h"

class ShoppingData : public engine::Behaviour<ShoppingData> {};
