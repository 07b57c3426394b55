#pragma once
// Gives the built store its checkouts: the counter's places, display,
// card terminal and the player, and the employee cashier's anchor, slots
// and animator. Call it once the store's objects exist.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachCheckout(engine::World& world, const GameData& data);

}  // namespace aisle::content
