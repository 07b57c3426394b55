#include "game/customers/CardID.h"
