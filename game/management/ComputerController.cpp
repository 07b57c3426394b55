#include "game/management/ComputerController.h"
