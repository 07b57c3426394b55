#include <algorithm>
#include <glm/mat3x3.hpp>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

using namespace physics_impl;

namespace {

struct ShapeHit {
  float t;
  glm::vec3 normal;
};

std::optional<ShapeHit> RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c,
                                  float r) {
  glm::vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float h = b * b - (glm::dot(oc, oc) - r * r);
  if (h < 0) return std::nullopt;
  float t = -b - std::sqrt(h);
  if (t < 0) return std::nullopt;
  return ShapeHit{t, glm::normalize(o + d * t - c)};
}

// Where a ray from outside first meets the shape (d is a unit vector).
std::optional<ShapeHit> RayShape(const ColliderGeometry& g, const glm::vec3& o,
                                 const glm::vec3& d) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      glm::quat inv = glm::inverse(g.rotation);
      glm::vec3 lo = inv * (o - g.center);
      glm::vec3 ld = inv * d;
      float tNear = -1e30f, tFar = 1e30f;
      int axis = -1;
      float sign = 0;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(ld[i]) < 1e-9f) {
          if (std::abs(lo[i]) > g.halfExtents[i]) return std::nullopt;
          continue;
        }
        float t1 = (-g.halfExtents[i] - lo[i]) / ld[i];
        float t2 = (g.halfExtents[i] - lo[i]) / ld[i];
        float s = -1;
        if (t1 > t2) {
          std::swap(t1, t2);
          s = 1;
        }
        if (t1 > tNear) {
          tNear = t1;
          axis = i;
          sign = s;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return std::nullopt;
      }
      if (axis < 0 || tNear < 0) return std::nullopt;
      glm::vec3 n(0);
      n[axis] = sign;
      return ShapeHit{tNear, g.rotation * n};
    }
    case ColliderGeometry::Kind::Sphere: return RaySphere(o, d, g.center, g.radius);
    case ColliderGeometry::Kind::Capsule: {
      glm::vec3 axis = g.rotation * glm::vec3(0, g.halfHeight, 0);
      glm::vec3 pa = g.center - axis, pb = g.center + axis;
      std::optional<ShapeHit> best = RaySphere(o, d, pa, g.radius);
      if (auto top = RaySphere(o, d, pb, g.radius); top && (!best || top->t < best->t)) best = top;
      glm::vec3 ba = pb - pa, oa = o - pa;
      float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
      float a = baba - bard * bard;
      if (baba > 1e-12f && a > 1e-9f) {
        float bb = baba * glm::dot(d, oa) - baoa * bard;
        float c = baba * glm::dot(oa, oa) - baoa * baoa - g.radius * g.radius * baba;
        float h = bb * bb - a * c;
        if (h >= 0) {
          float t = (-bb - std::sqrt(h)) / a;
          float y = baoa + t * bard;
          if (t >= 0 && y > 0 && y < baba && (!best || t < best->t)) {
            glm::vec3 p = o + d * t;
            best = ShapeHit{t, glm::normalize(p - (pa + ba * (y / baba)))};
          }
        }
      }
      return best;
    }
  }
  return std::nullopt;
}

// Walks the broadphase along the ray and intersects the shapes exactly:
// much cheaper than Bullet's general convex casts for boxes and capsules.
struct RayProbe final : btBroadphaseRayCallback {
  glm::vec3 origin{0};
  glm::vec3 direction{0};
  float reach = 0;
  LayerMask mask = kAllLayers;
  const Transform* ignore = nullptr;  // with what lies under it
  const ColliderProxy* best = nullptr;
  ShapeHit hit{0, glm::vec3(0)};

  // Two colliders were hit at the same nearest distance (Bullet's walk
  // gives the one it meets first).
  bool tied = false;

  // Returns where the shape is hit (or a huge number).
  float Consider(const ColliderProxy& p) {
    if (p.trigger || !InLayerMask(mask, p.collider->gameObject().layer())) return 1e30f;
    const ColliderGeometry& g = p.geometry;
    std::optional<ShapeHit> h = RayShape(g, origin, direction);
    if (!h || h->t > reach) return 1e30f;
    if (ignore && p.collider->transform().IsChildOf(*ignore)) return 1e30f;
    if (best && h->t >= hit.t) {
      if (h->t == hit.t) tied = true;
      return h->t;
    }
    // A ray that starts inside a collider does not see it.
    if (h->t <= 0 && p.collider->Contains(origin)) return h->t;
    best = &p;
    hit = *h;
    tied = false;
    return h->t;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == kTagCollider) {
      Consider(*static_cast<const ColliderProxy*>(obj->getUserPointer()));
    } else if (obj->getUserIndex() == kTagBody) {
      for (const ColliderProxy* m : static_cast<const BodyProxy*>(obj->getUserPointer())->members) {
        Consider(*m);
      }
    }
    return true;
  }
};

inline float Min(float a, float b) { return b < a ? b : a; }
inline float Max(float a, float b) { return a < b ? b : a; }

// The nearest-hit reach of a walk: a branch entered beyond it holds nothing
// nearer, and a hit as near loses to the one found first anyway. (The slack
// keeps a shape whose face is its box's face from being left out over a
// rounding.)
inline float Reach(const RayProbe& probe) {
  return probe.best ? Min(probe.reach, probe.hit.t * 1.0001f + 1e-4f) : probe.reach;
}

// Bullet's walk of a broadphase tree along the ray, in its order, except
// that a branch the ray enters beyond the reach is left out.
void WalkRay(const btDbvt& tree, RayProbe& probe, const btVector3& from,
             std::vector<const btDbvtNode*>& stack) {
  if (!tree.m_root) return;
  if (stack.size() < 64) stack.resize(64);
  size_t top = 0;
  stack[top++] = tree.m_root;
  while (top > 0) {
    const btDbvtNode* node = stack[--top];
    const btScalar reach = Reach(probe);
    // A volume is its two corners side by side, as the test reads them.
    static_assert(sizeof(btDbvtVolume) == 2 * sizeof(btVector3));
    const btVector3* bounds = &node->volume.Mins();
    btScalar tmin = 1;
    if (!btRayAabb2(from, probe.m_rayDirectionInverse, probe.m_signs, bounds, tmin, 0, reach)) {
      continue;
    }
    if (node->isinternal()) {
      if (top + 2 > stack.size()) stack.resize(stack.size() * 2);
      stack[top++] = node->childs[0];
      stack[top++] = node->childs[1];
    } else {
      probe.process(static_cast<const btBroadphaseProxy*>(node->data));
    }
  }
}

// A ray as the box tests read it: the inverse direction holds a huge number
// for a zero component, so no product is a NaN.
struct Ray {
  glm::vec3 o;
  glm::vec3 inv;
};

// Which way the ray points on each axis (1: towards -), so that the box
// tests read each axis's near and far side of a box [low corner, high
// corner] at fixed places.
template <int X, int Y, int Z>
struct Octant {
  static constexpr int kNear[3] = {X ? 3 : 0, Y ? 4 : 1, Z ? 5 : 2};
  static constexpr int kFar[3] = {X ? 0 : 3, Y ? 1 : 4, Z ? 2 : 5};
};

// Whether the ray enters the box before `reach`.
template <class O>
[[gnu::always_inline]] inline bool Enters(const float* b, const Ray& r, float reach) {
  const float xmin = (b[O::kNear[0]] - r.o.x) * r.inv.x;
  const float xmax = (b[O::kFar[0]] - r.o.x) * r.inv.x;
  const float ymin = (b[O::kNear[1]] - r.o.y) * r.inv.y;
  const float ymax = (b[O::kFar[1]] - r.o.y) * r.inv.y;
  const float zmin = (b[O::kNear[2]] - r.o.z) * r.inv.z;
  const float zmax = (b[O::kFar[2]] - r.o.z) * r.inv.z;
  return Max(Max(xmin, ymin), Max(zmin, 0.0f)) <= Min(Min(xmax, ymax), Min(zmax, reach));
}

// The standing colliders along the ray, through the packed tree (the side
// the ray comes from first) and the loose ones.
template <class O>
void WalkPacked(const RayTree& tree, const std::vector<ColliderProxy*>& loose, RayProbe& probe,
                const Ray& ray) {
  float reach = Reach(probe);
  for (const ColliderProxy* p : loose) {
    const btBroadphaseProxy& h = *p->object->getBroadphaseHandle();
    const float b[6] = {h.m_aabbMin.x(), h.m_aabbMin.y(), h.m_aabbMin.z(),
                        h.m_aabbMax.x(), h.m_aabbMax.y(), h.m_aabbMax.z()};
    if (!Enters<O>(b, ray, reach)) continue;
    probe.Consider(*p);
    reach = Reach(probe);
  }
  if (tree.nodes.empty()) return;
  std::int32_t stack[64];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const auto at = stack[--top];
    const RayTree::Node& n = tree.nodes[static_cast<size_t>(at)];
    if (!Enters<O>(n.box, ray, reach)) continue;
    if (n.count > 0) {
      for (std::int32_t i = n.index, end = n.index + n.count; i < end; ++i) {
        const RayTree::Item& item = tree.items[static_cast<size_t>(i)];
        if (!Enters<O>(item.box, ray, reach) || !item.proxy || item.proxy->rayLoose) continue;
        probe.Consider(*item.proxy);
        reach = Reach(probe);
      }
      continue;
    }
    // The first child holds the low side of the split axis.
    const int axis = -n.count - 1;
    const bool lowFirst = O::kNear[axis] < 3;
    stack[top++] = lowFirst ? n.index : at + 1;
    stack[top++] = lowFirst ? at + 1 : n.index;
  }
}

// Whether p lies within the box [b[0..2], b[3..5]] by at least `by`.
bool Within(const float* b, const glm::vec3& p, float by) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] < b[k] + by || p[k] > b[k + 3] - by) return false;
  }
  return true;
}

// The ray through what moves and the packed standing colliders. Returns
// false where Bullet's walk must decide: a moving shape hit outside its
// broadphase box (a body moved by code between steps, a simulated one after
// its step) may be passed by there, and of two shapes hit at the same
// nearest distance Bullet's walk gives the one it meets first.
template <class O>
bool FastRay(const std::vector<RayMover>& movers, const float* moversBox, const RayTree& tree,
             const std::vector<ColliderProxy*>& loose, RayProbe& probe, const Ray& ray) {
  // The boxes a little larger: a ray that misses one misses Bullet's too.
  const float reach = probe.reach * 1.001f + 0.01f;
  if (!movers.empty() && Enters<O>(moversBox, ray, reach)) {
    for (const RayMover& m : movers) {
      if (!Enters<O>(m.grown, ray, reach)) continue;
      for (size_t i = 0; i < m.count; ++i) {
        const float t = probe.Consider(*m.first[i]);
        if (t < 1e29f && !Within(m.box, probe.origin + probe.direction * t, 1e-3f)) return false;
      }
    }
  }
  WalkPacked<O>(tree, loose, probe, ray);
  return !probe.tied;
}

using FastRayFn = bool (*)(const std::vector<RayMover>&, const float*, const RayTree&,
                           const std::vector<ColliderProxy*>&, RayProbe&, const Ray&);
constexpr FastRayFn kFastRay[8] = {
    FastRay<Octant<0, 0, 0>>, FastRay<Octant<1, 0, 0>>, FastRay<Octant<0, 1, 0>>,
    FastRay<Octant<1, 1, 0>>, FastRay<Octant<0, 0, 1>>, FastRay<Octant<1, 0, 1>>,
    FastRay<Octant<0, 1, 1>>, FastRay<Octant<1, 1, 1>>};

constexpr size_t kMostLoose = 16;

struct BuildItem {
  RayTree::Item item;
  glm::vec3 centre;
};

std::int32_t BuildNode(RayTree& tree, std::vector<BuildItem>& all, size_t first, size_t last) {
  const auto me = static_cast<std::int32_t>(tree.nodes.size());
  tree.nodes.emplace_back();
  glm::vec3 lo(1e30f), hi(-1e30f), clo(1e30f), chi(-1e30f);
  for (size_t i = first; i < last; ++i) {
    const float* b = all[i].item.box;
    lo = glm::min(lo, glm::vec3(b[0], b[1], b[2]));
    hi = glm::max(hi, glm::vec3(b[3], b[4], b[5]));
    clo = glm::min(clo, all[i].centre);
    chi = glm::max(chi, all[i].centre);
  }
  RayTree::Node node{};
  for (int k = 0; k < 3; ++k) {
    node.box[k] = lo[k];
    node.box[k + 3] = hi[k];
  }
  constexpr size_t kLeafItems = 4;
  if (last - first <= kLeafItems) {
    node.index = static_cast<std::int32_t>(tree.items.size());
    node.count = static_cast<std::int32_t>(last - first);
    for (size_t i = first; i < last; ++i) tree.items.push_back(all[i].item);
    tree.nodes[static_cast<size_t>(me)] = node;
    return me;
  }
  // Split where the two halves' boxes, weighed by their items, have the
  // least surface: a ray then enters fewer of them (big boxes such as the
  // floor stay high in the tree instead of widening every branch).
  const glm::vec3 spread = chi - clo;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  const auto begin = all.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = all.begin() + static_cast<std::ptrdiff_t>(last);
  std::sort(begin, end, [axis](const BuildItem& x, const BuildItem& y) {
    return x.centre[axis] < y.centre[axis];
  });
  auto area = [](const glm::vec3& lo, const glm::vec3& hi) {
    const glm::vec3 d = glm::max(hi - lo, glm::vec3(0));
    return d.x * d.y + d.y * d.z + d.z * d.x;
  };
  const size_t n = last - first;
  std::vector<float> leftCost(n);
  glm::vec3 llo(1e30f), lhi(-1e30f);
  for (size_t i = 0; i < n; ++i) {
    const float* b = all[first + i].item.box;
    llo = glm::min(llo, glm::vec3(b[0], b[1], b[2]));
    lhi = glm::max(lhi, glm::vec3(b[3], b[4], b[5]));
    leftCost[i] = area(llo, lhi) * static_cast<float>(i + 1);
  }
  size_t mid = first + n / 2;
  float best = 1e38f;
  glm::vec3 rlo(1e30f), rhi(-1e30f);
  for (size_t i = n - 1; i > 0; --i) {  // right half [i, n)
    const float* b = all[first + i].item.box;
    rlo = glm::min(rlo, glm::vec3(b[0], b[1], b[2]));
    rhi = glm::max(rhi, glm::vec3(b[3], b[4], b[5]));
    const float cost = leftCost[i - 1] + area(rlo, rhi) * static_cast<float>(n - i);
    if (cost < best) {
      best = cost;
      mid = first + i;
    }
  }
  BuildNode(tree, all, first, mid);
  node.index = BuildNode(tree, all, mid, last);
  node.count = -(axis + 1);
  tree.nodes[static_cast<size_t>(me)] = node;
  return me;
}

}  // namespace

void PhysicsWorld::Impl::BuildRayTree() {
  rayTree.nodes.clear();
  rayTree.items.clear();
  rayTree.gone = 0;
  for (ColliderProxy* p : rayLoose) p->rayLoose = false;
  rayLoose.clear();
  std::vector<BuildItem> all;
  for (ColliderProxy* p : colliderList) {
    p->rayItem = -1;
    if (!p->object || p->trigger || p->movesAsBody()) continue;
    const btBroadphaseProxy* h = p->object->getBroadphaseHandle();
    if (!h) continue;
    BuildItem b;
    for (int k = 0; k < 3; ++k) {
      b.item.box[k] = h->m_aabbMin[k];
      b.item.box[k + 3] = h->m_aabbMax[k];
    }
    b.item.proxy = p;
    b.centre = (Glm(h->m_aabbMin) + Glm(h->m_aabbMax)) * 0.5f;
    all.push_back(b);
  }
  if (!all.empty()) BuildNode(rayTree, all, 0, all.size());
  for (size_t i = 0; i < rayTree.items.size(); ++i) {
    rayTree.items[i].proxy->rayItem = static_cast<std::int32_t>(i);
  }
}

void PhysicsWorld::Impl::TakeRayMovers() {
  rayMoversEpoch = epoch;
  rayMoversLayout = layout;
  rayMovers.clear();
  auto add = [&](const btBroadphaseProxy& h, ColliderProxy* const* first, size_t count) {
    const btDbvtVolume& v = static_cast<const btDbvtProxy&>(h).leaf->volume;
    RayMover m;
    for (int k = 0; k < 3; ++k) {
      m.box[k] = v.Mins()[k];
      m.box[k + 3] = v.Maxs()[k];
      // A little larger: a ray that misses it misses Bullet's box too.
      m.grown[k] = m.box[k] - 0.01f;
      m.grown[k + 3] = m.box[k + 3] + 0.01f;
    }
    m.first = first;
    m.count = count;
    rayMovers.push_back(m);
  };
  for (BodyProxy* b : bodyList) {
    const btBroadphaseProxy* h = b->inWorld ? b->body->getBroadphaseHandle() : nullptr;
    if (h && !b->members.empty()) add(*h, b->members.data(), b->members.size());
  }
  RefreshLayout();
  for (ColliderProxy*& p : movingColliders) {
    if (p->trigger) continue;
    if (const btBroadphaseProxy* h = p->object->getBroadphaseHandle()) add(*h, &p, 1);
  }
  for (int k = 0; k < 3; ++k) {
    rayMoversBox[k] = 1e30f;
    rayMoversBox[k + 3] = -1e30f;
  }
  for (const RayMover& m : rayMovers) {
    for (int k = 0; k < 3; ++k) {
      rayMoversBox[k] = std::min(rayMoversBox[k], m.grown[k]);
      rayMoversBox[k + 3] = std::max(rayMoversBox[k + 3], m.grown[k + 3]);
    }
  }
}

RaycastHit PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, LayerMask layerMask,
                                 const Transform* ignore) {
  RaycastHit hit;
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0)) return hit;
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  glm::vec3 dir = direction / len;
  Impl& w = *impl_;
  w.SyncFresh();
  RayProbe probe;
  probe.origin = origin;
  probe.direction = dir;
  probe.reach = maxDistance;
  probe.mask = layerMask;
  probe.ignore = ignore;
  Ray ray;
  ray.o = origin;
  int octant = 0;
  for (int i = 0; i < 3; ++i) {
    probe.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
    probe.m_signs[i] = probe.m_rayDirectionInverse[i] < 0;
    ray.inv[i] = probe.m_rayDirectionInverse[i];
    octant |= static_cast<int>(probe.m_signs[i]) << i;
  }
  probe.m_lambda_max = maxDistance;
  // Bullet's walk of its two trees (moving objects first) gives the nearest
  // hit, and of those at the same distance the first it meets. A packed
  // tree of the standing colliders and a list of what moves give the same
  // answer where the fast walk says so; elsewhere Bullet's walk decides.
  if (w.rayMoversEpoch != w.epoch || w.rayMoversLayout != w.layout) w.TakeRayMovers();
  // Met one by one, loose colliders soon cost more than a rebuild.
  if (w.rayLoose.size() + static_cast<size_t>(w.rayTree.gone) > kMostLoose) w.BuildRayTree();
  if (!kFastRay[octant](w.rayMovers, w.rayMoversBox, w.rayTree, w.rayLoose, probe, ray)) {
    probe.best = nullptr;
    const btVector3 from = Bt(origin);
    for (const btDbvt& tree : w.broadphase.m_sets) WalkRay(tree, probe, from, w.rayStack);
  }
  if (!probe.best) return hit;
  hit.distance = probe.hit.t;
  hit.point = origin + dir * hit.distance;
  hit.normal = probe.hit.normal;
  hit.collider = probe.best->collider;
  return hit;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center,
                                                const glm::vec3& halfExtents,
                                                const glm::quat& rotation, LayerMask layerMask) {
  impl_->SyncFresh();
  ColliderGeometry query;
  query.kind = ColliderGeometry::Kind::Box;
  query.center = center;
  query.rotation = glm::normalize(rotation);
  query.halfExtents = glm::max(glm::abs(halfExtents), glm::vec3(kMinExtent));
  // The world-aligned box around the turned one, for the broadphase.
  const glm::mat3 axes = glm::mat3_cast(query.rotation);
  glm::vec3 reach(kTouchDistance);
  for (int i = 0; i < 3; ++i) reach += glm::abs(axes[i]) * query.halfExtents[i];
  std::vector<const ColliderProxy*> found;
  ForEachInBox(impl_->broadphase, Bt(center - reach), Bt(center + reach), nullptr,
               [&](const ColliderProxy& p) {
                 if (!InLayerMask(layerMask, p.collider->gameObject().layer())) return;
                 if (ShapesOverlap(query, p.geometry, kTouchDistance)) found.push_back(&p);
               });
  std::sort(found.begin(), found.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<Collider*> out;
  out.reserve(found.size());
  for (const ColliderProxy* p : found) out.push_back(p->collider);
  return out;
}

}  // namespace engine
