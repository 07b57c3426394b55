#pragma once
// Gives the built store scene its hub: the ShoppingController on "Manager"
// with its companions, their HUD texts, panels, buttons, delivery points and
// box templates found by name; the player component on "Player"; the
// settings and colour sliders bound to their stored settings. Call it once
// the store scene's objects exist, before AttachPlayerAndSounds (which looks
// for the hub). What the scene already has is kept; what is missing is added.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

void AttachStoreState(engine::World& world);

}  // namespace aisle::content
