#pragma once
// Navigation of a world, on Recast and Detour: a tiled walkable mesh built
// from the scene's floor and static colliders, carved at run time by
// obstacles (DetourTileCache), and a crowd of agents (DetourCrowd) that
// moves every frame in this system's Update.
//
// Build() bakes the colliders that are solid, enabled, on a layer of
// `settings.layerMask`, not moved by a rigid body and not on an agent or an
// obstacle; the scene calls it once built, and again whenever it says so.

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/System.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class World;
class NavMeshAgent;
class NavMeshObstacle;

struct NavMeshBuildSettings {
  float cellSize = 0.1f;  // horizontal resolution
  float cellHeight = 0.05f;
  float agentRadius = 0.3f;  // walls and carved obstacles keep this far from the path
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45.0f;  // degrees
  int tileSize = 48;            // cells a side
  LayerMask layerMask = kAllLayers;
  int maxObstacles = 2048;
  int maxAgents = 32;  // the crowd walks every slot each step, used or not
};

class NavMeshWorld final : public System {
 public:
  explicit NavMeshWorld(World& world);
  ~NavMeshWorld() override;
  NavMeshWorld(const NavMeshWorld&) = delete;
  NavMeshWorld& operator=(const NavMeshWorld&) = delete;

  NavMeshBuildSettings settings;

  // (Re)builds the mesh; false, with a warning, when nothing walkable came out.
  bool Build();
  void Clear();
  bool hasMesh() const;
  int tileCount() const;
  // Carving requests still waiting to be applied to the mesh.
  bool carvingPending() const;

  // The point of the mesh nearest to `position`, within `maxDistance`.
  std::optional<glm::vec3> SamplePosition(const glm::vec3& position, float maxDistance) const;
  // Corners of the path from `from` to the reachable point nearest to `to`;
  // empty when either end is off the mesh.
  std::vector<glm::vec3> CalculatePath(const glm::vec3& from, const glm::vec3& to) const;

  // Used by the components.
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  void Register(NavMeshObstacle& obstacle);
  void Unregister(NavMeshObstacle& obstacle);
  bool SetDestination(NavMeshAgent& agent, const glm::vec3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const glm::vec3& position);

  void Update(float dt) override;
  void SceneUnloading() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
