#pragma once
// Gives every furniture template its ShelfReference, with the template's
// ghost as the model the player moves. Call it once the templates exist.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachFurniture(engine::World& world, const GameData& data);

}  // namespace aisle::content
