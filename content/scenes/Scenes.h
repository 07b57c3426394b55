#pragma once
// The builders of the three scenes, in build order, and the sound clips and
// HUD they use.

#include "content/Data.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace aisle::content {

// "ShopLoad": a splash that moves on after a few seconds.
void BuildFirstScene(engine::World& world);
// "LoadingScreen": loading text, filled bar and start button.
void BuildLoadingScene(engine::World& world);
// "MainShopScene": the store.
void BuildStoreScene(engine::World& world, const GameData& data);

// The store's HUD under `hub` (the "Manager" object): panels, buttons,
// sticks, the computer and every screen the game shows.
engine::GameObject* BuildStoreHud(engine::World& world, const GameData& data,
                                  engine::GameObject* hub);

// Registers the game's sound clips with the world's audio system.
void RegisterSoundClips(engine::World& world);

}  // namespace aisle::content
