#pragma once
// Present in the store scene; it has no behaviour of its own.

#include "engine/core/Component.h"

class ShoppingAI : public engine::Behaviour<ShoppingAI> {};
