#include "game/customers/EnvNavmesh.h"
