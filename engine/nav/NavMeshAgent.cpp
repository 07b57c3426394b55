/*
 * Hands each agent call on to the world's NavMeshWorld, which does the work; without that system,
 * calls do nothing or return false.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavMeshWorld* nav = world().GetSystem<NavMeshWorld>();
  // A disabled agent is refused before the system is asked, so destination() keeps its old value.
  return nav && isActiveAndEnabled() && nav->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
  if (NavMeshWorld* nav = world().GetSystem<NavMeshWorld>()) nav->ResetPath(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavMeshWorld* nav = world().GetSystem<NavMeshWorld>();
  if (!nav || !isActiveAndEnabled()) return false;
  return nav->Warp(*this, position);
}

// Only enabling adds the system when the world has none; the other calls just look it up.
void NavMeshAgent::OnEnable() { world().GetOrAddSystem<NavMeshWorld>().Register(*this); }

void NavMeshAgent::OnDisable() {
  if (NavMeshWorld* nav = world().GetSystem<NavMeshWorld>()) nav->Unregister(*this);
}

}  // namespace engine
