#pragma once
// Bakes the scene's walkable mesh once the scene's colliders are live: made
// last in a scene, its Awake runs after every collider before it is enabled.

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"

namespace aisle::content {

class NavMeshBaker : public engine::Behaviour<NavMeshBaker> {
 public:
  engine::LayerMask layerMask = engine::kAllLayers;

  void Awake() override;
};

}  // namespace aisle::content
