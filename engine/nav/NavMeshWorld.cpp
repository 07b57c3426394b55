/*
 * Forwards the public calls to Impl, which owns the mesh and the list of registered agents and
 * obstacles. Queries read the mesh directly and return nothing when there is none. Components
 * register whether or not a mesh exists, and their entries outlive Destroy, so a later Build can
 * place them again. Once a frame Update handles obstacles, then waiting tiles, then agents, so a
 * hole queued in a frame can already be in the mesh when the agents step.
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

// Entries stay in both lists, but their crowd indices and obstacle references belong to objects
// freed below and must be dropped with them. Writes through the agent pointers, so registered
// agents must still be alive.
void NavMeshWorld::Impl::Destroy() {
  for (auto& a : agents) {
    a->index = -1;
    a->agent->onMesh_ = false;
  }
  for (auto& o : obstacles) {
    o->carved = false;
    o->ref = 0;
  }
  if (query) dtFreeNavMeshQuery(query);
  if (cache) dtFreeTileCache(cache);
  if (mesh) dtFreeNavMesh(mesh);
  crowd.reset();
  query = nullptr;
  cache = nullptr;
  mesh = nullptr;
  tiles = 0;
}

NavMeshWorld::NavMeshWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavMeshWorld::~NavMeshWorld() = default;

bool NavMeshWorld::Build() { return impl_->Build(settings); }

void NavMeshWorld::Clear() { impl_->Destroy(); }
bool NavMeshWorld::hasMesh() const { return impl_->mesh != nullptr && impl_->tiles > 0; }
int NavMeshWorld::tileCount() const { return impl_->tiles; }
bool NavMeshWorld::carvingPending() const { return !impl_->upToDate; }

std::optional<glm::vec3> NavMeshWorld::SamplePosition(const glm::vec3& position,
                                                      float maxDistance) const {
  // The negated test also turns away NaN.
  if (!impl_->query || !(maxDistance > 0)) return std::nullopt;
  const float p[3] = {position.x, position.y, position.z};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  impl_->query->findNearestPoly(p, ext, &impl_->filter, &ref, nearest);
  // The search area is a box, the promise is a distance: with maxDistance 1, a point 1 off in both
  // x and y is inside the box but 1.41 away.
  if (!ref || glm::length(Glm(nearest) - position) > maxDistance) return std::nullopt;
  return Glm(nearest);
}

std::vector<glm::vec3> NavMeshWorld::CalculatePath(const glm::vec3& from,
                                                   const glm::vec3& to) const {
  std::vector<glm::vec3> out;
  dtNavMeshQuery* q = impl_->query;
  if (!q) return out;
  const float a[3] = {from.x, from.y, from.z};
  const float b[3] = {to.x, to.y, to.z};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  q->findNearestPoly(a, kTargetExtents, &impl_->filter, &startRef, start);
  q->findNearestPoly(b, kTargetExtents, &impl_->filter, &endRef, end);
  if (!startRef || !endRef) return out;
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  q->findPath(startRef, endRef, start, end, &impl_->filter, path, &count, kMaxPathPolys);
  if (count == 0) return out;
  // The target can't be reached, so findPath stopped at the nearest polygon it found. The end is
  // pulled onto that polygon, and the corners then lead there.
  if (path[count - 1] != endRef) {
    bool over = false;
    q->closestPointOnPoly(path[count - 1], end, end, &over);
  }
  float corners[kMaxPathPolys * 3];
  int ncorners = 0;
  q->findStraightPath(start, end, path, count, corners, nullptr, nullptr, &ncorners, kMaxPathPolys);
  for (int i = 0; i < ncorners; ++i) out.push_back(Glm(&corners[static_cast<size_t>(i) * 3]));
  return out;
}

void NavMeshWorld::Register(NavMeshAgent& agent) {
  if (impl_->Find(agent)) return;
  auto s = std::make_unique<AgentState>();
  s->agent = &agent;
  s->ref = Ref<NavMeshAgent>(&agent);
  agent.hasPath_ = false;
  agent.velocity_ = glm::vec3(0);
  agent.remaining_ = 0;
  agent.onMesh_ = false;
  // Taken before the move; the state lives on the heap, so the reference stays good as the vector
  // grows.
  AgentState& state = *s;
  impl_->agents.push_back(std::move(s));
  impl_->Place(state);
}

void NavMeshWorld::Unregister(NavMeshAgent& agent) {
  auto& list = impl_->agents;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->agent == &agent) {
      impl_->Unplace(**it);
      list.erase(it);
      return;
    }
  }
}

void NavMeshWorld::Register(NavMeshObstacle& obstacle) {
  for (auto& o : impl_->obstacles) {
    if (o->obstacle == &obstacle) return;
  }
  auto s = std::make_unique<ObstacleState>();
  s->obstacle = &obstacle;
  s->pose.Watch(obstacle.transform());
  impl_->obstacles.push_back(std::move(s));
}

void NavMeshWorld::Unregister(NavMeshObstacle& obstacle) {
  auto& list = impl_->obstacles;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->obstacle != &obstacle) continue;
    ObstacleState& s = **it;
    if (s.carved && impl_->cache) {
      // Keep trying: a hole must not outlive its obstacle.
      for (int i = 0; i < 8 && !impl_->Uncarve(s); ++i) impl_->RebuildTiles(0, 1);
    }
    list.erase(it);
    return;
  }
}

bool NavMeshWorld::SetDestination(NavMeshAgent& agent, const glm::vec3& target) {
  AgentState* s = impl_->Find(agent);
  // An agent that is off the mesh gets another chance to be placed here; if that fails, so does
  // the request.
  if (!s || !impl_->crowd || (s->index < 0 && !impl_->Place(*s))) return false;
  return impl_->Request(*s, target);
}

void NavMeshWorld::ResetPath(NavMeshAgent& agent) {
  AgentState* s = impl_->Find(agent);
  if (!s) return;
  // An index of 0 or more implies a crowd, since Destroy resets both together.
  if (s->index >= 0) impl_->crowd->ResetTarget(s->index);
  s->hasRequest = false;
  agent.hasPath_ = false;
  agent.remaining_ = 0;
}

bool NavMeshWorld::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  AgentState* s = impl_->Find(agent);
  if (!s) return false;
  // Off the crowd first, then the move, then Place at the new spot. The transform has moved even
  // when this returns false.
  impl_->Unplace(*s);
  agent.transform().SetPosition(position + glm::vec3(0, agent.baseOffset, 0));
  return impl_->Place(*s);
}

void NavMeshWorld::Update(float dt) {
  if (!impl_->crowd) return;
  impl_->UpdateObstacles(dt, false);
  // Each update rebuilds one tile; a few a frame keeps carving prompt.
  impl_->upToDate = impl_->upToDate || impl_->RebuildTiles(dt, kTilesPerFrame);
  impl_->UpdateAgents(dt);
}

void NavMeshWorld::SceneUnloading() { impl_->Destroy(); }

}  // namespace engine
