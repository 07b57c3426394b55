#pragma once
// The scene flow's components on the built scenes: ShopLoad on the first
// scene's "ShopLoad"; LoadingScreen (with ShopMain) on the loading screen's
// "LoadingScreen", wired to its text, bar, start button and faded group;
// GameStarter on the store's "GameStarter", switching on "Manager" and
// "Player" after the opening "Cutscene", whose "SpeedButton" steps its speed.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

void AttachFirstSceneFlow(engine::World& world);
void AttachLoadingScreen(engine::World& world);
void AttachSceneFlow(engine::World& world);

}  // namespace aisle::content
