#pragma once
// Base of the elements a player operates: buttons, sliders, input fields.
// Operable when its own interactable flag and every canvas group above it
// allow, and it is active and enabled.

#include "engine/core/Component.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsInteractable() const;
};

// True unless a canvas group on the object or above it forbids interaction.
bool GroupsAllowInteraction(const GameObject& object);

}  // namespace engine
