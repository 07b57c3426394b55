#include "engine/nav/NavCrowd.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::nav_impl {

namespace {

constexpr int kMaxPath = Corridor::kMaxPath;
constexpr float kTopologyEvery = 0.5f;  // seconds between an agent's path tidy-ups
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolve = 0.7f;
constexpr float kMinCornerDistance = 0.01f;
// A path that stops short of its target is searched again once the agent
// nears its end, at most this often.
constexpr float kReplanEvery = 1.0f;
constexpr int kNearEnd = 10;  // polygons

// Detour's dtDistancePtSegSqr2D, the same operations in the same order, so
// the same bits: inline, as the call in the funnel cost twice its body.
inline float DistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t) {
  const float pqx = q[0] - p[0];
  const float pqz = q[2] - p[2];
  float dx = pt[0] - p[0];
  float dz = pt[2] - p[2];
  const float d = pqx * pqx + pqz * pqz;
  t = pqx * dx + pqz * dz;
  if (d > 0) t /= d;
  if (t < 0) {
    t = 0;
  } else if (t > 1) {
    t = 1;
  }
  dx = p[0] + t * pqx - pt[0];
  dz = p[2] + t * pqz - pt[2];
  return dx * dx + dz * dz;
}

// Detour's dtPointInPolygon, inline (every walker asks it every step).
inline bool PointInPolygon(const float* pt, const float* verts, int nverts) {
  bool c = false;
  for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
    const float* vi = &verts[i * 3];
    const float* vj = &verts[j * 3];
    if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
        (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0])) {
      c = !c;
    }
  }
  return c;
}

// Detour's dtIntersectSegmentPoly2D, inline (a ray asks it of every
// polygon it crosses): where the segment enters and leaves the polygon.
inline bool IntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts,
                                   int nverts, float& tmin, float& tmax, int& segMin,
                                   int& segMax) {
  constexpr float kEps = 0.000001f;
  tmin = 0;
  tmax = 1;
  segMin = -1;
  segMax = -1;
  float dir[3];
  dtVsub(dir, p1, p0);
  for (int i = 0, j = nverts - 1; i < nverts; j = i++) {
    float edge[3], diff[3];
    dtVsub(edge, &verts[i * 3], &verts[j * 3]);
    dtVsub(diff, p0, &verts[j * 3]);
    const float n = dtVperp2D(edge, diff);
    const float d = dtVperp2D(dir, edge);
    if (std::fabs(d) < kEps) {
      // Parallel to this edge: outside it, or no bound from it.
      if (n < 0) return false;
      continue;
    }
    const float t = n / d;
    if (d < 0) {
      // Entering across this edge.
      if (t > tmin) {
        tmin = t;
        segMin = j;
        if (tmin > tmax) return false;
      }
    } else if (t < tmax) {
      // Leaving across this edge.
      tmax = t;
      segMax = j;
      if (tmax < tmin) return false;
    }
  }
  return true;
}

// dtVequal with its threshold a constant: Detour's is a function-local
// static, guarded on every call.
inline bool VEqual(const float* a, const float* b) {
  constexpr float kNear = (1.0f / 16384.0f) * (1.0f / 16384.0f);
  return dtVdistSqr(a, b) < kNear;
}

// The place for an entry `dist` away in a list of n kept nearest first, at
// most `most` long: the farther ones move down (the last falls off a full
// list); none when a full list's last is as near.
template <class T>
T* SortedSlot(T* items, int n, int most, float dist, float T::*key) {
  if (n == 0) return &items[0];
  if (dist >= items[n - 1].*key) return n >= most ? nullptr : &items[n];
  int i = 0;
  while (i < n && dist > items[i].*key) ++i;
  const int moved = std::min(n - i, most - (i + 1));
  if (moved > 0) std::memmove(&items[i + 1], &items[i], sizeof(T) * moved);
  return &items[i];
}

// Keeps the nearest neighbours, nearest first.
int AddNeighbour(int index, float dist, dtCrowdNeighbour* neis, int n, int most) {
  dtCrowdNeighbour* nei = SortedSlot(neis, n, most, dist, &dtCrowdNeighbour::dist);
  if (!nei) return n;
  nei->idx = index;
  nei->dist = dist;
  return std::min(n + 1, most);
}

// Slows the agent down over the last stretch to its goal.
float DistanceToGoal(const CrowdAgent& ag, float range) {
  if (ag.ncorners == 0) return range;
  if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) return range;
  return std::min(dtVdist2D(ag.npos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
}

void SteerDirection(const CrowdAgent& ag, float* dir) {
  if (ag.ncorners == 0) {
    dtVset(dir, 0, 0, 0);
    return;
  }
  const float* p0 = &ag.cornerVerts[0];
  if (!(ag.params.updateFlags & DT_CROWD_ANTICIPATE_TURNS)) {
    dtVsub(dir, p0, ag.npos);
    dir[1] = 0;
    dtVnormalize(dir);
    return;
  }
  // Bends towards the corner after the next one, to round it smoothly.
  const float* p1 = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
  float d0[3], d1[3];
  dtVsub(d0, p0, ag.npos);
  dtVsub(d1, p1, ag.npos);
  d0[1] = 0;
  d1[1] = 0;
  const float len0 = dtVlen(d0);
  const float len1 = dtVlen(d1);
  if (len1 > 0.001f) dtVscale(d1, d1, 1.0f / len1);
  dir[0] = d0[0] - d1[0] * len0 * 0.5f;
  dir[1] = 0;
  dir[2] = d0[2] - d1[2] * len0 * 0.5f;
  dtVnormalize(dir);
}

void Integrate(CrowdAgent& ag, float dt) {
  const float most = ag.params.maxAcceleration * dt;
  float dv[3];
  dtVsub(dv, ag.nvel, ag.vel);
  const float ds = dtVlen(dv);
  if (ds > most) dtVscale(dv, dv, most / ds);
  dtVadd(ag.vel, ag.vel, dv);
  if (dtVlen(ag.vel) > 0.0001f) {
    dtVmad(ag.npos, ag.npos, ag.vel, dt);
  } else {
    dtVset(ag.vel, 0, 0, 0);
  }
}

}  // namespace

void Corridor::Reset(dtPolyRef ref, const float* pos) {
  dtVcopy(pos_, pos);
  dtVcopy(target_, pos);
  path_[0] = ref;
  n_ = 1;
  ++version_;
}

void Corridor::Set(const float* target, const dtPolyRef* path, int n) {
  n = std::clamp(n, 0, kMaxPath);
  dtVcopy(target_, target);
  std::memcpy(path_, path, sizeof(dtPolyRef) * static_cast<size_t>(n));
  n_ = n;
  ++version_;
}

void Corridor::MovePosition(const float* npos, dtNavMeshQuery* query,
                            const dtQueryFilter* filter) {
  if (n_ == 0) return;
  // Most steps end inside the polygon they start in: no search, the path
  // stays, and on a level polygon the height is its own.
  Shape& shape = shape_;
  if (shape.ref != path_[0]) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    shape.ref = 0;
    shape.ground = false;
    if (dtStatusSucceed(
            query->getAttachedNavMesh()->getTileAndPolyByRef(path_[0], &tile, &poly))) {
      shape.ref = path_[0];
      shape.ground = poly->getType() == DT_POLYTYPE_GROUND;
    }
    if (shape.ground) {
      shape.nv = poly->vertCount;
      shape.level = tile->detailMeshes[poly - tile->polys].vertCount == 0;
      for (int i = 0; i < shape.nv; ++i) {
        dtVcopy(&shape.verts[i * 3], &tile->verts[poly->verts[i] * 3]);
        shape.level = shape.level && shape.verts[i * 3 + 1] == shape.verts[1];
      }
    }
  }
  if (shape.ground && PointInPolygon(npos, shape.verts, shape.nv)) {
    float h = pos_[1];
    if (shape.level) {
      h = shape.verts[1];
    } else {
      query->getPolyHeight(path_[0], npos, &h);
    }
    dtVset(pos_, npos[0], h, npos[2]);
    return;
  }
  static constexpr int kMaxVisited = 16;
  float result[3];
  dtPolyRef visited[kMaxVisited];
  int nvisited = 0;
  if (dtStatusFailed(query->moveAlongSurface(path_[0], pos_, npos, filter, result, visited,
                                             &nvisited, kMaxVisited))) {
    return;
  }
  n_ = dtMergeCorridorStartMoved(path_, n_, kMaxPath, visited, nvisited);
  ++version_;
  float h = pos_[1];
  query->getPolyHeight(path_[0], result, &h);
  result[1] = h;
  dtVcopy(pos_, result);
}

bool Corridor::ShortcutGoal(const float* next, float range, float* goal) const {
  float dist = dtVdist2D(pos_, next);
  if (dist < 0.01f) return false;
  // A little past the point: helps across open floors cut into tiles.
  dist = std::min(dist + 0.01f, range);
  float delta[3];
  dtVsub(delta, next, pos_);
  dtVmad(goal, pos_, delta, range / dist);
  return true;
}

// Detour's shortcut merge. Most shortcuts are the path's own first polygons:
// then nothing changed, and what was kept of the path still holds.
void Corridor::MergeShortcut(const dtPolyRef* res, int nres) {
  const int before = n_;
  dtPolyRef head[kMaxShortcut];
  const int kept = std::min({nres, n_, kMaxShortcut});
  std::memcpy(head, path_, sizeof(dtPolyRef) * static_cast<size_t>(kept));
  n_ = dtMergeCorridorStartShortcut(path_, n_, kMaxPath, res, nres);
  // Same length and not full: only polygons before the first shared one
  // (within the shortcut) can have been replaced.
  if (n_ != before || before == kMaxPath || nres > kMaxShortcut ||
      std::memcmp(head, path_, sizeof(dtPolyRef) * static_cast<size_t>(kept)) != 0) {
    ++version_;
  }
}

void Corridor::OptimiseTopology(dtNavMeshQuery* query, const dtQueryFilter* filter) {
  if (n_ < 3) return;
  static constexpr int kMaxIter = 32;
  static constexpr int kMaxRes = kMaxShortcut;
  dtPolyRef res[kMaxRes];
  int nres = 0;
  query->initSlicedFindPath(path_[0], path_[n_ - 1], pos_, target_, filter);
  query->updateSlicedFindPath(kMaxIter, nullptr);
  const dtStatus status = query->finalizeSlicedFindPathPartial(path_, n_, res, &nres, kMaxRes);
  if (dtStatusSucceed(status) && nres > 0) MergeShortcut(res, nres);
}

bool Corridor::IsValid(dtNavMeshQuery* query, const dtQueryFilter* filter) const {
  for (int i = 0; i < n_; ++i) {
    if (!query->isValidPolyRef(path_[i], filter)) return false;
  }
  return true;
}

void Boundary::Reset() {
  dtVset(center_, FLT_MAX, FLT_MAX, FLT_MAX);
  nsegs_ = 0;
}

// As Detour's local boundary: the walls of the polygons round the agent
// within range.
void Boundary::Update(const float* pos, float range, const dtPolyRef* polys, int npolys,
                      dtNavMeshQuery* query, const dtQueryFilter* filter,
                      std::unordered_map<dtPolyRef, PolyWalls>& walls) {
  dtVcopy(center_, pos);
  nsegs_ = 0;
  for (int j = 0; j < npolys; ++j) {
    auto [it, fresh] = walls.try_emplace(polys[j]);
    PolyWalls& w = it->second;
    if (fresh) {
      query->getPolyWallSegments(polys[j], filter, w.segs, nullptr, &w.n, PolyWalls::kMost);
    }
    for (int k = 0; k < w.n; ++k) {
      const float* s = &w.segs[k * 6];
      float t;
      const float distSqr = DistancePtSegSqr2D(pos, s, s + 3, t);
      if (distSqr > dtSqr(range)) continue;
      Add(distSqr, s);
    }
  }
}

// Keeps the nearest segments, nearest first; a tie goes before the one held.
void Boundary::Add(float dist, const float* s) {
  Segment* seg = SortedSlot(segs_, nsegs_, kMostSegs, dist, &Segment::d);
  if (!seg) return;
  seg->d = dist;
  std::memcpy(seg->s, s, sizeof seg->s);
  if (nsegs_ < kMostSegs) ++nsegs_;
}

NavCrowd::~NavCrowd() { dtFreeObstacleAvoidanceQuery(avoider_); }

bool NavCrowd::Init(int maxAgents, float maxAgentRadius, dtNavMesh* mesh, dtNavMeshQuery* query,
                    const dtQueryFilter* filter) {
  mesh_ = mesh;
  query_ = query;
  filter_ = filter;
  capacity_ = std::max(1, maxAgents);
  agents_ = std::make_unique<CrowdAgent[]>(static_cast<size_t>(capacity_));
  walkers_.reserve(static_cast<size_t>(capacity_));
  extents_[0] = extents_[2] = maxAgentRadius * 2;
  extents_[1] = maxAgentRadius * 1.5f;
  avoider_ = dtAllocObstacleAvoidanceQuery();
  if (!avoider_ || !avoider_->init(DT_CROWDAGENT_MAX_NEIGHBOURS, 8)) return false;
  for (dtObstacleAvoidanceParams& p : avoidance) {
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 5;
  }
  return true;
}

int NavCrowd::Add(const float* pos, const dtCrowdAgentParams& params) {
  int index = -1;
  for (int i = 0; i < capacity_; ++i) {
    if (!agents_[i].active) {
      index = i;
      break;
    }
  }
  if (index < 0) return -1;
  CrowdAgent& ag = agents_[index];
  ag.params = params;
  dtPolyRef ref = 0;
  float nearest[3];
  dtVcopy(nearest, pos);
  query_->findNearestPoly(pos, extents_, filter_, &ref, nearest);
  if (!ref) dtVcopy(nearest, pos);
  ag.corridor.Reset(ref, nearest);
  ag.boundary.Reset();
  ag.topologyOptTime = 0;
  ag.nneis = 0;
  ag.desiredSpeed = 0;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.disp, 0, 0, 0);
  dtVcopy(ag.npos, nearest);
  ag.ncorners = 0;
  ag.hasTarget = false;
  ag.targetRef = 0;
  ag.endPoly = 0;
  ag.corners.valid = false;
  ag.portals.n = 0;
  ag.walking = ref != 0;
  ag.active = true;
  walkersChanged_ = true;
  return index;
}

void NavCrowd::Remove(int index) {
  if (index >= 0 && index < capacity_) {
    agents_[index].active = false;
    walkersChanged_ = true;
  }
}

void NavCrowd::SetPath(int index, dtPolyRef ref, const float* target, const dtPolyRef* path,
                       int n) {
  CrowdAgent& ag = agents_[index];
  if (n <= 0) {
    ResetTarget(index);
    return;
  }
  n = std::min(n, kMaxPath);
  float end[3];
  dtVcopy(end, target);
  if (path[n - 1] != ref) query_->closestPointOnPoly(path[n - 1], target, end, nullptr);
  ag.corridor.Set(end, path, n);
  ag.targetRef = ref;
  dtVcopy(ag.targetPos, target);
  ag.hasTarget = true;
  ag.topologyOptTime = 0;
  ag.replanTime = 0;
  ag.boundary.Reset();
}

void NavCrowd::ResetTarget(int index) {
  CrowdAgent& ag = agents_[index];
  ag.hasTarget = false;
  ag.targetRef = 0;
  dtVset(ag.targetPos, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  ag.ncorners = 0;
}

// After a carve: an agent whose polygon went is put on the nearest one, a
// target that went is looked for again, and a path through a rebuilt tile
// is searched again.
void NavCrowd::CheckPaths() {
  portals_.clear();
  walls_.clear();
  links_.clear();
  overlaps_.clear();
  for (int i = 0; i < capacity_; ++i) {
    CrowdAgent& ag = agents_[i];
    // What every agent kept of the mesh goes with it.
    ag.corners.valid = false;
    ag.portals.n = 0;
    ag.corridor.MeshChanged();
    if (!ag.active || !ag.walking) continue;
    ag.boundary.Reset();
    ag.endPoly = 0;
    bool replan = false;
    if (!query_->isValidPolyRef(ag.corridor.first(), filter_)) {
      dtPolyRef ref = 0;
      float nearest[3];
      query_->findNearestPoly(ag.npos, extents_, filter_, &ref, nearest);
      if (!ref) {
        ag.corridor.Reset(0, ag.npos);
        ag.walking = false;
        walkersChanged_ = true;
        ResetTarget(i);
        continue;
      }
      dtVcopy(ag.npos, nearest);
      ag.corridor.Reset(ref, nearest);
      replan = true;
    }
    if (!ag.hasTarget) continue;
    if (!query_->isValidPolyRef(ag.targetRef, filter_)) {
      dtPolyRef ref = 0;
      float nearest[3];
      query_->findNearestPoly(ag.targetPos, extents_, filter_, &ref, nearest);
      if (!ref) {
        ResetTarget(i);
        continue;
      }
      ag.targetRef = ref;
      dtVcopy(ag.targetPos, nearest);
      replan = true;
    }
    if (replan || !ag.corridor.IsValid(query_, filter_)) Replan(ag);
  }
}

void NavCrowd::Replan(CrowdAgent& ag) {
  dtPolyRef path[kMaxPath];
  int n = 0;
  query_->findPath(ag.corridor.first(), ag.targetRef, ag.npos, ag.targetPos, filter_, path,
                   &n, kMaxPath);
  const int index = static_cast<int>(&ag - agents_.get());
  if (n == 0) {
    ag.corridor.Reset(ag.corridor.first(), ag.npos);
    ResetTarget(index);
    return;
  }
  float target[3];
  dtVcopy(target, ag.targetPos);
  SetPath(index, ag.targetRef, target, path, n);
}

// Once every half second per agent, one agent a step (the one waiting
// longest) looks for a shorter way through the polygons ahead.
void NavCrowd::OptimiseTopology(float dt) {
  CrowdAgent* next = nullptr;
  for (int i : walkers_) {
    CrowdAgent& ag = agents_[i];
    if (!ag.hasTarget) continue;
    if (!(ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO)) continue;
    ag.topologyOptTime += dt;
    if (ag.topologyOptTime >= kTopologyEvery &&
        (!next || ag.topologyOptTime > next->topologyOptTime)) {
      next = &ag;
    }
  }
  if (next) {
    next->corridor.OptimiseTopology(query_, filter_);
    next->topologyOptTime = 0;
  }
}

// Each pair is measured once, for both: the distance is the same either way
// round, and each agent still hears of the others in place order.
void NavCrowd::FindNeighbours() {
  for (int i : walkers_) agents_[i].nneis = 0;
  const int count = static_cast<int>(walkers_.size());
  for (int a = 0; a < count; ++a) {
    CrowdAgent& me = agents_[walkers_[a]];
    const float range = me.params.collisionQueryRange;
    for (int b = a + 1; b < count; ++b) {
      CrowdAgent& other = agents_[walkers_[b]];
      float diff[3];
      dtVsub(diff, me.npos, other.npos);
      if (std::abs(diff[1]) >= (me.params.height + other.params.height) / 2.0f) continue;
      diff[1] = 0;
      const float distSqr = dtVlenSqr(diff);
      if (distSqr <= dtSqr(range)) {
        me.nneis = AddNeighbour(walkers_[b], distSqr, me.neis, me.nneis,
                                DT_CROWDAGENT_MAX_NEIGHBOURS);
      }
      if (distSqr <= dtSqr(other.params.collisionQueryRange)) {
        other.nneis = AddNeighbour(walkers_[a], distSqr, other.neis, other.nneis,
                                   DT_CROWDAGENT_MAX_NEIGHBOURS);
      }
    }
  }
}

// The edge shared by two neighbouring polygons, left and right seen from
// `from`; narrowed to the overlap where the link crosses a tile border.
const Portal& NavCrowd::PortalOf(dtPolyRef from, dtPolyRef to) {
  const std::uint64_t key = (static_cast<std::uint64_t>(from) << 32) | to;
  auto [it, fresh] = portals_.try_emplace(key);
  Portal& p = it->second;
  if (!fresh) return p;
  p.ok = false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  const dtMeshTile* toTile = nullptr;
  const dtPoly* toPoly = nullptr;
  if (dtStatusFailed(mesh_->getTileAndPolyByRef(from, &tile, &poly)) ||
      dtStatusFailed(mesh_->getTileAndPolyByRef(to, &toTile, &toPoly))) {
    return p;
  }
  // Off-mesh links are never built here; a polygon of that kind has no portal.
  if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION ||
      toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) {
    return p;
  }
  const dtLink* link = nullptr;
  for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
    if (tile->links[i].ref == to) {
      link = &tile->links[i];
      break;
    }
  }
  if (!link) return p;
  const float* v0 = &tile->verts[poly->verts[link->edge] * 3];
  const float* v1 = &tile->verts[poly->verts[(link->edge + 1) % poly->vertCount] * 3];
  dtVcopy(p.left, v0);
  dtVcopy(p.right, v1);
  if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
    const float s = 1.0f / 255.0f;
    dtVlerp(p.left, v0, v1, link->bmin * s);
    dtVlerp(p.right, v0, v1, link->bmax * s);
  }
  p.ok = true;
  return p;
}

PolyLinks& NavCrowd::LinksOf(dtPolyRef ref) {
  auto [it, fresh] = links_.try_emplace(ref);
  PolyLinks& pl = it->second;
  if (!fresh) return pl;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  pl.nv = poly->vertCount;
  for (int k = 0; k < pl.nv; ++k) dtVcopy(&pl.verts[k * 3], &tile->verts[poly->verts[k] * 3]);
  for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
    const dtLink& l = tile->links[i];
    PolyLinks::Link link{l.ref, false, false, l.edge, l.side, l.bmin, l.bmax, {}, {}, nullptr};
    if (link.ref) {
      const dtMeshTile* toTile = nullptr;
      const dtPoly* toPoly = nullptr;
      mesh_->getTileAndPolyByRefUnsafe(link.ref, &toTile, &toPoly);
      // The filter's own test (Detour does not export it).
      const bool passes = (toPoly->flags & filter_->getIncludeFlags()) != 0 &&
                          (toPoly->flags & filter_->getExcludeFlags()) == 0;
      link.passes = toPoly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION && passes;
      if (link.passes) {
        const Portal& p = PortalOf(ref, link.ref);
        if (p.ok) {
          link.open = true;
          dtVcopy(link.left, p.left);
          dtVcopy(link.right, p.right);
        }
      }
    }
    pl.links.push_back(link);
  }
  return pl;
}

bool NavCrowd::Overlap(dtPolyRef a, dtPolyRef b) {
  const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
  auto [it, fresh] = overlaps_.try_emplace(key);
  if (fresh) {
    const PolyLinks& pa = LinksOf(a);
    const PolyLinks& pb = LinksOf(b);
    it->second = dtOverlapPolyPoly2D(pa.verts, pa.nv, pb.verts, pb.nv);
  }
  return it->second;
}

// Breadth first from the start, through portals the circle touches; a
// polygon overlapping one already found (a floor above or below) is left
// out. The polygons' links, portals and overlaps are read once per mesh;
// the search keeps Detour's limits (64 polygons looked at, 48 waiting).
int NavCrowd::LocalPolys(dtPolyRef start, const float* pos, float radius, dtPolyRef* out,
                         int most) {
  if (!mesh_->isValidPolyRef(start)) return 0;
  static constexpr int kMostSeen = 64;
  static constexpr int kMostWaiting = 48;
  dtPolyRef seen[kMostSeen];
  bool closed[kMostSeen];
  int nseen = 0;
  // Detour's node pool: a polygon looked at takes a place, none once full.
  auto node = [&](dtPolyRef ref) -> int {
    for (int k = 0; k < nseen; ++k) {
      if (seen[k] == ref) return k;
    }
    if (nseen == kMostSeen) return -1;
    seen[nseen] = ref;
    closed[nseen] = false;
    return nseen++;
  };
  dtPolyRef waiting[kMostSeen];  // each polygon waits at most once
  int nwaiting = 0;
  closed[node(start)] = true;
  waiting[nwaiting++] = start;
  const float radiusSqr = dtSqr(radius);
  int n = 0;
  if (n < most) out[n++] = start;
  for (int head = 0; head < nwaiting; ++head) {
    const dtPolyRef cur = waiting[head];
    const PolyLinks& curLinks = LinksOf(cur);
    for (const PolyLinks::Link& link : curLinks.links) {
      if (!link.ref) continue;
      const int k = node(link.ref);
      if (k < 0 || closed[k] || !link.open) continue;
      float t;
      if (DistancePtSegSqr2D(pos, link.left, link.right, t) > radiusSqr) continue;
      closed[k] = true;
      bool overlap = false;
      for (int j = 0; j < n && !overlap; ++j) {
        // Polygons linked to the current one do not overlap.
        bool connected = false;
        for (const PolyLinks::Link& l : curLinks.links) {
          if (l.ref == out[j]) {
            connected = true;
            break;
          }
        }
        if (!connected) overlap = Overlap(link.ref, out[j]);
      }
      if (overlap) continue;
      if (n < most) out[n++] = link.ref;
      if (nwaiting - head - 1 < kMostWaiting) waiting[nwaiting++] = link.ref;
    }
  }
  return n;
}

// Polygon by polygon, out through the edge the ray leaves by, as Detour's
// raycast walks them; a link along part of a tile's border is taken only
// where the ray crosses that part.
int NavCrowd::Raycast(dtPolyRef start, const float* from, const float* to, float& t,
                      dtPolyRef* path, int most) {
  t = 0;
  if (!mesh_->isValidPolyRef(start) || !dtVisfinite(from) || !dtVisfinite(to)) return 0;
  int n = 0;
  dtPolyRef cur = start;
  PolyLinks* at = &LinksOf(start);
  while (cur) {
    const PolyLinks& pl = *at;  // the polygon `cur`
    float tmin, tmax;
    int segMin, segMax;
    if (!IntersectSegmentPoly2D(from, to, pl.verts, pl.nv, tmin, tmax, segMin, segMax)) return n;
    if (tmax > t) t = tmax;
    if (n < most) path[n++] = cur;
    if (segMax == -1) {
      t = FLT_MAX;  // the end is inside this polygon
      return n;
    }
    PolyLinks::Link* next = nullptr;
    for (PolyLinks::Link& link : at->links) {
      if (link.edge != segMax || !link.passes) continue;
      if (link.side == 0xff || (link.bmin == 0 && link.bmax == 255)) {
        next = &link;
        break;
      }
      const float* left = &pl.verts[link.edge * 3];
      const float* right = &pl.verts[((link.edge + 1) % pl.nv) * 3];
      // The axis the tile border runs along: z for x-facing sides, else x.
      int axis = -1;
      if (link.side == 0 || link.side == 4) axis = 2;
      if (link.side == 2 || link.side == 6) axis = 0;
      if (axis < 0) continue;
      const float s = 1.0f / 255.0f;
      float lmin = left[axis] + (right[axis] - left[axis]) * (link.bmin * s);
      float lmax = left[axis] + (right[axis] - left[axis]) * (link.bmax * s);
      if (lmin > lmax) dtSwap(lmin, lmax);
      const float cross = from[axis] + (to[axis] - from[axis]) * tmax;
      if (cross >= lmin && cross <= lmax) {
        next = &link;
        break;
      }
    }
    if (!next) return n;  // a wall
    if (!next->to) next->to = &LinksOf(next->ref);
    cur = next->ref;
    at = next->to;
  }
  return n;
}

// Inline: a call in the funnel's loop spilled its state to the stack.
inline const Portal& NavCrowd::PortalAt(CrowdAgent& ag, int i) {
  PortalMemo& memo = ag.portals;
  if (memo.version != ag.corridor.version()) {
    memo.version = ag.corridor.version();
    memo.n = 0;
  }
  if (i < memo.n) return memo.portals[i];
  const dtPolyRef* path = ag.corridor.path();
  const Portal& p = PortalOf(path[i], path[i + 1]);
  if (i == memo.n && i < PortalMemo::kMost) {
    memo.portals[memo.n] = p;
    return memo.portals[memo.n++];
  }
  return p;
}

// The next corners of the path, pulled taut through the portals (the
// funnel), as Detour's straight path finds them.
int NavCrowd::FindCorners(CrowdAgent& ag) {
  const dtPolyRef* path = ag.corridor.path();
  const int npath = ag.corridor.count();
  if (npath == 0) return 0;
  float* verts = ag.cornerVerts;
  unsigned char* flags = ag.cornerFlags;
  dtPolyRef* refs = ag.cornerPolys;
  constexpr int most = DT_CROWDAGENT_MAX_CORNERS;
  int n = 0;
  // False once the corners are full or the end is reached. Inlined: called
  // for every walker's start each step, the call was a tenth of the funnel.
  auto append = [&](const float* p, unsigned char f, dtPolyRef ref) __attribute__((always_inline)) {
    if (n > 0 && VEqual(&verts[(n - 1) * 3], p)) {
      flags[n - 1] = f;
      refs[n - 1] = ref;
      return true;
    }
    dtVcopy(&verts[n * 3], p);
    flags[n] = f;
    refs[n] = ref;
    ++n;
    return n < most && f != DT_STRAIGHTPATH_END;
  };

  // The corridor keeps its position on its first polygon already.
  const float* start = ag.corridor.pos();
  const float* target = ag.corridor.target();
  if (ag.endPoly != path[npath - 1] || std::memcmp(ag.endFor, target, sizeof ag.endFor) != 0) {
    if (dtStatusFailed(query_->closestPointOnPolyBoundary(path[npath - 1], target, ag.endAt))) {
      return 0;
    }
    ag.endPoly = path[npath - 1];
    dtVcopy(ag.endFor, target);
  }
  float end[3];
  dtVcopy(end, ag.endAt);

  // Past its first corner the funnel goes on as it did last time when that
  // corner, where it was found and the path are the same: the rest of the
  // corners are last time's.
  CornerMemo& memo = ag.corners;
  const std::uint32_t version = ag.corridor.version();
  const bool recallable = memo.valid && memo.version == version;
  int found = 0;
  int firstN = -1, firstApexIndex = 0;
  float firstApex[3] = {0, 0, 0};
  bool recalled = false;
  auto recall = [&](const float* apex, int apexIndex) __attribute__((always_inline)) {
    firstN = n;
    firstApexIndex = apexIndex;
    dtVcopy(firstApex, apex);
    if (!recallable || memo.firstN != n || memo.apexIndex != apexIndex ||
        std::memcmp(memo.apex, apex, sizeof memo.apex) != 0 ||
        std::memcmp(&memo.verts[(n - 1) * 3], &verts[(n - 1) * 3], sizeof(float) * 3) != 0 ||
        memo.flags[n - 1] != flags[n - 1] || memo.refs[n - 1] != refs[n - 1]) {
      return false;
    }
    // Up to here both runs hold the same corners but for where the first,
    // the start, stands: whole arrays copy faster than their tails.
    std::memcpy(ag.cornerVerts + 3, memo.verts + 3, sizeof memo.verts - sizeof(float) * 3);
    std::memcpy(ag.cornerFlags, memo.flags, sizeof memo.flags);
    std::memcpy(ag.cornerPolys, memo.refs, sizeof memo.refs);
    n = memo.n;
    recalled = true;
    return true;
  };

  bool more = append(start, DT_STRAIGHTPATH_START, path[0]);
  if (more && npath > 1) {
    float apex[3], left[3], right[3];
    dtVcopy(apex, start);
    dtVcopy(left, start);
    dtVcopy(right, start);
    int apexIndex = 0, leftIndex = 0, rightIndex = 0;
    dtPolyRef leftRef = path[0], rightRef = path[0];
    for (int i = 0; i < npath && more; ++i) {
      const float* l;
      const float* r;
      if (i + 1 < npath) {
        const Portal& portal = PortalAt(ag, i);
        if (!portal.ok) {
          // The path runs into a polygon that went: it ends here.
          float clamped[3];
          if (dtStatusSucceed(query_->closestPointOnPolyBoundary(path[i], target, clamped))) {
            append(clamped, 0, path[i]);
          }
          more = false;
          break;
        }
        l = portal.left;
        r = portal.right;
        // Standing on the first portal: start past it.
        if (i == 0) {
          float t;
          if (DistancePtSegSqr2D(apex, l, r, t) < dtSqr(0.001f)) continue;
        }
      } else {
        l = end;
        r = end;
      }
      if (dtTriArea2D(apex, right, r) <= 0.0f) {
        if (VEqual(apex, right) || dtTriArea2D(apex, left, r) > 0.0f) {
          dtVcopy(right, r);
          rightRef = i + 1 < npath ? path[i + 1] : 0;
          rightIndex = i;
        } else {
          // The left side is a corner.
          dtVcopy(apex, left);
          apexIndex = leftIndex;
          more = append(apex, leftRef ? 0 : DT_STRAIGHTPATH_END, leftRef);
          if (++found == 1 && recall(apex, apexIndex)) break;
          dtVcopy(left, apex);
          dtVcopy(right, apex);
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
      if (dtTriArea2D(apex, left, l) >= 0.0f) {
        if (VEqual(apex, left) || dtTriArea2D(apex, right, l) < 0.0f) {
          dtVcopy(left, l);
          leftRef = i + 1 < npath ? path[i + 1] : 0;
          leftIndex = i;
        } else {
          // The right side is a corner.
          dtVcopy(apex, right);
          apexIndex = rightIndex;
          more = append(apex, rightRef ? 0 : DT_STRAIGHTPATH_END, rightRef);
          if (++found == 1 && recall(apex, apexIndex)) break;
          dtVcopy(left, apex);
          dtVcopy(right, apex);
          leftIndex = rightIndex = apexIndex;
          i = apexIndex;
          continue;
        }
      }
    }
  }
  if (more && !recalled) append(end, DT_STRAIGHTPATH_END, 0);
  if (!recalled) {
    memo.valid = true;
    memo.version = version;
    memo.n = n;
    std::memcpy(memo.verts, verts, sizeof memo.verts);
    std::memcpy(memo.flags, flags, sizeof memo.flags);
    std::memcpy(memo.refs, refs, sizeof memo.refs);
    memo.firstN = firstN;
    memo.apexIndex = firstApexIndex;
    dtVcopy(memo.apex, firstApex);
  }

  // Corners the agent already stands on are passed.
  const float* pos = ag.corridor.pos();
  int skip = 0;
  while (skip < n && dtVdist2DSqr(&verts[skip * 3], pos) <= dtSqr(kMinCornerDistance)) ++skip;
  if (skip > 0) {
    n -= skip;
    for (int k = 0; k < n; ++k) {
      dtVcopy(&verts[k * 3], &verts[(k + skip) * 3]);
      flags[k] = flags[k + skip];
      refs[k] = refs[k + skip];
    }
  }
  return n;
}

void NavCrowd::Steer(CrowdAgent& ag) {
  float dvel[3];
  SteerDirection(ag, dvel);
  // Slows down over the last two radii to the goal.
  const float slowDown = ag.params.radius * 2;
  const float speedScale = DistanceToGoal(ag, slowDown) / slowDown;
  ag.desiredSpeed = ag.params.maxSpeed;
  dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);

  if (ag.params.updateFlags & DT_CROWD_SEPARATION) {
    const float range = ag.params.collisionQueryRange;
    const float invRange = 1.0f / range;
    float w = 0;
    float disp[3] = {0, 0, 0};
    for (int j = 0; j < ag.nneis; ++j) {
      const CrowdAgent& nei = agents_[ag.neis[j].idx];
      float diff[3];
      dtVsub(diff, ag.npos, nei.npos);
      diff[1] = 0;
      const float distSqr = dtVlenSqr(diff);
      if (distSqr < 0.00001f || distSqr > dtSqr(range)) continue;
      const float dist = std::sqrt(distSqr);
      const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invRange));
      dtVmad(disp, disp, diff, weight / dist);
      w += 1.0f;
    }
    if (w > 0.0001f) {
      dtVmad(dvel, dvel, disp, 1.0f / w);
      const float speedSqr = dtVlenSqr(dvel);
      const float desiredSqr = dtSqr(ag.desiredSpeed);
      if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
    }
  }
  dtVcopy(ag.dvel, dvel);
}

// Avoidance plans a way round others; one on course to come near nobody
// within the planning horizon walks as its path says. Near means within its
// own radius of touching; the others are taken to keep their velocity.
bool NavCrowd::OnCourseToMeet(const CrowdAgent& ag) const {
  const float horizon = avoidance[ag.params.obstacleAvoidanceType].horizTime;
  for (int j = 0; j < ag.nneis; ++j) {
    const CrowdAgent& nei = agents_[ag.neis[j].idx];
    const float px = nei.npos[0] - ag.npos[0], pz = nei.npos[2] - ag.npos[2];
    const float vx = ag.dvel[0] - nei.vel[0], vz = ag.dvel[2] - nei.vel[2];
    const float speedSqr = vx * vx + vz * vz;
    const float t =
        speedSqr > 1e-6f ? std::clamp((px * vx + pz * vz) / speedSqr, 0.0f, horizon) : 0.0f;
    const float cx = px - vx * t, cz = pz - vz * t;
    const float near = 2 * ag.params.radius + nei.params.radius;
    if (cx * cx + cz * cz < near * near) return true;
  }
  return false;
}

void NavCrowd::Plan(CrowdAgent& ag) {
  if (!(ag.params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) || !OnCourseToMeet(ag)) {
    dtVcopy(ag.nvel, ag.dvel);
    return;
  }
  avoider_->reset();
  for (int j = 0; j < ag.nneis; ++j) {
    const CrowdAgent& nei = agents_[ag.neis[j].idx];
    avoider_->addCircle(nei.npos, nei.params.radius, nei.vel, nei.dvel);
  }
  for (int j = 0; j < ag.boundary.count(); ++j) {
    const float* s = ag.boundary.segment(j);
    // Walls seen from behind are no obstacle.
    if (dtTriArea2D(ag.npos, s, s + 3) < 0.0f) continue;
    avoider_->addSegment(s, s + 3);
  }
  avoider_->sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel,
                                   ag.nvel, &avoidance[ag.params.obstacleAvoidanceType], nullptr);
}

void NavCrowd::Update(float dt) {
  if (!agents_) return;
  if (meshChanged_) {
    meshChanged_ = false;
    CheckPaths();
  }
  if (walkersChanged_) {
    walkersChanged_ = false;
    walkers_.clear();
    for (int i = 0; i < capacity_; ++i) {
      if (agents_[i].active && agents_[i].walking) walkers_.push_back(i);
    }
  }
  OptimiseTopology(dt);
  for (int i : walkers_) {
    CrowdAgent& ag = agents_[i];
    if (!ag.hasTarget) continue;
    ag.replanTime += dt;
    if (ag.replanTime > kReplanEvery && ag.corridor.count() < kNearEnd &&
        ag.corridor.last() != ag.targetRef) {
      Replan(ag);
    }
  }

  // The walls and the others around each agent.
  for (int i : walkers_) {
    CrowdAgent& ag = agents_[i];
    const float range = ag.params.collisionQueryRange;
    if (dtVdist2DSqr(ag.npos, ag.boundary.center()) > dtSqr(range * 0.25f)) {
      const dtPolyRef ref = ag.corridor.first();
      if (!ref) {
        ag.boundary.Reset();
        continue;
      }
      dtPolyRef polys[Boundary::kMostPolys];
      const int npolys = LocalPolys(ref, ag.npos, range, polys, Boundary::kMostPolys);
      ag.boundary.Update(ag.npos, range, polys, npolys, query_, filter_, walls_);
    }
  }
  FindNeighbours();

  // Corners to steer by, and a shortcut where the corner after next is in sight.
  for (int i : walkers_) {
    CrowdAgent& ag = agents_[i];
    if (!ag.hasTarget) continue;
    ag.ncorners = FindCorners(ag);
    if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_VIS) && ag.ncorners > 0) {
      const float* next = &ag.cornerVerts[std::min(1, ag.ncorners - 1) * 3];
      float goal[3];
      if (ag.corridor.ShortcutGoal(next, ag.params.pathOptimizationRange, goal)) {
        dtPolyRef res[Corridor::kMaxShortcut];
        float t = 0;
        const int nres =
            Raycast(ag.corridor.first(), ag.corridor.pos(), goal, t, res, Corridor::kMaxShortcut);
        if (nres > 1 && t > 0.99f) ag.corridor.MergeShortcut(res, nres);
      }
    }
  }

  for (int i : walkers_) {
    if (agents_[i].hasTarget) Steer(agents_[i]);
  }
  for (int i : walkers_) Plan(agents_[i]);
  for (int i : walkers_) Integrate(agents_[i], dt);

  // Agents that overlap push each other apart, half the overlap each. A
  // round in which nobody overlapped moved nobody, so the rounds after it
  // would find the same.
  for (int iter = 0; iter < kCollisionIterations; ++iter) {
    bool pushed = false;
    for (int i : walkers_) {
      CrowdAgent& ag = agents_[i];
      dtVset(ag.disp, 0, 0, 0);
      float w = 0;
      for (int j = 0; j < ag.nneis; ++j) {
        const int other = ag.neis[j].idx;
        const CrowdAgent& nei = agents_[other];
        float diff[3];
        dtVsub(diff, ag.npos, nei.npos);
        diff[1] = 0;
        const float reach = ag.params.radius + nei.params.radius;
        float dist = dtVlenSqr(diff);
        if (dist > dtSqr(reach)) continue;
        dist = std::sqrt(dist);
        float pen = reach - dist;
        if (dist < 0.0001f) {
          // On top of each other: part sideways, each its own way.
          if (i > other) {
            dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
          } else {
            dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
          }
          pen = 0.01f;
        } else {
          pen = (1.0f / dist) * (pen * 0.5f) * kCollisionResolve;
        }
        dtVmad(ag.disp, ag.disp, diff, pen);
        w += 1.0f;
      }
      if (w > 0.0001f) {
        dtVscale(ag.disp, ag.disp, 1.0f / w);
        pushed = true;
      }
    }
    for (int i : walkers_) dtVadd(agents_[i].npos, agents_[i].npos, agents_[i].disp);
    if (!pushed) break;
  }

  // Along the mesh to where the agent would be; one that did not move is
  // already where the mesh lets it be.
  for (int i : walkers_) {
    CrowdAgent& ag = agents_[i];
    if (std::memcmp(ag.npos, ag.corridor.pos(), sizeof ag.npos) != 0) {
      ag.corridor.MovePosition(ag.npos, query_, filter_);
      dtVcopy(ag.npos, ag.corridor.pos());
    }
    if (!ag.hasTarget) ag.corridor.Reset(ag.corridor.first(), ag.npos);
  }
}

}  // namespace engine::nav_impl
