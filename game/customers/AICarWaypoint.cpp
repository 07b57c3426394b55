/*
 * Moves a car a step per frame. Update takes its target from CurrentWaypoint, gives up the frame
 * when ObstacleAhead finds something, and otherwise turns and drives in a single transform write.
 * currentWaypointIndex carries the progress along the route; Update advances it on arrival and
 * CurrentWaypoint when it skips removed points.
 */
#include "game/customers/AICarWaypoint.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

void AICarWaypoint::Update() {
  engine::Transform* waypoint = CurrentWaypoint();
  if (!waypoint) return;
  const glm::vec3 target = waypoint->position();
  const glm::vec3 here = transform().position();

  if (ObstacleAhead()) return;

  glm::vec3 to = target - here;
  to.y = 0;
  // The arrival frame only advances the index and does not move. With a stoppingDistance above
  // zero, this also keeps a zero vector from reaching normalize below.
  if (glm::length(to) < stoppingDistance) {
    currentWaypointIndex = (currentWaypointIndex + 1) % static_cast<int>(waypoints.size());
    return;
  }

  const float dt = world().time().deltaTime;
  const glm::quat wanted = engine::LookRotation(glm::normalize(to));
  const glm::quat now = transform().rotation();
  // The angle between the two rotations, in degrees.
  const float cosHalf = std::min(1.0f, std::fabs(glm::dot(now, wanted)));
  // The fabs above treats q and -q as the same rotation, and the min keeps acos from giving NaN
  // when rounding lifts the dot past 1.
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  const float most = std::max(turnSpeed, 0.0f) * dt;
  // With turnSpeed 2 and a frame of 0.02 s, most is 0.04 degrees, so a car 10 degrees off slerps
  // by 0.004.
  const glm::quat turn =
      angle <= most || angle < 1e-4f ? wanted : glm::slerp(now, wanted, most / angle);
  // Turn, then drive along the new heading: one move, so the car and its
  // parts are marked once a frame.
  const glm::vec3 heading = transform().RotationAfterSetting(turn) * engine::kForward;
  transform().SetPositionAndRotation(here + heading * (speed * dt), turn);
}

bool AICarWaypoint::ObstacleAhead() {
  auto* physics = world().GetSystem<engine::PhysicsWorld>();
  // Without physics or a positive distance the road counts as clear.
  if (!physics || obstacleDetectionDistance <= 0) return false;
  const glm::vec3 direction = transform().forward();
  const glm::vec3 origin = transform().position() + transform().rotation() * raycastOffset;
  // The car's own body may lie on the ray: the ray looks past it.
  return static_cast<bool>(
      physics->Raycast(origin, direction, obstacleDetectionDistance, obstacleLayer, &transform()));
}

engine::Transform* AICarWaypoint::CurrentWaypoint() {
  const int count = static_cast<int>(waypoints.size());
  if (count == 0) return nullptr;
  // The index is a public field, so a value outside the route restarts it at 0.
  if (currentWaypointIndex < 0 || currentWaypointIndex >= count) currentWaypointIndex = 0;
  // One round at most, so a route of removed points ends in null instead of looping forever.
  for (int tried = 0; tried < count; ++tried) {
    if (engine::Transform* point = waypoints[currentWaypointIndex].get()) return point;
    currentWaypointIndex = (currentWaypointIndex + 1) % count;
  }
  return nullptr;
}
