#include "game/core/ManagerSpawning.h"
