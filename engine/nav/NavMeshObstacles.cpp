/*
 * Decides each frame which obstacles cut a hole in the mesh. UpdateObstacles compares each
 * obstacle's pose with the one it was last placed at, then calls Uncarve and Carve, which only
 * queue requests with the tile cache and clear upToDate; the mesh changes later, in RebuildTiles.
 * A changed hole is always removed before it is added again, so an obstacle holds at most one.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshWorldImpl.h"

namespace engine {

using namespace nav_impl;

void NavMeshWorld::Impl::CarveBox(const NavMeshObstacle& o, glm::vec3& min, glm::vec3& max) const {
  const Transform& t = o.transform();
  glm::vec3 c = t.TransformPoint(o.center);
  glm::mat3 m = glm::mat3_cast(t.rotation());
  glm::vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f;
  glm::vec3 e(0);
  // The world half extents of a turned box: each axis adds its absolute share. A footprint of half
  // size 1 by 1 turned 45 degrees about y reaches about 1.41 along x and z.
  for (int i = 0; i < 3; ++i) e += glm::abs(glm::column(m, i)) * half[i];
  // Grown by the agents' radius; reaching down so no agent walks under it.
  glm::vec3 grow(built.agentRadius, 0, built.agentRadius);
  min = c - e - grow - glm::vec3(0, built.agentHeight, 0);
  max = c + e + grow;
}

void NavMeshWorld::Impl::NoteBox(ObstacleState& s) const {
  s.boxPose = s.obstacle->transform().poseVersion();
  s.boxSize = s.obstacle->size;
  s.boxCenter = s.obstacle->center;
}

bool NavMeshWorld::Impl::SameBox(const ObstacleState& s, std::uint32_t pose) const {
  const NavMeshObstacle& o = *s.obstacle;
  return pose == s.boxPose && o.size == s.boxSize && o.center == s.boxCenter;
}

bool NavMeshWorld::Impl::Uncarve(ObstacleState& s) {
  if (!s.carved) return true;
  if (dtStatusFailed(cache->removeObstacle(s.ref))) return false;  // queue full: next frame
  s.carved = false;
  s.ref = 0;
  upToDate = false;
  return true;
}

void NavMeshWorld::Impl::Carve(ObstacleState& s) {
  glm::vec3 min, max;
  CarveBox(*s.obstacle, min, max);
  NoteBox(s);
  const float bmin[3] = {min.x, min.y, min.z};
  const float bmax[3] = {max.x, max.y, max.z};
  dtObstacleRef ref = 0;
  if (dtStatusFailed(cache->addBoxObstacle(bmin, bmax, &ref))) return;  // retried next frame
  s.ref = ref;
  s.carved = true;
  s.min = min;
  s.max = max;
  upToDate = false;
}

void NavMeshWorld::Impl::UpdateObstacles(float dt, bool force) {
  if (!cache) return;
  for (auto& sp : obstacles) {
    ObstacleState& s = *sp;
    NavMeshObstacle& o = *s.obstacle;
    // Read again only once the pose has changed: working out a world pose
    // under a parent is most of this loop's cost. Unmoved, the count is the
    // one last read.
    if (!s.seen || s.pose.moved) {
      s.pose.moved = false;
      const Transform& t = o.transform();
      const std::uint32_t count = t.poseVersion();
      if (!s.seen || count != s.seenPose) {
        s.position = t.position();
        s.rotation = t.rotation();
        s.seenPose = count;
        s.seen = true;
        s.atRest = false;
      }
    }
    const std::uint32_t pose = s.seenPose;
    if (!o.carving) {
      Uncarve(s);
      // Forgetting the placement means that switching carving on later carves at once.
      s.placed = false;
      continue;
    }
    bool moved = false;
    if (s.placed && !(s.atRest && o.carvingMoveThreshold == s.restThreshold)) {
      // Measured from the last placement, not the last frame, so slow drift adds up until it
      // counts. The inner abs treats q and -q as the same rotation; 1e-4 lets through a turn of
      // about 1.6 degrees.
      moved = glm::length(s.position - s.lastPosition) > o.carvingMoveThreshold ||
              std::abs(std::abs(glm::dot(s.rotation, s.lastRotation)) - 1) > 1e-4f;
      s.atRest = !moved;
      s.restThreshold = o.carvingMoveThreshold;
    }
    if (!s.placed || moved) {
      s.lastPosition = s.position;
      s.lastRotation = s.rotation;
      s.atRest = false;
      s.still = 0;
      // An obstacle seen for the first time skips this and is carved right away, even with
      // carveOnlyStationary on.
      if (s.placed && o.carveOnlyStationary) {
        Uncarve(s);  // moving: no hole until it stands still
      } else if (Uncarve(s)) {
        Carve(s);
      }
      s.placed = true;
      continue;
    }
    s.still += dt;
    if (!s.carved && (force || !o.carveOnlyStationary || s.still >= o.carvingTimeToStationary)) {
      Carve(s);
    } else if (s.carved && !SameBox(s, pose)) {
      // The box may have changed size in code.
      glm::vec3 min, max;
      CarveBox(o, min, max);
      NoteBox(s);
      // Moves below the threshold arrive here too, as their pose count differs. If the corners
      // shifted by more than 1e-3 in total, the hole is replaced without a wait.
      if (glm::length(min - s.min) + glm::length(max - s.max) > 1e-3f && Uncarve(s)) Carve(s);
    }
  }
}

}  // namespace engine
