#include "game/customers/AiGender.h"
