#pragma once
// Rectangles of the UI. Canvas units and screen pixels both have their origin
// at the bottom-left corner with y up; a front end whose window has y down
// flips it with ScreenFromWindow.

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {

struct UIRect {
  glm::vec2 min{0};
  glm::vec2 max{0};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  // Edges count as inside, so a tap on a shared edge lands on the top element.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  UIRect Intersect(const UIRect& o) const {
    UIRect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
  friend bool operator==(const UIRect&, const UIRect&) = default;
};

// A window position (origin top-left, y down) as a screen position.
inline glm::vec2 ScreenFromWindow(glm::vec2 window, glm::vec2 screenSize) {
  return {window.x, screenSize.y - window.y};
}

}  // namespace engine
