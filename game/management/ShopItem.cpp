#include "game/management/ShopItem.h"
