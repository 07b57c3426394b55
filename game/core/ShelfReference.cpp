#include "game/core/ShelfReference.h"

#include "engine/core/World.h"
#include "game/core/ShoppingController.h"

void ShelfReference::Awake() { _Controller = world().FindObjectOfType<ShoppingController>(true); }
