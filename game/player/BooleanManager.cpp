#include "game/player/BooleanManager.h"
