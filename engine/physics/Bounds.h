/*
 * Keeps a box as its centre and half size, so the containment and overlap tests compare centre
 * distances with extents on each axis.
 */
#pragma once
// An axis-aligned box in world space.

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0};
  glm::vec3 extents{0};  // half the size

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    // Corners (0,0,0) and (4,2,2) give centre (2,1,1) and extents (2,1,1).
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }

  bool Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    glm::vec3 d = glm::abs(o.center - center);
    glm::vec3 e = extents + o.extents;
    // Equality counts, so boxes that just share a face intersect.
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(const Bounds& o) {
    *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
  }
};

}  // namespace engine
