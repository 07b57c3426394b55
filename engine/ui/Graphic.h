#pragma once
// A visible UI element: a colour, and whether it takes touches.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

class Graphic : public Component {
 public:
  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& color) { color_ = color; }

  // Touches land on the top-most graphic with this set; others let them through.
  bool raycastTarget = true;

 private:
  glm::vec4 color_{1, 1, 1, 1};
};

}  // namespace engine
