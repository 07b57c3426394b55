#include "app/LampLists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace aisle::app {

LampMask LampsReaching(const std::vector<PointLightDraw>& lamps, const glm::vec3& centre,
                       float radius) {
  LampMask mask = 0;
  // Past the lamps the lit pass can hold lie the flag bits (kPainted, kSunReaches).
  const size_t count = std::min<size_t>(lamps.size(), FrameScene::kMaxPointLights);
  for (size_t i = 0; i < count; ++i) {
    const PointLightDraw& l = lamps[i];
    // A little beyond the range, so that rounding never drops a lamp that
    // still adds a trace of light.
    float reach = l.range + radius;
    reach += 1e-3f + 1e-4f * reach;
    const glm::vec3 d = l.position - centre;
    if (glm::dot(d, d) < reach * reach) mask |= LampMask(1) << i;
  }
  return mask;
}

void FacesAsCells(const MeshInstance& box, const glm::vec3& eye, float cell, int maxPerAxis,
                  std::vector<MeshInstance>& out) {
  glm::vec3 axisLength;
  for (int a = 0; a < 3; ++a) axisLength[a] = glm::length(glm::vec3(box.model[a]));
  const glm::vec3 size(box.size);
  // Each cell reaches a hair past its edges: over its neighbours and over
  // the faces it meets, so that rounding never opens a crack between them.
  constexpr float kHair = 5e-4f;
  for (int a = 0; a < 3; ++a) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 normal(0), across(0);
      normal[a] = side;
      across[b] = 1;
      // Only faces that look towards the eye: the box's back faces are culled.
      const glm::vec3 centre = glm::vec3(box.model * glm::vec4(normal * (0.5f * size[a]), 1));
      const glm::vec3 outward = glm::vec3(box.model * glm::vec4(normal, 0));
      if (glm::dot(eye - centre, outward) <= 0) continue;
      // The plane mesh lies in its x and z with its normal along y: turn it
      // so that y is the face's outward normal (a rotation, so its front
      // stays outward).
      const glm::vec3 along = glm::cross(across, normal);
      const int d = std::abs(along[b]) > 0.5f ? b : c;
      glm::mat4 turn(1);
      turn[0] = glm::vec4(across, 0);
      turn[1] = glm::vec4(normal, 0);
      turn[2] = glm::vec4(along, 0);
      const float lengthU = axisLength[b] * size[b], lengthV = axisLength[d] * size[d];
      const int nu = std::clamp(static_cast<int>(std::ceil(lengthU / cell)), 1, maxPerAxis);
      const int nv = std::clamp(static_cast<int>(std::ceil(lengthV / cell)), 1, maxPerAxis);
      const float padU = kHair / std::max(lengthU, 1e-6f), padV = kHair / std::max(lengthV, 1e-6f);
      for (int i = 0; i < nu; ++i) {
        const float u0 = -0.5f + float(i) / float(nu) - padU;
        const float u1 = -0.5f + float(i + 1) / float(nu) + padU;
        for (int j = 0; j < nv; ++j) {
          const float v0 = -0.5f + float(j) / float(nv) - padV;
          const float v1 = -0.5f + float(j + 1) / float(nv) + padV;
          glm::vec3 offset = normal * (0.5f * size[a]);
          offset += across * (0.5f * (u0 + u1) * size[b]);
          offset += along * (0.5f * (v0 + v1) * size[d] * along[d]);
          MeshInstance face = box;
          face.model = glm::translate(box.model, offset) * turn;
          // Flat: a hair of height keeps its bounds and normal well formed.
          face.size = glm::vec4((u1 - u0) * size[b], 1e-3f, (v1 - v0) * size[d], box.size.w);
          out.push_back(face);
        }
      }
    }
  }
}

namespace {

// The up axis of a mesh's own frame, when it points straight up.
bool Upright(const MeshInstance& i) {
  const glm::vec3 up(i.model[1]);
  const float length = glm::length(up);
  return length > 1e-6f && up.y > 0.9999f * length;
}

// Whether the upward face of a box or plane holds every corner of the
// patch's footprint (in its own frame, where the face is -0.5 to 0.5).
bool Holds(const MeshInstance& face, bool plane, const std::array<glm::vec3, 4>& corners,
           float bottom) {
  if (!Upright(face) || face.size.x <= 0 || face.size.z <= 0) return false;
  const float top =
      face.model[3].y + (plane ? 0.0f : 0.5f * glm::length(glm::vec3(face.model[1])) * face.size.y);
  if (top > bottom + 1e-3f || top < bottom - kPaintGap) return false;
  const glm::mat4 toLocal =
      glm::inverse(face.model * glm::scale(glm::mat4(1), glm::vec3(face.size.x, 1, face.size.z)));
  for (const glm::vec3& c : corners) {
    const glm::vec3 q(toLocal * glm::vec4(c, 1));
    if (std::abs(q.x) > 0.5f + 1e-4f || std::abs(q.z) > 0.5f + 1e-4f) return false;
  }
  return true;
}

}  // namespace

bool AsFloorPaint(const MeshInstance& patch, const std::vector<MeshInstance>& boxes,
                  const std::vector<MeshInstance>& planes, FloorPaint& out) {
  const glm::vec3 size(patch.size);
  if (glm::vec3(patch.emission) != glm::vec3(0) || !Upright(patch) || size.x <= 0 ||
      size.y <= 0 || size.z <= 0) {
    return false;
  }
  const float thickness = glm::length(glm::vec3(patch.model[1])) * size.y;
  if (thickness > kPaintThickness) return false;
  const float bottom = patch.model[3].y - 0.5f * thickness;
  std::array<glm::vec3, 4> corners;
  for (int k = 0; k < 4; ++k) {
    const glm::vec3 local((k & 1 ? 0.5f : -0.5f) * size.x, -0.5f * size.y,
                          (k & 2 ? 0.5f : -0.5f) * size.z);
    corners[size_t(k)] = glm::vec3(patch.model * glm::vec4(local, 1));
  }
  const bool held =
      std::any_of(boxes.begin(), boxes.end(),
                  [&](const MeshInstance& b) { return Holds(b, false, corners, bottom); }) ||
      std::any_of(planes.begin(), planes.end(),
                  [&](const MeshInstance& p) { return Holds(p, true, corners, bottom); });
  if (!held) return false;
  out.toLocal = glm::inverse(patch.model * glm::scale(glm::mat4(1), size));
  out.color = patch.color;
  out.below = -0.5f - kPaintGap / size.y / glm::length(glm::vec3(patch.model[1]));
  // The world bounds of the footprint, from the bottom less the gap to the top.
  out.low = glm::vec3(1e30f);
  out.high = glm::vec3(-1e30f);
  for (const glm::vec3& c : corners) {
    out.low = glm::min(out.low, c);
    out.high = glm::max(out.high, c);
  }
  out.low.y = bottom - kPaintGap;
  out.high.y = bottom + thickness;
  return true;
}

bool PaintReaches(const FloorPaint& paint, const MeshInstance& mesh) {
  // Every shape lies within its unit box scaled by its size: its world box,
  // tight for the floor's level cells and tiles.
  const glm::vec3 centre(mesh.model[3]);
  glm::vec3 half(0);
  for (int a = 0; a < 3; ++a) half += glm::abs(glm::vec3(mesh.model[a])) * (0.5f * std::abs(mesh.size[a]));
  half += 1e-4f;
  return glm::all(glm::lessThanEqual(centre - half, paint.high)) &&
         glm::all(glm::greaterThanEqual(centre + half, paint.low));
}

void GroupByLamps(std::vector<LitInstance>& list, std::size_t maxRuns,
                  std::vector<LampRun>& runs) {
  runs.clear();
  if (list.empty()) return;
  // Sorted as keys, not as instances: the set or run above, the distance
  // below (a float that is never negative orders as its bits).
  using Key = std::pair<std::uint64_t, std::uint32_t>;
  static thread_local std::vector<Key> keys;
  auto distanceBits = [](float d) {
    std::uint32_t u;
    std::memcpy(&u, &d, sizeof u);
    return std::uint64_t(u);
  };
  keys.clear();
  for (std::size_t k = 0; k < list.size(); ++k) {
    keys.emplace_back(std::uint64_t(list[k].lamps) << 32 | distanceBits(std::max(list[k].distance2, 0.0f)),
                      static_cast<std::uint32_t>(k));
  }
  std::sort(keys.begin(), keys.end());
  struct Group {
    LampMask lamps;
    std::size_t count;
    float nearest;
    std::vector<LampMask> members;  // the sets it took in
  };
  std::vector<Group> groups;
  for (const Key& key : keys) {
    const LitInstance& i = list[key.second];
    if (groups.empty() || groups.back().lamps != i.lamps) {
      groups.push_back({i.lamps, 0, i.distance2, {i.lamps}});
    }
    ++groups.back().count;
  }
  maxRuns = std::max<std::size_t>(maxRuns, 1);
  while (groups.size() > maxRuns) {
    auto smallest = std::min_element(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
      return a.count < b.count;
    });
    const Group taken = *smallest;
    groups.erase(smallest);
    auto growth = [&taken](const Group& g) {
      return std::popcount(g.lamps | taken.lamps) - std::popcount(g.lamps);
    };
    Group& into = *std::min_element(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
      const int ga = growth(a), gb = growth(b);
      return ga != gb ? ga < gb : std::popcount(a.lamps) < std::popcount(b.lamps);
    });
    into.lamps |= taken.lamps;
    into.count += taken.count;
    into.nearest = std::min(into.nearest, taken.nearest);
    into.members.insert(into.members.end(), taken.members.begin(), taken.members.end());
  }
  // Runs near to far by their nearest mesh, so the depth test still spares
  // most hidden pixels.
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
  std::vector<std::pair<LampMask, std::size_t>> rank;  // a set first seen -> its run
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (LampMask m : groups[g].members) rank.emplace_back(m, g);
  }
  std::sort(rank.begin(), rank.end());
  for (Key& key : keys) {
    LitInstance& i = list[key.second];
    const std::size_t g =
        std::lower_bound(rank.begin(), rank.end(), std::make_pair(i.lamps, std::size_t(0)))->second;
    i.lamps = groups[g].lamps;
    key.first = std::uint64_t(g) << 32 | (key.first & 0xFFFFFFFFu);
  }
  std::sort(keys.begin(), keys.end());
  static thread_local std::vector<LitInstance> sorted;
  sorted.clear();
  for (const Key& key : keys) sorted.push_back(list[key.second]);
  list.swap(sorted);
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (runs.empty() || runs.back().lamps != list[k].lamps) runs.push_back({list[k].lamps, k, 0});
    ++runs.back().count;
  }
}

}  // namespace aisle::app
