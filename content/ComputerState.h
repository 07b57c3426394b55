#pragma once
// Gives the store's computer panel its ComputerController: the catalog's
// categories on their buttons with every entry's model template and icon,
// the basket and its texts. Call it once the HUD exists, before the hub
// starts (the hub finds the computer at start-up).

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachComputer(engine::World& world, const GameData& data);

}  // namespace aisle::content
