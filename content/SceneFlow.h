#pragma once
// Gives the built store scene its starter: GameStarter on "GameStarter",
// switching on "Manager" and "Player" after the opening "Cutscene".

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

void AttachSceneFlow(engine::World& world);

}  // namespace aisle::content
