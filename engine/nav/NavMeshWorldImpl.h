#pragma once
// Inside NavMeshWorld: Recast, Detour, the tile cache and the crowd. Private
// to engine/nav; the work is split by concern:
//   NavMeshBuild.cpp      gathering the static scene and baking the tiles
//   NavMeshObstacles.cpp  carving and uncarving obstacles
//   NavMeshAgents.cpp     placing agents, their requests, the crowd's step
//   NavMeshWorld.cpp      the public face

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

namespace nav_impl {

inline constexpr int kLayersPerTile = 4;   // floors stacked in one tile column
inline constexpr int kMaxTiles = 1 << 14;  // tile layers the mesh's polygon references can index
inline constexpr int kMaxPathPolys = 2048;
inline constexpr int kMaxQueryNodes = 4096;
inline constexpr unsigned short kWalkFlag = 1;
inline constexpr float kMaxAgentRadius = 2.0f;
inline constexpr int kTilesPerFrame = 4;
inline constexpr float kArrived = 0.02f;
inline constexpr float kSameTarget = 1e-3f;
inline constexpr float kMovedByCode = 1e-3f;
// Agents see each other and the walls this many radii around them.
inline constexpr float kQueryRadii = 8;
// A walking agent looks for a shortcut past its next corner on one frame of
// this many (agents take turns): a way that opens up is taken within a
// twentieth of a second, at a quarter of the cost.
inline constexpr int kShortcutFrames = 4;
// How far from the target a walkable place is looked for.
inline const float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};
inline const float kWideExtents[3] = {8.0f, 8.0f, 8.0f};

// Velocity samples of the avoidance qualities Low..High, in Detour's adaptive
// pattern: (divisions x rings + 1) x depth. High is Detour's own default (75).
struct AvoidanceSampling {
  unsigned char divs, rings, depth;
};
inline constexpr AvoidanceSampling kAvoidanceSampling[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 2, 5}};

inline glm::vec3 Glm(const float* v) { return {v[0], v[1], v[2]}; }

// Tile layers are small; they are stored as they are.
struct RawCompressor final : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressed, int* compressedSize) override {
    if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

struct WalkableFlags final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
      polyFlags[i] = kWalkFlag;
    }
  }
};

// Triangles of the static scene, with the world box of each collider's part.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  struct Part {
    glm::vec3 min, max;
    int firstTri, triCount;
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 half;
  };
  std::vector<Part> parts;
  glm::vec3 min{1e30f}, max{-1e30f};

  // Spheres and capsules go in as their boxes: close enough to walk around.
  void AddBox(const glm::vec3& c, const glm::quat& rot, const glm::vec3& half) {
    const int base = static_cast<int>(verts.size() / 3);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      glm::vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                       (i & 4) ? half.z : -half.z);
      glm::vec3 p = c + rot * corner;
      verts.insert(verts.end(), {p.x, p.y, p.z});
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // Counter-clockwise seen from outside in Recast's terms (y up).
    static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5},
                                      {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                      {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    Part part{lo, hi, static_cast<int>(tris.size() / 3), 12, c, rot, half};
    for (const auto& f : kFaces) tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2]});
    parts.push_back(part);
    min = glm::min(min, lo);
    max = glm::max(max, hi);
  }
};

struct AgentState {
  NavMeshAgent* agent = nullptr;
  Ref<NavMeshAgent> ref;
  int index = -1;  // in the crowd; -1 while off the mesh
  glm::vec3 written{0};
  // The heading last written, while the transform still has it.
  glm::quat turned{1, 0, 0, 0};
  float yaw = 0;
  bool hasTurned = false;
  glm::vec3 requested{0};  // the last destination asked for
  bool hasRequest = false;
  bool warned = false;
  dtCrowdAgentParams params{};
};

// What a standing obstacle's frame reads comes first: the rest is read only
// when it moves or carves.
struct ObstacleState {
  NavMeshObstacle* obstacle = nullptr;
  // Hears of the transform's moves: one that has not moved is not looked
  // at (a shelf's transform is a cache miss a frame for nothing).
  PoseListener pose;
  std::uint32_t seenPose = 0;  // the pose count `position` was read at
  bool seen = false;
  bool placed = false;
  bool carved = false;
  // Found within the move threshold of where it was placed, at
  // `restThreshold`, and not moved since: it still is.
  bool atRest = false;
  float restThreshold = 0;
  float still = 0;  // seconds without moving
  // What the carved box was last worked out from: while the pose and the
  // box's numbers stay the same, so does the box.
  std::uint32_t boxPose = 0;
  glm::vec3 boxSize{0}, boxCenter{0};
  dtObstacleRef ref = 0;     // carved now
  glm::vec3 min{0}, max{0};  // carved box
  glm::vec3 lastPosition{0};
  glm::quat lastRotation{1, 0, 0, 0};
  // The world pose as last read.
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
};

}  // namespace nav_impl

struct NavMeshWorld::Impl {
  using AgentState = nav_impl::AgentState;
  using ObstacleState = nav_impl::ObstacleState;
  using Geometry = nav_impl::Geometry;

  explicit Impl(World& w) : world(w) {}
  ~Impl() { Destroy(); }

  World& world;
  rcContext ctx{false};
  nav_impl::RawCompressor compressor;
  dtTileCacheAlloc allocator;
  nav_impl::WalkableFlags meshProcess;
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  std::unique_ptr<nav_impl::NavCrowd> crowd;
  dtQueryFilter filter;
  NavMeshBuildSettings built;  // the settings the mesh was built with
  int tiles = 0;
  bool upToDate = true;
  unsigned frame = 0;  // crowd steps so far, for the agents' turns

  std::vector<std::unique_ptr<AgentState>> agents;
  std::vector<dtPolyRef> pathScratch;
  std::vector<std::unique_ptr<ObstacleState>> obstacles;

  // NavMeshWorld.cpp
  void Destroy();
  AgentState* Find(const NavMeshAgent& a) {
    for (auto& s : agents) {
      if (s->agent == &a) return s.get();
    }
    return nullptr;
  }

  // ---- building (NavMeshBuild.cpp) ----
  Geometry Gather(const NavMeshBuildSettings& s) const;
  // Tiles rasterise in parallel; they join the cache in tile order, so the
  // mesh is the same whatever the threads did.
  void BuildTiles(const Geometry& g, const rcConfig& cfg, int tw, int th);
  bool Build(const NavMeshBuildSettings& s);
  void Settle();
  // Runs the tile cache's waiting requests, at most `rounds` tile rebuilds;
  // true once none is left. The crowd hears of any change.
  bool RebuildTiles(float dt, int rounds);

  // ---- obstacles (NavMeshObstacles.cpp) ----
  void CarveBox(const NavMeshObstacle& o, glm::vec3& min, glm::vec3& max) const;
  void NoteBox(ObstacleState& s) const;
  // `pose`: the obstacle's pose count now.
  bool SameBox(const ObstacleState& s, std::uint32_t pose) const;
  bool Uncarve(ObstacleState& s);
  void Carve(ObstacleState& s);
  void UpdateObstacles(float dt, bool force);

  // ---- agents (NavMeshAgents.cpp) ----
  void FillParams(AgentState& s) const;
  glm::vec3 Base(const NavMeshAgent& a) const;
  bool Place(AgentState& s);
  void Unplace(AgentState& s);
  void Write(AgentState& s, const glm::vec3& onMesh);
  bool Request(AgentState& s, const glm::vec3& target);
  float Remaining(const nav_impl::CrowdAgent& ag) const;
  void UpdateAgents(float dt);
};

}  // namespace engine
