#include "game/core/ShoppingUI.h"
