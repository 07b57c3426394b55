#pragma once
// Marks a customer's card and cash, so that the player can aim at them at
// the counter. It carries no data.

#include "engine/core/Component.h"

class CardID final : public engine::Behaviour<CardID> {};
