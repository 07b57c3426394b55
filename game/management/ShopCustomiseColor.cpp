#include "game/management/ShopCustomiseColor.h"
