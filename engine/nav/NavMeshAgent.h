#pragma once
// A character that walks the walkable mesh: code gives it a destination and
// the crowd steers it there at its own speed, around other agents and
// carved obstacles, writing its position (and heading) into the transform
// every frame. Disabled, it leaves the transform alone and forgets its path.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// How hard an agent looks for a way around the others: the velocities it
// tries each frame (none: it only keeps apart and is pushed aside).
enum class ObstacleAvoidance { None, Low, Medium, Good, High };

class NavMeshAgent final : public Behaviour<NavMeshAgent> {
 public:
  float speed = 3.5f;           // units per second
  float angularSpeed = 120.0f;  // degrees per second, turning to face where it walks
  float acceleration = 8.0f;
  float stoppingDistance = 0.0f;  // it stops this far from the destination
  float radius = 0.5f;            // for avoiding other agents
  float height = 2.0f;
  float baseOffset = 0.0f;  // the transform stands this far above the mesh
  bool updateRotation = true;
  ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::High;
  // Stops where it is, keeping its path; clear it to walk on.
  bool isStopped = false;

  // Walks to the reachable point nearest to `target`. False when the agent
  // is not on the mesh or no walkable place is near the target.
  bool SetDestination(const glm::vec3& target);
  void ResetPath();
  // Puts the agent there at once (the nearest point of the mesh).
  bool Warp(const glm::vec3& position);

  glm::vec3 destination() const { return destination_; }
  glm::vec3 velocity() const { return velocity_; }
  // Along the path; 0 without one.
  float remainingDistance() const { return remaining_; }
  bool hasPath() const { return hasPath_; }
  bool isOnNavMesh() const { return onMesh_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshWorld;
  glm::vec3 destination_{0};
  glm::vec3 velocity_{0};
  float remaining_ = 0;
  bool hasPath_ = false;
  bool onMesh_ = false;
};

}  // namespace engine
