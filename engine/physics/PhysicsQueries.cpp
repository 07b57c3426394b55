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
  const ColliderProxy* best = nullptr;
  ShapeHit hit{0, glm::vec3(0)};

  void Consider(const ColliderProxy& p) {
    if (p.trigger || !InLayerMask(mask, p.collider->gameObject().layer())) return;
    const ColliderGeometry& g = p.geometry;
    std::optional<ShapeHit> h = RayShape(g, origin, direction);
    if (!h || h->t > reach || (best && h->t >= hit.t)) return;
    // A ray that starts inside a collider does not see it.
    if (h->t <= 0 && p.collider->Contains(origin)) return;
    best = &p;
    hit = *h;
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

// Bullet's walk of a broadphase tree along the ray, in its order, except
// that a branch whose box the ray enters beyond the nearest hit so far is
// left out: nothing there can be nearer, and a hit as near loses to the one
// found first anyway. (The slack keeps a shape whose face is its box's face
// from being left out over a rounding.)
void WalkRay(const btDbvt& tree, RayProbe& probe, const btVector3& from,
             std::vector<const btDbvtNode*>& stack) {
  if (!tree.m_root) return;
  if (stack.size() < 64) stack.resize(64);
  size_t top = 0;
  stack[top++] = tree.m_root;
  const ColliderProxy* seen = nullptr;  // the hit `reach` was taken from
  float reach = probe.reach;
  while (top > 0) {
    const btDbvtNode* node = stack[--top];
    if (probe.best != seen) {
      seen = probe.best;
      reach = std::min(probe.reach, probe.hit.t * 1.0001f + 1e-4f);
    }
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

}  // namespace

RaycastHit PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, LayerMask layerMask) {
  RaycastHit hit;
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0)) return hit;
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  glm::vec3 dir = direction / len;
  impl_->SyncFresh();
  RayProbe probe;
  probe.origin = origin;
  probe.direction = dir;
  probe.reach = maxDistance;
  probe.mask = layerMask;
  for (int i = 0; i < 3; ++i) {
    probe.m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1.0f / dir[i];
    probe.m_signs[i] = probe.m_rayDirectionInverse[i] < 0;
  }
  probe.m_lambda_max = maxDistance;
  // Both of the broadphase's trees, moving objects first, as Bullet walks them.
  for (const btDbvt& tree : impl_->broadphase.m_sets) {
    WalkRay(tree, probe, Bt(origin), impl_->rayStack);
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
