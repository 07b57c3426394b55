#pragma once
// Gives the built store scene its customers and street life: the spawner on
// "ShoppingNPC" with the street's points and every customer look, the voice
// player, the counter's queue, the checkout hint's outline, and a driver on
// every car for its route. Call it once the store's objects exist.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachCustomers(engine::World& world, const GameData& data);

}  // namespace aisle::content
