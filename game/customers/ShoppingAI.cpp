#include "game/customers/ShoppingAI.h"
