#pragma once
// Gives the built store scene the player's walking parts, the doors and the
// store's sounds. Call it once the store scene's objects exist (inside or
// after its build scope): what the scene already has is kept, what is
// missing is added.

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Slider;
class World;
}  // namespace engine

namespace aisle::content {

class UiKit;

void AttachPlayerAndSounds(engine::World& world);

// The settings panel's sound volume slider ("SoundSlider", with its label),
// for a panel builder that wants to place it itself.
engine::Slider* AddSoundSlider(UiKit& ui, engine::GameObject* panel, glm::vec2 position);

}  // namespace aisle::content
