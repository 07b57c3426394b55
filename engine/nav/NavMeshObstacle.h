#pragma once
// A box that agents walk around. With carving on it cuts its footprint (grown
// by the agents' radius) out of the walkable mesh when placed, moved or
// removed; while it moves it carves nothing, and it carves again once it has
// stood still for carvingTimeToStationary seconds.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class NavMeshObstacle final : public Behaviour<NavMeshObstacle> {
 public:
  glm::vec3 size{1};    // in the object's own axes, before scale
  glm::vec3 center{0};  // likewise
  bool carving = false;
  bool carveOnlyStationary = true;
  float carvingMoveThreshold = 0.1f;
  float carvingTimeToStationary = 0.5f;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
