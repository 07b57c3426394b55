#pragma once
// Draws a coloured outline around the meshes of its object and its children
// while the component is enabled; switching it on and off is how the game
// blinks a hint.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class OutlineMode {
  OutlineAll,
  OutlineVisible,
  OutlineHidden,
  OutlineAndSilhouette,
  SilhouetteOnly
};

class Outline : public Behaviour<Outline> {
 public:
  glm::vec4 color{1, 1, 1, 1};
  float width = 2;  // pixels at a resolution scale of 1
  OutlineMode mode = OutlineMode::OutlineAll;
};

}  // namespace engine
