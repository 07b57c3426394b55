/*
 * Turns the scene's static colliders into a walkable tiled mesh. Build drives it in order: Gather
 * reduces the colliders to boxes, the settings become a Recast grid, BuildTiles has BuildTile
 * rasterise each tile column into layers on several threads, and the tile cache then makes mesh
 * tiles from those layers. The crowd, the obstacles and the agents come last, because they work on
 * the finished mesh. Build starts by destroying the old mesh and destroys again when a later step
 * fails, so a false result leaves no mesh behind. Settle and RebuildTiles apply queued carving.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshWorldImpl.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace nav_impl;

namespace {

// Recast sees surfaces only: inside a closed box it would find a floor with
// room above it. Fill each box as solid columns, each from where the
// vertical line through the cell enters the box to where it leaves (a
// tilted box is a slope, not a block up to its highest corner).
void FillSolid(rcContext& ctx, const Geometry::Part& part, const rcConfig& cfg, rcHeightfield& hf) {
  const glm::quat inv = glm::inverse(part.rotation);
  // World up seen from the box's own axes, so that one slab test serves every tilt. For an upright
  // box it is (0, 1, 0): y gives the height range, x and z only decide whether the cell is hit.
  const glm::vec3 upLocal = inv * glm::vec3(0, 1, 0);
  // The part's world bounds, cut to this tile's grid. With bmin at 0 and cells of 0.1, a part from
  // x 0.25 to 0.58 covers cells 2 to 5.
  const int x0 = std::max(0, static_cast<int>((part.min.x - cfg.bmin[0]) / cfg.cs));
  const int x1 = std::min(hf.width - 1, static_cast<int>((part.max.x - cfg.bmin[0]) / cfg.cs));
  const int z0 = std::max(0, static_cast<int>((part.min.z - cfg.bmin[2]) / cfg.cs));
  const int z1 = std::min(hf.height - 1, static_cast<int>((part.max.z - cfg.bmin[2]) / cfg.cs));
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const glm::vec3 cell(cfg.bmin[0] + (x + 0.5f) * cfg.cs, cfg.bmin[1],
                           cfg.bmin[2] + (z + 0.5f) * cfg.cs);
      // The line cell + t * up, in the box's own axes: clip t to each slab.
      const glm::vec3 from = inv * (cell - part.center);
      float t0 = -1e30f, t1 = 1e30f;
      for (int i = 0; i < 3 && t0 <= t1; ++i) {
        if (std::abs(upLocal[i]) < 1e-6f) {
          // The line runs along this slab and outside it, so it misses the box. The up vector has
          // length one, so some other axis brings t1 down to a finite value and t0 ends above it.
          if (std::abs(from[i]) > part.half[i]) t0 = 1e30f;
          continue;
        }
        float a = (-part.half[i] - from[i]) / upLocal[i];
        float b = (part.half[i] - from[i]) / upLocal[i];
        // A negative component of upLocal makes the far face come first; t0 and t1 need entry and
        // exit in order.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
      }
      if (t0 > t1) continue;
      // t is the height above bmin; a cell below the top, so the top face's
      // walkable span stays on top.
      const float lo = std::floor(t0 / cfg.ch);
      // With ch 0.05, a line inside the box from 0.52 to 1.02 above bmin gives lo 10 and hi 20 - 1
      // = 19. A box too thin to leave a column under its top (0.02 to 0.08 gives 0 and 0) is
      // skipped below and keeps just its rasterised faces.
      const float hi = std::floor(t1 / cfg.ch) - 1;
      if (hi <= lo) continue;
      // Clamped while still floats: a height beyond the span range would not survive the cast to
      // unsigned short.
      const auto smin = static_cast<unsigned short>(std::clamp(lo, 0.0f, float(RC_SPAN_MAX_HEIGHT)));
      const auto smax = static_cast<unsigned short>(std::clamp(hi, 0.0f, float(RC_SPAN_MAX_HEIGHT)));
      // The null area makes the column solid without making it a floor. The climb is the merge
      // threshold: where spans merge with tops that close together, the walkable area wins.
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
std::vector<Layer> BuildTile(rcContext& ctx, dtTileCacheCompressor& compressor, const Geometry& g,
                             const rcConfig& base, int tx, int ty) {
  std::vector<Layer> out;
  rcConfig cfg = base;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // The tile's grid reaches borderSize cells past its edges on all four sides, so erosion and the
  // ledge filter see the neighbouring ground. With 48 cells of 0.1 and a border of 6, tile 0 runs
  // from -0.6 to 5.4, which is the 60 cells set in cfg.width.
  cfg.bmin[0] = base.bmin[0] + tx * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = base.bmin[2] + ty * tileWorld - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = base.bmin[0] + (tx + 1) * tileWorld + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = base.bmin[2] + (ty + 1) * tileWorld + cfg.borderSize * cfg.cs;

  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcHeightfieldLayerSet* lset = nullptr;
  if (!hf ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    // An empty list is how a failed tile is reported; the caller then adds no layers for that
    // column.
    rcFreeHeightField(hf);
    return out;
  }
  std::vector<unsigned char> areas;
  const int nverts = static_cast<int>(g.verts.size() / 3);
  for (const Geometry::Part& part : g.parts) {
    // Only x and z are compared, against the bounds with the border included: a tile column takes
    // in the full height of the scene.
    if (part.max.x < cfg.bmin[0] || part.min.x > cfg.bmax[0] || part.max.z < cfg.bmin[2] ||
        part.min.z > cfg.bmax[2]) {
      continue;
    }
    const int* tris = g.tris.data() + part.firstTri * 3;
    // Reset for each part, because rcMarkWalkableTriangles writes only the triangles that are flat
    // enough; the others must already hold 0, the null area.
    areas.assign(static_cast<size_t>(part.triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), nverts, tris,
                            part.triCount, areas.data());
    rcRasterizeTriangles(&ctx, g.verts.data(), nverts, tris, areas.data(), part.triCount, *hf,
                         cfg.walkableClimb);
    FillSolid(ctx, part, cfg, *hf);
  }
  // The order matters. The first filter lets agents step onto low obstacles by marking them
  // walkable; the two after it take back spans that lie at a ledge or have too little headroom,
  // including ones the first has just marked.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  chf = rcAllocCompactHeightfield();
  lset = rcAllocHeightfieldLayerSet();
  // Each stage needs the result of the one before, so the first failure stops the chain. The frees
  // below still run, and they accept null.
  if (chf && lset &&
      rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
      rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
      rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
    // The cache is sized for kLayersPerTile layers in each column, so layers beyond that number
    // are left out.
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
      // Layer sizes no longer include the border, so they equal tileSize. Build holds that to 200,
      // which fits the header's single byte.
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
        // The buffer passes to the Layer here, and BuildTiles must hand it to the cache or free
        // it.
        out.push_back({data, size});
      }
    }
  }
  rcFreeHeightfieldLayerSet(lset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(hf);
  return out;
}

}  // namespace

Geometry NavMeshWorld::Impl::Gather(const NavMeshBuildSettings& s) const {
  Geometry g;
  for (Collider* c : world.FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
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
    // Every other shape becomes its bounding box in its own axes: a capsule with radius 0.5 and
    // halfHeight 1 gets half extents of 0.5, 1.5 and 0.5.
    if (geo.kind != ColliderGeometry::Kind::Box) {
      half = glm::vec3(geo.radius, geo.radius + geo.halfHeight, geo.radius);
    }
    g.AddBox(geo.center, geo.rotation, half);
  }
  return g;
}

// Tiles rasterise in parallel; they join the cache in tile order, so the
// mesh is the same whatever the threads did.
void NavMeshWorld::Impl::BuildTiles(const Geometry& g, const rcConfig& cfg, int tw, int th) {
  const int count = tw * th;
  std::vector<std::vector<Layer>> layers(static_cast<size_t>(count));
  // hardware_concurrency may return 0 when it can't tell, hence the lower bound of 1. There are
  // never more workers than tiles.
  const int workers =
      std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, count));
  auto work = [&](int first) {
    rcContext local(false);
    RawCompressor comp;
    // Each worker steps through the tiles by the number of workers: with 10 tiles and 4 workers,
    // worker 1 builds 1, 5 and 9. No slot has two writers and the outer vector never grows, so no
    // lock is needed.
    for (int i = first; i < count; i += workers) {
      layers[static_cast<size_t>(i)] = BuildTile(local, comp, g, cfg, i % tw, i / tw);
    }
  };
  std::vector<std::thread> threads;
  for (int w = 1; w < workers; ++w) threads.emplace_back(work, w);
  // The calling thread does the first share itself. The joins must come before the loop below
  // reads the layers.
  work(0);
  for (std::thread& t : threads) t.join();
  for (auto& tile : layers) {
    for (Layer& l : tile) {
      // With this flag the cache keeps the buffer and frees it with the tile. When addTile fails
      // the buffer is still ours.
      if (dtStatusFailed(cache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
        dtFree(l.data);
      }
    }
  }
}

bool NavMeshWorld::Impl::Build(const NavMeshBuildSettings& s) {
  Destroy();
  // CarveBox reads the agent's size from here, so it must be set before the obstacles are carved
  // further down.
  built = s;
  Geometry g = Gather(s);
  // With no parts the bounds still hold their inverted starting values, which no grid could be
  // made from.
  if (g.parts.empty()) {
    LogWarning("NavMeshWorld: the scene has no static colliders to walk on; no walkable mesh.");
    return false;
  }
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Rounded against the agent: height and radius up, climb down, so the grid never allows more
  // than the settings do. The defaults give 36 cells of height, 6 of climb and 3 of radius.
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
  // Raised by an agent's height so that the highest floor has headroom inside the grid.
  const float bmax[3] = {g.max.x, g.max.y + s.agentHeight, g.max.z};
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // The mesh indexes at most 2^14 tiles. Counted in doubles first: a far
  // collider would overflow the grid's ints and ask for terabytes.
  const double tileSpan = static_cast<double>(cfg.tileSize) * cfg.cs;
  const double tilesX = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / tileSpan);
  const double tilesZ = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / tileSpan);
  // Written as a negated <= so that NaN is refused as well. The limit is 16384 / 4 = 4096 columns,
  // for example 64 by 64 tiles of 4.8 units, about 307 units a side.
  if (!(tilesX * tilesZ * kLayersPerTile <= kMaxTiles)) {
    LogError(
        fmt::format("NavMeshWorld: the static scene spans {:g} by {:g} units, {:g} tiles "
                    "where at most {} fit; no walkable mesh.",
                    static_cast<double>(bmax[0]) - bmin[0], static_cast<double>(bmax[2]) - bmin[2],
                    tilesX * tilesZ, kMaxTiles / kLayersPerTile));
    Destroy();
    return false;
  }
  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
  // Division rounded up, so a partly filled last tile counts: 100 cells in tiles of 48 give 147 /
  // 48 = 3.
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
  // Tile and polygon numbers share 22 bits of a reference; in Detour's 32-bit references the other
  // 10 tell a reused tile slot from its earlier use. For 36 layers the next power of two is 64, so
  // 6 bits go to tiles and 16 to polygons.
  const int tileBits =
      std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tc.maxTiles)))), 14);
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);
  mesh = dtAllocNavMesh();
  query = dtAllocNavMeshQuery();
  // Tested from left to right: the query is initialised only on a mesh that is itself ready.
  if (!mesh || dtStatusFailed(mesh->init(&params)) || !query ||
      dtStatusFailed(query->init(mesh, kMaxQueryNodes))) {
    LogError("NavMeshWorld: could not set up the walkable mesh.");
    Destroy();
    return false;
  }
  BuildTiles(g, cfg, tw, th);
  // BuildTiles only filled the cache. This turns each column's layers into mesh polygons, and
  // tiles counts columns, not layers.
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      if (dtStatusSucceed(cache->buildNavMeshTilesAt(x, y, mesh))) ++tiles;
    }
  }
  // WalkableFlags puts kWalkFlag on every polygon it processes, so this filter accepts them all.
  filter.setIncludeFlags(kWalkFlag);
  filter.setExcludeFlags(0);
  crowd = std::make_unique<NavCrowd>();
  if (!crowd->Init(s.maxAgents, kMaxAgentRadius, mesh, query, &filter)) {
    LogError("NavMeshWorld: could not set up the crowd.");
    Destroy();
    return false;
  }
  // Only the sampling pattern is set; the rest of each entry stays as Init left it.
  for (int i = 0; i < static_cast<int>(std::size(kAvoidanceSampling)); ++i) {
    dtObstacleAvoidanceParams& p = crowd->avoidance[i];
    p.adaptiveDivs = kAvoidanceSampling[i].divs;
    p.adaptiveRings = kAvoidanceSampling[i].rings;
    p.adaptiveDepth = kAvoidanceSampling[i].depth;
  }
  // Everything already in the scene takes part again.
  for (auto& o : obstacles) o->placed = false;
  for (auto& a : agents) a->hasRequest = false;
  UpdateObstacles(0, true);
  // Comes before placing the agents, so they are placed on a mesh that already has its holes, as
  // far as the bounded rounds got. Update works through the rest.
  Settle();
  for (auto& a : agents) Place(*a);
  return true;
}

// Applies waiting carve requests; bounded, so a huge batch spreads over frames.
void NavMeshWorld::Impl::Settle() {
  if (cache) upToDate = RebuildTiles(0, 64);
}

bool NavMeshWorld::Impl::RebuildTiles(float dt, int rounds) {
  bool done = true;
  for (int i = 0; i < rounds; ++i) {
    // One call rebuilds at most one tile, so rounds limits the work done here. The callers that
    // keep the result store it in upToDate.
    cache->update(dt, mesh, &done);
    if (done) break;
  }
  if (crowd) crowd->MeshChanged();
  return done;
}

}  // namespace engine
