#include "game/core/ShoppingButtonsLinker.h"
