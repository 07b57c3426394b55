#pragma once
// The crowd: agents walking their paths on the mesh, keeping apart and
// steering round each other, built from Detour's parts (obstacle avoidance
// query, the corridor's merge helpers, the mesh queries). Private to
// engine/nav.
//
// It takes the steps of Detour's own crowd each frame, for every agent, but
// leaves out the work that cannot change anything: paths and boundaries are
// checked against the mesh only after the mesh changed (a carve), a path is
// searched once (by whoever asks for it) rather than again through a queue,
// the portals between polygons that corners are found through are kept
// until the mesh changes, and a walker samples avoidance only when it is on
// course to come near another.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>  // its merge helpers

#include <cfloat>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::nav_impl {

// The polygons an agent walks through to its target, and where on the first
// it stands: Detour's path corridor, with a shorter way for the common step
// that stays inside the agent's polygon.
class Corridor {
 public:
  void Reset(dtPolyRef ref, const float* pos);
  // `path[0]` is the polygon the agent stands on.
  void Set(const float* target, const dtPolyRef* path, int n);
  // Moves along the mesh towards `npos`, as far as the walls let it.
  void MovePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter);
  // Where to look for a shortcut to a point ahead, within `range`; false
  // when the point is where the agent stands.
  bool ShortcutGoal(const float* next, float range, float* goal) const;
  // Takes the polygons a ray from here passed through unhindered.
  void MergeShortcut(const dtPolyRef* res, int nres);
  static constexpr int kMaxShortcut = 32;  // polygons a shortcut may replace
  // A short search from here over the polygons ahead, for a better way.
  void OptimiseTopology(dtNavMeshQuery* query, const dtQueryFilter* filter);
  bool IsValid(dtNavMeshQuery* query, const dtQueryFilter* filter) const;
  // The mesh changed: what was read off its polygons is read again.
  void MeshChanged() { shape_ = Shape{}; }

  const float* pos() const { return pos_; }
  const float* target() const { return target_; }
  const dtPolyRef* path() const { return path_; }
  int count() const { return n_; }
  dtPolyRef first() const { return n_ ? path_[0] : 0; }
  dtPolyRef last() const { return n_ ? path_[n_ - 1] : 0; }
  // Moves on whenever the path or the target may have changed.
  std::uint32_t version() const { return version_; }

  static constexpr int kMaxPath = 256;

 private:

  float pos_[3] = {0, 0, 0};
  float target_[3] = {0, 0, 0};
  dtPolyRef path_[kMaxPath] = {};
  int n_ = 0;
  std::uint32_t version_ = 0;
  // The outline of the polygon stood on, as last read off the mesh.
  struct Shape {
    dtPolyRef ref = 0;
    bool ground = false;
    bool level = false;  // no detail, every corner at one height
    int nv = 0;
    float verts[DT_VERTS_PER_POLYGON * 3] = {};
  } shape_;
};

// The corners last found, before those the agent stood on were passed, and
// the state the funnel was in after the first corner past the start: from
// that state on, the funnel only reads the path, its end and the portals.
struct CornerMemo {
  bool valid = false;
  std::uint32_t version = 0;  // of the corridor
  int n = 0;
  float verts[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
  unsigned char flags[DT_CROWDAGENT_MAX_CORNERS] = {};
  dtPolyRef refs[DT_CROWDAGENT_MAX_CORNERS] = {};
  int firstN = -1;  // corners held right after the first one; -1 without one
  int apexIndex = 0;
  float apex[3] = {0, 0, 0};
};

// The edge between two neighbouring polygons of a path.
struct Portal {
  float left[3], right[3];
  bool ok;
};

// The portals of the first steps of a path, while the path is the same:
// copies beside the agent, as the shared map's are scattered in memory.
struct PortalMemo {
  static constexpr int kMost = 16;
  std::uint32_t version = 0;  // of the corridor
  int n = 0;                  // held; 0 when not valid
  Portal portals[kMost] = {};
};

// The wall segments of one polygon, as Detour's query gives them; they hold
// until the mesh changes.
struct PolyWalls {
  static constexpr int kMost = DT_VERTS_PER_POLYGON * 3;
  int n = 0;
  float segs[kMost * 6] = {};
};

// A polygon's links as the search round an agent walks them, in the mesh's
// order: where each leads and, when it can be walked through, its portal.
struct PolyLinks {
  struct Link {
    dtPolyRef ref;
    bool passes;  // walkable and not off-mesh
    bool open;    // and with a portal
    unsigned char edge, side, bmin, bmax;  // as the mesh's link has them
    float left[3], right[3];
    PolyLinks* to;  // the other side's, once a ray went there
  };
  std::vector<Link> links;
  int nv = 0;
  float verts[DT_VERTS_PER_POLYGON * 3] = {};
};

// The walls near an agent, nearest first: Detour's local boundary, over the
// polygons the crowd found round it, each one's walls from the crowd's store.
class Boundary {
 public:
  static constexpr int kMostPolys = 16;
  void Reset();
  void Update(const float* pos, float range, const dtPolyRef* polys, int npolys,
              dtNavMeshQuery* query, const dtQueryFilter* filter,
              std::unordered_map<dtPolyRef, PolyWalls>& walls);
  const float* center() const { return center_; }
  int count() const { return nsegs_; }
  const float* segment(int i) const { return segs_[i].s; }

 private:
  static constexpr int kMostSegs = 8;
  struct Segment {
    float s[6];
    float d;
  };
  void Add(float dist, const float* s);

  float center_[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
  Segment segs_[kMostSegs] = {};
  int nsegs_ = 0;
};

struct CrowdAgent {
  bool active = false;
  bool walking = false;    // on the mesh
  bool hasTarget = false;  // has a path to walk
  dtCrowdAgentParams params{};
  Corridor corridor;
  Boundary boundary;
  float topologyOptTime = 0;
  float replanTime = 0;  // since the path was last set
  dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS];
  int nneis = 0;
  float desiredSpeed = 0;
  float npos[3] = {0, 0, 0};
  float disp[3] = {0, 0, 0};
  float dvel[3] = {0, 0, 0};
  float nvel[3] = {0, 0, 0};
  float vel[3] = {0, 0, 0};
  float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
  unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS] = {};
  dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS] = {};
  int ncorners = 0;
  // What was asked for; the corridor's own target may stop short of it.
  dtPolyRef targetRef = 0;
  float targetPos[3] = {0, 0, 0};
  // The path's end clamped to its last polygon, for that polygon and target.
  dtPolyRef endPoly = 0;
  float endFor[3] = {0, 0, 0};
  float endAt[3] = {0, 0, 0};
  CornerMemo corners;
  PortalMemo portals;
};

class NavCrowd {
 public:
  NavCrowd() = default;
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  bool Init(int maxAgents, float maxAgentRadius, dtNavMesh* mesh, dtNavMeshQuery* query,
            const dtQueryFilter* filter);
  int capacity() const { return capacity_; }
  // The index of the new agent, -1 when every place is taken. An agent away
  // from the mesh comes in not walking.
  int Add(const float* pos, const dtCrowdAgentParams& params);
  void Remove(int index);
  const CrowdAgent& agent(int index) const { return agents_[index]; }
  void SetParams(int index, const dtCrowdAgentParams& params) { agents_[index].params = params; }
  // The path to walk: path[0] is the agent's polygon, `target` lies on or
  // near path[n - 1] (clamped to it when the path stops short of `ref`).
  void SetPath(int index, dtPolyRef ref, const float* target, const dtPolyRef* path, int n);
  void ResetTarget(int index);
  // Tiles were rebuilt: polygon references may have gone.
  void MeshChanged() { meshChanged_ = true; }
  void Update(float dt);

  dtObstacleAvoidanceParams avoidance[DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS]{};

 private:
  void CheckPaths();
  void Replan(CrowdAgent& ag);
  void OptimiseTopology(float dt);
  void FindNeighbours();
  const Portal& PortalOf(dtPolyRef from, dtPolyRef to);
  PolyLinks& LinksOf(dtPolyRef ref);
  bool Overlap(dtPolyRef a, dtPolyRef b);
  // The polygons round `pos` that touch the circle and overlap none found
  // before them, as Detour's local neighbourhood search finds them.
  int LocalPolys(dtPolyRef start, const float* pos, float radius, dtPolyRef* out, int most);
  // Detour's ray along the mesh (no costs), over the kept links: the
  // polygons passed, and how far along it a wall stopped it (FLT_MAX when
  // its end lies on the mesh).
  int Raycast(dtPolyRef start, const float* from, const float* to, float& t, dtPolyRef* path,
              int most);
  // The portal from path[i] to path[i + 1] of the agent's corridor.
  const Portal& PortalAt(CrowdAgent& ag, int i);
  int FindCorners(CrowdAgent& ag);
  void Steer(CrowdAgent& ag);
  bool OnCourseToMeet(const CrowdAgent& ag) const;
  void Plan(CrowdAgent& ag);

  std::unique_ptr<CrowdAgent[]> agents_;
  int capacity_ = 0;
  float extents_[3] = {0, 0, 0};  // where a placed agent looks for the mesh
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  const dtQueryFilter* filter_ = nullptr;
  dtObstacleAvoidanceQuery* avoider_ = nullptr;
  bool meshChanged_ = false;
  std::vector<int> walkers_;  // the agents on the mesh, in place order
  bool walkersChanged_ = true;  // an agent came, went or left the mesh
  std::unordered_map<std::uint64_t, Portal> portals_;
  std::unordered_map<dtPolyRef, PolyWalls> walls_;
  std::unordered_map<dtPolyRef, PolyLinks> links_;
  std::unordered_map<std::uint64_t, bool> overlaps_;
};

}  // namespace engine::nav_impl
