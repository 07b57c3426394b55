#include "game/customers/ItemInfo.h"
