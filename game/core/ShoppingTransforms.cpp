#include "game/core/ShoppingTransforms.h"
