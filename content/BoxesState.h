#pragma once
// The delivery boxes' drop marker and landing puff, the trash container
// with its lids, and the layers the player's placement ray looks through.
// Call it once the store scene's objects exist.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

void AttachBoxesAndTrash(engine::World& world);

}  // namespace aisle::content
