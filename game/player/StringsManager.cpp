#include "game/player/StringsManager.h"
