#include "game/core/ShoppingData.h"
