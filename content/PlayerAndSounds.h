#pragma once
// Gives the built store scene the player's walking parts, the doors and the
// store's sounds. Call it once the store scene's objects exist (inside or
// after its build scope): what the scene already has is kept, what is
// missing is added.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

void AttachPlayerAndSounds(engine::World& world);

}  // namespace aisle::content
