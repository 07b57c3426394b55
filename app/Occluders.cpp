#include "app/Occluders.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace aisle::app {

namespace {

// Faces narrower than this hide too little to be worth testing against.
constexpr float kNarrowest = 0.3f;
// What a face hides lies at least this far behind it, clear of depth rounding.
constexpr float kBehind = 0.005f;
// The outline is shrunk by this many pixels, clear of the rasteriser's edge rules.
constexpr float kMarginPixels = 2.0f;

// Half the box's sides, in the world.
struct HalfAxes {
  glm::vec3 a, b, c;
  explicit HalfAxes(const MeshInstance& i)
      : a(glm::vec3(i.model[0]) * (0.5f * i.size.x)),
        b(glm::vec3(i.model[1]) * (0.5f * i.size.y)),
        c(glm::vec3(i.model[2]) * (0.5f * i.size.z)) {}
};

}  // namespace

void Occluders::Build(const glm::mat4& viewProj, const glm::vec3& eye, glm::ivec2 renderSize,
                      const std::vector<MeshInstance>& boxes, std::size_t most) {
  viewProj_ = viewProj;
  faces_.clear();
  if (!most) return;
  const float margin =
      kMarginPixels * 2.0f / float(std::max(std::min(renderSize.x, renderSize.y), 1));
  // The view's side planes, to pass over boxes out of sight at once.
  glm::vec4 planes[4];
  for (int i = 0; i < 2; ++i) {
    const glm::vec4 row(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]);
    const glm::vec4 w(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
    planes[2 * i] = w + row;
    planes[2 * i + 1] = w - row;
  }
  for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  const float narrowest2 = 0.25f * kNarrowest * kNarrowest;
  for (const MeshInstance& box : boxes) {
    if (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0) continue;
    const HalfAxes half(box);
    const glm::vec3 axes[3] = {half.a, half.b, half.c};
    const float a2 = glm::dot(half.a, half.a), b2 = glm::dot(half.b, half.b),
                c2 = glm::dot(half.c, half.c);
    // Two sides at least as wide as the narrowest face.
    if (int(a2 >= narrowest2) + int(b2 >= narrowest2) + int(c2 >= narrowest2) < 2) continue;
    const glm::vec3 centre(box.model[3]);
    const float radius = std::sqrt(a2) + std::sqrt(b2) + std::sqrt(c2);
    bool seen = true;
    for (const glm::vec4& p : planes)
      seen = seen && glm::dot(glm::vec3(p), centre) + p.w >= -radius;
    if (!seen) continue;
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 u = axes[(k + 1) % 3], v = axes[(k + 2) % 3];
      if (glm::dot(u, u) < narrowest2 || glm::dot(v, v) < narrowest2) continue;
      for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 middle = centre + side * axes[k];
        glm::vec3 normal = glm::cross(u, v);
        const float length = glm::length(normal);
        if (length < 1e-12f) continue;
        normal /= length;
        if (glm::dot(normal, eye - middle) < 0) normal = -normal;
        // Only faces that look towards the eye are drawn; the eye must be
        // clear of the face's plane, not on it.
        if (glm::dot(normal, eye - middle) <= kBehind) continue;
        if (glm::dot(normal, side * axes[k]) <= 0) continue;  // the far face of the box
        const glm::vec3 corners[4] = {middle - u - v, middle + u - v, middle + u + v,
                                      middle - u + v};
        glm::vec2 at[4];
        bool inFront = true;
        for (int i = 0; i < 4 && inFront; ++i) {
          const glm::vec4 clip = viewProj * glm::vec4(corners[i], 1.0f);
          // Wholly past the near plane, so no part of the face is clipped away.
          inFront = clip.w > 1e-6f && clip.z > -0.999f * clip.w;
          if (inFront) at[i] = glm::vec2(clip) / clip.w;
        }
        if (!inFront) continue;
        float area = 0;
        for (int i = 0; i < 4; ++i) {
          const glm::vec2 p = at[i], q = at[(i + 1) % 4];
          area += p.x * q.y - q.x * p.y;
        }
        area *= 0.5f;
        if (std::abs(area) < 1e-6f) continue;
        Face face{glm::min(glm::min(at[0], at[1]), glm::min(at[2], at[3])),
                  glm::max(glm::max(at[0], at[1]), glm::max(at[2], at[3])),
                  normal,
                  glm::dot(normal, middle),
                  {},
                  {},
                  std::abs(area)};
        bool wide = true;
        for (int i = 0; i < 4; ++i) {
          const glm::vec2 e = at[(i + 1) % 4] - at[i];
          glm::vec2 inward = area > 0 ? glm::vec2(-e.y, e.x) : glm::vec2(e.y, -e.x);
          const float l = glm::length(inward);
          if (l < 1e-9f) {
            wide = false;
            break;
          }
          inward /= l;
          face.edge[i] = inward;
          face.edgeOffset[i] = glm::dot(inward, at[i]) + margin;
        }
        if (wide) faces_.push_back(face);
      }
    }
  }
  if (faces_.size() > most) {
    std::nth_element(faces_.begin(), faces_.begin() + static_cast<std::ptrdiff_t>(most),
                     faces_.end(), [](const Face& x, const Face& y) { return x.area > y.area; });
    faces_.resize(most);
  }
  // The largest first: they hide the most.
  std::sort(faces_.begin(), faces_.end(),
            [](const Face& x, const Face& y) { return x.area > y.area; });
}

bool Occluders::Hides(const MeshInstance& mesh) const {
  if (faces_.empty()) return false;
  const HalfAxes half(mesh);
  const glm::vec3 centre(mesh.model[3]);
  // Past its sphere the box needs no closer look.
  const float radius = glm::length(half.a) + glm::length(half.b) + glm::length(half.c);
  // Its centre on the screen lies inside any face that hides it.
  const glm::vec4 c = viewProj_ * glm::vec4(centre, 1.0f);
  if (c.w <= 1e-6f) return false;
  const glm::vec2 onScreen = glm::vec2(c) / c.w;
  bool bounded = false;
  glm::vec2 low(0), high(0);
  for (const Face& face : faces_) {
    if (onScreen.x < face.low.x || onScreen.y < face.low.y || onScreen.x > face.high.x ||
        onScreen.y > face.high.y) {
      continue;
    }
    // The box's corner nearest the eye's side of the face's plane must lie behind it.
    const float depth = glm::dot(face.normal, centre) - face.offset;
    if (depth > -kBehind) continue;
    if (depth + radius > -kBehind) {
      const float reach = std::abs(glm::dot(face.normal, half.a)) +
                          std::abs(glm::dot(face.normal, half.b)) +
                          std::abs(glm::dot(face.normal, half.c));
      if (depth + reach > -kBehind) continue;
    }
    if (!bounded) {
      // The box's outline on the screen, bounded by its corners' rectangle.
      const glm::vec4 a = viewProj_ * glm::vec4(half.a, 0.0f);
      const glm::vec4 b = viewProj_ * glm::vec4(half.b, 0.0f);
      const glm::vec4 d = viewProj_ * glm::vec4(half.c, 0.0f);
      low = glm::vec2(1e30f);
      high = glm::vec2(-1e30f);
      for (int i = 0; i < 8; ++i) {
        const glm::vec4 p = c + ((i & 1) ? a : -a) + ((i & 2) ? b : -b) + ((i & 4) ? d : -d);
        if (p.w <= 1e-6f) return false;  // reaches behind the eye
        const glm::vec2 s = glm::vec2(p) / p.w;
        low = glm::min(low, s);
        high = glm::max(high, s);
      }
      bounded = true;
    }
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i) {
      // The rectangle's corner furthest out across this edge.
      const glm::vec2 n = face.edge[i];
      const glm::vec2 corner(n.x >= 0 ? low.x : high.x, n.y >= 0 ? low.y : high.y);
      inside = glm::dot(n, corner) >= face.edgeOffset[i];
    }
    if (inside) return true;
  }
  return false;
}

}  // namespace aisle::app
