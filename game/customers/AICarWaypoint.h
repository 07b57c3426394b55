#pragma once
// A car of the street: drives its route of waypoints in a loop, turning no
// faster than its turn speed, and halts while something is just in front of
// it. Scenery only; it saves nothing.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

class AICarWaypoint : public engine::Behaviour<AICarWaypoint> {
 public:
  std::vector<engine::Ref<engine::Transform>> waypoints;  // driven in order, then again
  float speed = 5;                                        // units per second
  float stoppingDistance = 1;                             // on the ground plane
  float turnSpeed = 2;                                    // degrees per second at most
  float obstacleDetectionDistance = 3;
  engine::LayerMask obstacleLayer = 0;
  glm::vec3 raycastOffset{0, 0.5f, 1};  // start of the obstacle ray, in the car's axes
  int currentWaypointIndex = 0;

  void Update() override;

  // Something of obstacleLayer, other than the car itself, is on its ray.
  bool ObstacleAhead();

 private:
  // The waypoint to drive to, passing over removed ones; none if all are gone.
  engine::Transform* CurrentWaypoint();
};
