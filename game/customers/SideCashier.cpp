#include "game/customers/SideCashier.h"
