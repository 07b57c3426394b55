/*
 * Keeps an obstacle registered with navigation while enabled. Enabling creates the system if
 * needed; disabling only looks it up.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

void NavMeshObstacle::OnEnable() { world().GetOrAddSystem<NavMeshWorld>().Register(*this); }

void NavMeshObstacle::OnDisable() {
  if (NavMeshWorld* nav = world().GetSystem<NavMeshWorld>()) nav->Unregister(*this);
}

}  // namespace engine
