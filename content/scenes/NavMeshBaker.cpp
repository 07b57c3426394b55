/*
 * On waking, gets or creates the world's navigation system and sets its layer mask before
 * building, so the build uses it.
 */
#include "content/scenes/NavMeshBaker.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshWorld.h"

namespace aisle::content {

void NavMeshBaker::Awake() {
  engine::NavMeshWorld& nav = world().GetOrAddSystem<engine::NavMeshWorld>();
  nav.settings.layerMask = layerMask;
  nav.Build();
}

}  // namespace aisle::content
