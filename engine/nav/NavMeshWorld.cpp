#include "engine/nav/NavMeshWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>
#include <thread>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr int kLayersPerTile = 4;   // floors stacked in one tile column
constexpr int kMaxTiles = 1 << 14;  // tile layers the mesh's polygon references can index
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxQueryNodes = 4096;
constexpr unsigned short kWalkFlag = 1;
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kTilesPerFrame = 4;
constexpr float kArrived = 0.02f;
constexpr float kSameTarget = 1e-3f;
constexpr float kMovedByCode = 1e-3f;
// How far from the target a walkable place is looked for.
const float kTargetExtents[3] = {2.0f, 4.0f, 2.0f};
const float kWideExtents[3] = {8.0f, 8.0f, 8.0f};

glm::vec3 Glm(const float* v) { return {v[0], v[1], v[2]}; }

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
  glm::vec3 requested{0};  // the last destination asked for
  bool hasRequest = false;
  bool warned = false;
  dtCrowdAgentParams params{};
};

struct ObstacleState {
  NavMeshObstacle* obstacle = nullptr;
  dtObstacleRef ref = 0;  // carved now
  bool carved = false;
  glm::vec3 min{0}, max{0};  // carved box
  glm::vec3 lastPosition{0};
  glm::quat lastRotation{1, 0, 0, 0};
  float still = 0;  // seconds without moving
  bool placed = false;
};

}  // namespace

struct NavMeshWorld::Impl {
  explicit Impl(World& w) : world(w) {}
  ~Impl() { Destroy(); }

  World& world;
  rcContext ctx{false};
  RawCompressor compressor;
  dtTileCacheAlloc allocator;
  WalkableFlags meshProcess;
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  NavMeshBuildSettings built;  // the settings the mesh was built with
  int tiles = 0;
  bool upToDate = true;

  std::vector<std::unique_ptr<AgentState>> agents;
  std::vector<dtPolyRef> pathScratch;
  std::vector<std::unique_ptr<ObstacleState>> obstacles;

  void Destroy() {
    for (auto& a : agents) {
      a->index = -1;
      a->agent->onMesh_ = false;
    }
    for (auto& o : obstacles) {
      o->carved = false;
      o->ref = 0;
    }
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    tiles = 0;
  }

  AgentState* Find(const NavMeshAgent& a) {
    for (auto& s : agents) {
      if (s->agent == &a) return s.get();
    }
    return nullptr;
  }

  // ---- building ----
  Geometry Gather(const NavMeshBuildSettings& s) const {
    Geometry g;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
      if (!c->isActiveAndEnabled() || c->isTrigger) continue;
      if (dynamic_cast<CharacterController*>(c)) continue;
      GameObject& o = c->gameObject();
      if (!InLayerMask(s.layerMask, o.layer())) continue;
      // Moving things carve (obstacles) or walk (agents); they are not floor.
      if (c->attachedRigidbody() || o.GetComponentInParent<NavMeshAgent>() ||
          o.GetComponentInParent<NavMeshObstacle>()) {
        continue;
      }
      ColliderGeometry geo = c->geometry();
      glm::vec3 half = geo.halfExtents;
      if (geo.kind != ColliderGeometry::Kind::Box) {
        half = glm::vec3(geo.radius, geo.radius + geo.halfHeight, geo.radius);
      }
      g.AddBox(geo.center, geo.rotation, half);
    }
    return g;
  }

  // Recast sees surfaces only: inside a closed box it would find a floor with
  // room above it. Fill each box's footprint as a solid column up to its top.
  static void FillSolid(rcContext& ctx, const Geometry::Part& part, const rcConfig& cfg,
                        rcHeightfield& hf) {
    const glm::quat inv = glm::inverse(part.rotation);
    const int x0 = std::max(0, static_cast<int>((part.min.x - cfg.bmin[0]) / cfg.cs));
    const int x1 = std::min(hf.width - 1, static_cast<int>((part.max.x - cfg.bmin[0]) / cfg.cs));
    const int z0 = std::max(0, static_cast<int>((part.min.z - cfg.bmin[2]) / cfg.cs));
    const int z1 = std::min(hf.height - 1, static_cast<int>((part.max.z - cfg.bmin[2]) / cfg.cs));
    const float lo = std::floor((part.min.y - cfg.bmin[1]) / cfg.ch);
    // A cell below the top, so the top face's walkable span stays on top.
    const float hi = std::floor((part.max.y - cfg.bmin[1]) / cfg.ch) - 1;
    if (hi <= lo) return;
    const auto smin = static_cast<unsigned short>(std::clamp(lo, 0.0f, float(RC_SPAN_MAX_HEIGHT)));
    const auto smax = static_cast<unsigned short>(std::clamp(hi, 0.0f, float(RC_SPAN_MAX_HEIGHT)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        glm::vec3 cell(cfg.bmin[0] + (x + 0.5f) * cfg.cs, part.center.y,
                       cfg.bmin[2] + (z + 0.5f) * cfg.cs);
        glm::vec3 local = inv * (cell - part.center);
        if (std::abs(local.x) > part.half.x || std::abs(local.z) > part.half.z) continue;
        rcAddSpan(&ctx, hf, x, z, smin, smax, RC_NULL_AREA, cfg.walkableClimb);
      }
    }
  }

  struct Layer {
    unsigned char* data = nullptr;  // dtAlloc'ed; the tile cache takes it
    int size = 0;
  };

  // Rasterises one tile column into tile-cache layers. Runs on worker
  // threads: it touches nothing shared.
  static std::vector<Layer> BuildTile(rcContext& ctx, dtTileCacheCompressor& compressor,
                                      const Geometry& g, const rcConfig& base, int tx, int ty) {
    std::vector<Layer> out;
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmin[2] = base.bmin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = base.bmin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
    cfg.bmax[2] = base.bmin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;

    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
      rcFreeHeightField(hf);
      return out;
    }
    std::vector<unsigned char> areas;
    const int nverts = static_cast<int>(g.verts.size() / 3);
    for (const Geometry::Part& part : g.parts) {
      if (part.max.x < cfg.bmin[0] || part.min.x > cfg.bmax[0] || part.max.z < cfg.bmin[2] ||
          part.min.z > cfg.bmax[2]) {
        continue;
      }
      const int* tris = g.tris.data() + part.firstTri * 3;
      areas.assign(static_cast<size_t>(part.triCount), 0);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, tris,
                              part.triCount, areas.data());
      rcRasterizeTriangles(&ctx, g.verts.data(), nverts, tris, areas.data(), part.triCount, *hf,
                           cfg.walkableClimb);
      FillSolid(ctx, part, cfg, *hf);
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    chf = rcAllocCompactHeightfield();
    lset = rcAllocHeightfieldLayerSet();
    if (chf && lset &&
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
        rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
      for (int i = 0; i < std::min(lset->nlayers, kLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusSucceed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas,
                                                  layer.cons, &data, &size))) {
          out.push_back({data, size});
        }
      }
    }
    rcFreeHeightfieldLayerSet(lset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(hf);
    return out;
  }

  // Tiles rasterise in parallel; they join the cache in tile order, so the
  // mesh is the same whatever the threads did.
  void BuildTiles(const Geometry& g, const rcConfig& cfg, int tw, int th) {
    const int count = tw * th;
    std::vector<std::vector<Layer>> layers(static_cast<size_t>(count));
    const int workers =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, count));
    auto work = [&](int first) {
      rcContext local(false);
      RawCompressor comp;
      for (int i = first; i < count; i += workers) {
        layers[static_cast<size_t>(i)] = BuildTile(local, comp, g, cfg, i % tw, i / tw);
      }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work, w);
    work(0);
    for (std::thread& t : threads) t.join();
    for (auto& tile : layers) {
      for (Layer& l : tile) {
        if (dtStatusFailed(cache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(l.data);
        }
      }
    }
  }

  bool Build(const NavMeshBuildSettings& s) {
    Destroy();
    built = s;
    Geometry g = Gather(s);
    if (g.parts.empty()) {
      LogWarning("NavMeshWorld: the scene has no static colliders to walk on; no walkable mesh.");
      return false;
    }
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = std::clamp(s.tileSize, 8, 200);
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    const float bmin[3] = {g.min.x, g.min.y, g.min.z};
    const float bmax[3] = {g.max.x, g.max.y + s.agentHeight, g.max.z};
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // The mesh indexes at most 2^14 tiles. Counted in doubles first: a far
    // collider would overflow the grid's ints and ask for terabytes.
    const double tileSpan = static_cast<double>(cfg.tileSize) * cfg.cs;
    const double tilesX = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / tileSpan);
    const double tilesZ = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / tileSpan);
    if (!(tilesX * tilesZ * kLayersPerTile <= kMaxTiles)) {
      LogError(fmt::format(
          "NavMeshWorld: the static scene spans {:g} by {:g} units, {:g} tiles "
          "where at most {} fit; no walkable mesh.",
          static_cast<double>(bmax[0]) - bmin[0], static_cast<double>(bmax[2]) - bmin[2],
          tilesX * tilesZ, kMaxTiles / kLayersPerTile));
      Destroy();
      return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
    const int th = (gh + cfg.tileSize - 1) / cfg.tileSize;

    dtTileCacheParams tc{};
    rcVcopy(tc.orig, cfg.bmin);
    tc.cs = cfg.cs;
    tc.ch = cfg.ch;
    tc.width = cfg.tileSize;
    tc.height = cfg.tileSize;
    tc.walkableHeight = s.agentHeight;
    tc.walkableRadius = s.agentRadius;
    tc.walkableClimb = s.agentMaxClimb;
    tc.maxSimplificationError = cfg.maxSimplificationError;
    tc.maxTiles = tw * th * kLayersPerTile;
    tc.maxObstacles = std::max(1, s.maxObstacles);
    cache = dtAllocTileCache();
    if (!cache || dtStatusFailed(cache->init(&tc, &allocator, &compressor, &meshProcess))) {
      LogError("NavMeshWorld: could not set up the tile cache.");
      Destroy();
      return false;
    }

    dtNavMeshParams params{};
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = cfg.tileSize * cfg.cs;
    params.tileHeight = cfg.tileSize * cfg.cs;
    const int tileBits =
        std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tc.maxTiles)))), 14);
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << (22 - tileBits);
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!mesh || dtStatusFailed(mesh->init(&params)) || !query ||
        dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
      LogError("NavMeshWorld: could not set up the walkable mesh.");
      Destroy();
      return false;
    }
    BuildTiles(g, cfg, tw, th);
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x) {
        if (dtStatusSucceed(cache->buildNavMeshTilesAt(x, y, mesh))) ++tiles;
      }
    }
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(std::max(1, s.maxAgents), kMaxAgentRadius, mesh)) {
      LogError("NavMeshWorld: could not set up the crowd.");
      Destroy();
      return false;
    }
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    // Everything already in the scene takes part again.
    for (auto& o : obstacles) o->placed = false;
    for (auto& a : agents) a->hasRequest = false;
    UpdateObstacles(0, true);
    Settle();
    for (auto& a : agents) Place(*a);
    return true;
  }

  // Applies waiting carve requests; bounded, so a huge batch spreads over frames.
  void Settle() {
    if (!cache) return;
    for (int i = 0; i < 64; ++i) {
      bool done = false;
      cache->update(0, mesh, &done);
      if (done) break;
    }
  }

  // ---- obstacles ----
  void CarveBox(const NavMeshObstacle& o, glm::vec3& min, glm::vec3& max) const {
    const Transform& t = o.transform();
    glm::vec3 c = t.TransformPoint(o.center);
    glm::mat3 m = glm::mat3_cast(t.rotation());
    glm::vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f;
    glm::vec3 e(0);
    for (int i = 0; i < 3; ++i) e += glm::abs(glm::column(m, i)) * half[i];
    // Grown by the agents' radius; reaching down so no agent walks under it.
    glm::vec3 grow(built.agentRadius, 0, built.agentRadius);
    min = c - e - grow - glm::vec3(0, built.agentHeight, 0);
    max = c + e + grow;
  }

  bool Uncarve(ObstacleState& s) {
    if (!s.carved) return true;
    if (dtStatusFailed(cache->removeObstacle(s.ref))) return false;  // queue full: next frame
    s.carved = false;
    s.ref = 0;
    upToDate = false;
    return true;
  }

  void Carve(ObstacleState& s) {
    glm::vec3 min, max;
    CarveBox(*s.obstacle, min, max);
    const float bmin[3] = {min.x, min.y, min.z};
    const float bmax[3] = {max.x, max.y, max.z};
    dtObstacleRef ref = 0;
    if (dtStatusFailed(cache->addBoxObstacle(bmin, bmax, &ref))) return;  // retried next frame
    s.ref = ref;
    s.carved = true;
    s.min = min;
    s.max = max;
    upToDate = false;
  }

  void UpdateObstacles(float dt, bool force) {
    if (!cache) return;
    for (auto& sp : obstacles) {
      ObstacleState& s = *sp;
      NavMeshObstacle& o = *s.obstacle;
      const Transform& t = o.transform();
      glm::vec3 pos = t.position();
      glm::quat rot = t.rotation();
      if (!o.carving) {
        Uncarve(s);
        s.placed = false;
        continue;
      }
      const bool moved =
          s.placed && (glm::length(pos - s.lastPosition) > o.carvingMoveThreshold ||
                       std::abs(std::abs(glm::dot(rot, s.lastRotation)) - 1) > 1e-4f);
      if (!s.placed || moved) {
        s.lastPosition = pos;
        s.lastRotation = rot;
        s.still = 0;
        if (s.placed && o.carveOnlyStationary) {
          Uncarve(s);  // moving: no hole until it stands still
        } else if (Uncarve(s)) {
          Carve(s);
        }
        s.placed = true;
        continue;
      }
      s.still += dt;
      if (!s.carved && (force || !o.carveOnlyStationary || s.still >= o.carvingTimeToStationary)) {
        Carve(s);
      } else if (s.carved) {
        // The box may have changed size in code.
        glm::vec3 min, max;
        CarveBox(o, min, max);
        if (glm::length(min - s.min) + glm::length(max - s.max) > 1e-3f && Uncarve(s)) Carve(s);
      }
    }
  }

  // ---- agents ----
  void FillParams(AgentState& s) const {
    NavMeshAgent& a = *s.agent;
    dtCrowdAgentParams& p = s.params;
    p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = a.isStopped ? 0.0f : std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2;
  }

  glm::vec3 Base(const NavMeshAgent& a) const {
    return a.transform().position() - glm::vec3(0, a.baseOffset, 0);
  }

  // Puts the agent into the crowd where its transform stands.
  bool Place(AgentState& s) {
    if (!crowd || s.index >= 0) return s.index >= 0;
    FillParams(s);
    glm::vec3 at = Base(*s.agent);
    const float p[3] = {at.x, at.y, at.z};
    int index = crowd->addAgent(p, &s.params);
    if (index >= 0 && crowd->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
      crowd->removeAgent(index);
      index = -1;
    }
    if (index < 0) {
      if (!s.warned) {
        s.warned = true;
        LogWarning(fmt::format(
            "NavMeshAgent \"{}\" is not on the walkable mesh at ({:.2f}, {:.2f}, {:.2f}); it "
            "waits until it is.",
            s.agent->gameObject().name(), at.x, at.y, at.z));
      }
      return false;
    }
    s.index = index;
    s.warned = false;
    s.agent->onMesh_ = true;
    const dtCrowdAgent* ag = crowd->getAgent(index);
    Write(s, Glm(ag->npos));
    return true;
  }

  void Unplace(AgentState& s) {
    if (crowd && s.index >= 0) crowd->removeAgent(s.index);
    s.index = -1;
    NavMeshAgent& a = *s.agent;
    a.onMesh_ = false;
    a.hasPath_ = false;
    a.velocity_ = glm::vec3(0);
    a.remaining_ = 0;
    s.hasRequest = false;
  }

  void Write(AgentState& s, const glm::vec3& onMesh) {
    glm::vec3 p = onMesh + glm::vec3(0, s.agent->baseOffset, 0);
    s.agent->transform().SetPosition(p);
    s.written = s.agent->transform().position();
  }

  bool Request(AgentState& s, const glm::vec3& target) {
    NavMeshAgent& a = *s.agent;
    a.destination_ = target;
    if (s.hasRequest && glm::length(target - s.requested) <= kSameTarget) return true;
    s.requested = target;
    s.hasRequest = true;
    const dtCrowdAgent* ag = crowd->getAgent(s.index);
    const float t[3] = {target.x, target.y, target.z};
    float nearest[3];
    dtPolyRef targetRef = 0;
    query->findNearestPoly(t, kTargetExtents, &filter, &targetRef, nearest);
    if (!targetRef) query->findNearestPoly(t, kWideExtents, &filter, &targetRef, nearest);
    if (!targetRef) {
      LogWarning(fmt::format(
          "NavMeshAgent \"{}\": no walkable place near ({:.2f}, {:.2f}, {:.2f}); it stays.",
          a.gameObject().name(), target.x, target.y, target.z));
      crowd->resetMoveTarget(s.index);
      a.hasPath_ = false;
      return false;
    }
    // Disconnected target: walk to the nearest point that can be reached.
    // A search cut short by its own limits proves nothing; the crowd copes.
    std::vector<dtPolyRef>& path = pathScratch;
    path.resize(kMaxPathPolys);
    int count = 0;
    dtStatus status = query->findPath(ag->corridor.getFirstPoly(), targetRef, ag->npos, nearest,
                                      &filter, path.data(), &count, kMaxPathPolys);
    const bool cutShort =
        dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    if (dtStatusSucceed(status) && !cutShort && count > 0 && path[count - 1] != targetRef) {
      float reachable[3];
      bool over = false;
      if (dtStatusSucceed(query->closestPointOnPoly(path[count - 1], nearest, reachable, &over))) {
        dtVcopy(nearest, reachable);
        targetRef = path[count - 1];
      }
      LogWarning(fmt::format(
          "NavMeshAgent \"{}\": ({:.2f}, {:.2f}, {:.2f}) cannot be reached; it walks to the "
          "nearest point it can reach.",
          a.gameObject().name(), target.x, target.y, target.z));
    }
    crowd->requestMoveTarget(s.index, targetRef, nearest);
    a.hasPath_ = true;
    a.remaining_ = glm::length(Glm(nearest) - Glm(ag->npos));
    return true;
  }

  float Remaining(const dtCrowdAgent& ag) const {
    glm::vec3 at = Glm(ag.npos);
    float sum = 0;
    for (int i = 0; i < ag.ncorners; ++i) {
      glm::vec3 c = Glm(&ag.cornerVerts[i * 3]);
      sum += glm::length(c - at);
      at = c;
    }
    const bool endsThere =
        ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!endsThere) sum += glm::length(Glm(ag.targetPos) - at);
    return sum;
  }

  void UpdateAgents(float dt) {
    if (!crowd) return;
    for (auto& sp : agents) {
      AgentState& s = *sp;
      NavMeshAgent& a = *s.agent;
      if (s.index < 0 && !Place(s)) continue;
      // Placed by code: the agent goes there.
      if (glm::length(a.transform().position() - s.written) > kMovedByCode) {
        glm::vec3 goal = s.requested;
        bool had = a.hasPath_;
        Unplace(s);
        if (!Place(s)) continue;
        if (had) Request(s, goal);
      }
      dtCrowdAgentParams before = s.params;
      FillParams(s);
      if (std::memcmp(&before, &s.params, sizeof before) != 0) {
        crowd->updateAgentParameters(s.index, &s.params);
      }
    }
    crowd->update(dt, nullptr);
    for (auto& sp : agents) {
      AgentState& s = *sp;
      if (s.index < 0) continue;
      NavMeshAgent& a = *s.agent;
      const dtCrowdAgent* ag = crowd->getAgent(s.index);
      glm::vec3 vel = Glm(ag->vel);
      a.velocity_ = vel;
      Write(s, Glm(ag->npos));
      if (a.hasPath_) {
        a.remaining_ = Remaining(*ag);
        // Short of the destination, brake in time to come to rest there.
        const float v = glm::length(vel);
        const float braking = a.acceleration > 0 ? v * v / (2 * a.acceleration) : 0;
        const bool stopHere = a.stoppingDistance > kArrived
                                  ? a.remaining_ <= a.stoppingDistance + braking
                                  : a.remaining_ <= kArrived;
        if (stopHere) {
          crowd->resetMoveTarget(s.index);
          a.hasPath_ = false;
        }
      } else {
        a.remaining_ = 0;
      }
      glm::vec2 flat(vel.x, vel.z);
      if (a.updateRotation && glm::length(flat) > 0.1f && dt > 0) {
        Transform& t = a.transform();
        float yaw = t.eulerAngles().y;
        float want = glm::degrees(std::atan2(vel.x, vel.z));
        float delta = DeltaAngle(yaw, want);
        float most = a.angularSpeed * dt;
        yaw += std::clamp(delta, -most, most);
        t.SetRotation(EulerToQuat({0, yaw, 0}));
      }
    }
  }
};

NavMeshWorld::NavMeshWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavMeshWorld::~NavMeshWorld() = default;

bool NavMeshWorld::Build() { return impl_->Build(settings); }

void NavMeshWorld::Clear() { impl_->Destroy(); }
bool NavMeshWorld::hasMesh() const { return impl_->mesh != nullptr && impl_->tiles > 0; }
int NavMeshWorld::tileCount() const { return impl_->tiles; }
bool NavMeshWorld::carvingPending() const { return !impl_->upToDate; }

std::optional<glm::vec3> NavMeshWorld::SamplePosition(const glm::vec3& position,
                                                      float maxDistance) const {
  if (!impl_->query || !(maxDistance > 0)) return std::nullopt;
  const float p[3] = {position.x, position.y, position.z};
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  impl_->query->findNearestPoly(p, ext, &impl_->filter, &ref, nearest);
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
  impl_->obstacles.push_back(std::move(s));
}

void NavMeshWorld::Unregister(NavMeshObstacle& obstacle) {
  auto& list = impl_->obstacles;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->obstacle != &obstacle) continue;
    ObstacleState& s = **it;
    if (s.carved && impl_->cache) {
      // Keep trying: a hole must not outlive its obstacle.
      for (int i = 0; i < 8 && !impl_->Uncarve(s); ++i) impl_->cache->update(0, impl_->mesh);
    }
    list.erase(it);
    return;
  }
}

bool NavMeshWorld::SetDestination(NavMeshAgent& agent, const glm::vec3& target) {
  AgentState* s = impl_->Find(agent);
  if (!s || !impl_->crowd || (s->index < 0 && !impl_->Place(*s))) return false;
  return impl_->Request(*s, target);
}

void NavMeshWorld::ResetPath(NavMeshAgent& agent) {
  AgentState* s = impl_->Find(agent);
  if (!s) return;
  if (s->index >= 0) impl_->crowd->resetMoveTarget(s->index);
  s->hasRequest = false;
  agent.hasPath_ = false;
  agent.remaining_ = 0;
}

bool NavMeshWorld::Warp(NavMeshAgent& agent, const glm::vec3& position) {
  AgentState* s = impl_->Find(agent);
  if (!s) return false;
  impl_->Unplace(*s);
  agent.transform().SetPosition(position + glm::vec3(0, agent.baseOffset, 0));
  return impl_->Place(*s);
}

void NavMeshWorld::Update(float dt) {
  if (!impl_->crowd) return;
  impl_->UpdateObstacles(dt, false);
  // Each update rebuilds one tile; a few a frame keeps carving prompt.
  bool done = true;
  for (int i = 0; i < kTilesPerFrame; ++i) {
    impl_->cache->update(dt, impl_->mesh, &done);
    if (done) break;
  }
  impl_->upToDate = done;
  impl_->UpdateAgents(dt);
}

void NavMeshWorld::SceneUnloading() { impl_->Destroy(); }

}  // namespace engine
