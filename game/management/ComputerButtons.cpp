#include "game/management/ComputerButtons.h"

void ComputerButtons::TakeController() { bound_ = true; }
