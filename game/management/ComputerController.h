#pragma once
// The ordering computer. The hub finds it at start-up; its catalog and
// basket come with the computer itself.

#include "engine/core/Component.h"

class ComputerController : public engine::Behaviour<ComputerController> {};
