#pragma once
// Puts the game into a world: the platform systems it needs, every template
// and the build list of its three scenes (the first scene, the loading
// screen, "MainShopScene"). The windowed front end and the headless runner
// both start here.

#include "game/core/SceneNames.h"

namespace engine {
class World;
}

namespace aisle {

using ShoppingScripts::SceneNames::kFirstScene;
using ShoppingScripts::SceneNames::kLoadingScene;
using ShoppingScripts::SceneNames::kStoreScene;

void InstallGame(engine::World& world);

}  // namespace aisle
