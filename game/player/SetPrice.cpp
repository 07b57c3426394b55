#include "game/player/SetPrice.h"
