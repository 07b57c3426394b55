#include "game/player/ShopBox.h"

#include "engine/core/World.h"
#include "game/core/ShoppingController.h"

void ShopBox::Awake() { _Controller = world().FindObjectOfType<ShoppingController>(true); }
