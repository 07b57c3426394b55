#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_impl;

namespace {

constexpr int kSlideIterations = 4;
constexpr float kGroundProbe = 0.05f;

struct Sweep : btCollisionWorld::ConvexResultCallback {
  const ColliderProxy* self = nullptr;
  glm::vec3 direction{0};
  glm::vec3 normal{0};
  glm::vec3 point{0};
  bool hit = false;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self->object.get()) return false;
    if (obj->getUserIndex() == kTagCollider) {
      auto* p = static_cast<const ColliderProxy*>(obj->getUserPointer());
      return !p->trigger && !Own(p->collider->transform());
    }
    if (obj->getUserIndex() == kTagBody) {
      auto* b = static_cast<const BodyProxy*>(obj->getUserPointer());
      return !Own(b->rigidbody->transform());
    }
    return false;
  }
  // Colliders on the character itself and on what it carries are no obstacle.
  bool Own(const Transform& t) const {
    const Transform& mine = self->collider->transform();
    return &t == &mine || t.IsChildOf(mine);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    glm::vec3 gn = Glm(n);
    // Surfaces we move away from (or along) do not stop us.
    if (glm::dot(gn, direction) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = gn;
      point = Glm(r.m_hitPointLocal);  // Bullet gives the world point here
      hit = true;
    }
    return r.m_hitFraction;
  }
};

struct SweepResult {
  float distance;  // how far the shape got
  glm::vec3 normal{0};
  glm::vec3 point{0};
  bool hit = false;
};

SweepResult Cast(btCollisionWorld& dynamics, const ColliderProxy& p, const glm::vec3& from,
                 const glm::vec3& delta) {
  float len = glm::length(delta);
  if (len < 1e-6f) return {0, {}, {}, false};
  Sweep cb;
  cb.self = &p;
  cb.direction = delta / len;
  auto* shape = static_cast<const btConvexShape*>(p.shape.get());
  btQuaternion identity(0, 0, 0, 1);
  dynamics.convexSweepTest(shape, btTransform(identity, Bt(from)),
                           btTransform(identity, Bt(from + delta)), cb);
  if (!cb.hit) return {len, {}, {}, false};
  return {cb.m_closestHitFraction * len, cb.normal, cb.point, true};
}

struct Depenetration : btCollisionWorld::ContactResultCallback {
  const ColliderProxy* self = nullptr;
  Sweep filter;
  glm::vec3 push{0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.needsCollision(proxy);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    if (d >= -1e-4f) return 0;
    glm::vec3 n = Glm(cp.m_normalWorldOnB);  // towards body A
    if (w0->getCollisionObject() != self->object.get()) n = -n;
    glm::vec3 out = n * -d;
    // Keep the deepest push along each axis, not the sum of every point.
    for (int i = 0; i < 3; ++i) {
      if (std::abs(out[i]) > std::abs(push[i])) push[i] = out[i];
    }
    return 0;
  }
};

glm::vec3 Depenetrate(btCollisionWorld& dynamics, ColliderProxy& p, glm::vec3 position) {
  for (int i = 0; i < 4; ++i) {
    p.object->setWorldTransform(btTransform(btQuaternion(0, 0, 0, 1), Bt(position)));
    Depenetration cb;
    cb.self = &p;
    cb.filter.self = &p;
    dynamics.contactTest(p.object.get(), cb);
    if (glm::length(cb.push) < 1e-4f) break;
    position += cb.push;
  }
  return position;
}

glm::vec3 Slide(btCollisionWorld& dynamics, const ColliderProxy& p, glm::vec3 position,
                glm::vec3 delta, float skin, float walkable, bool horizontal, int& flags) {
  const glm::vec3 wanted = delta;
  for (int i = 0; i < kSlideIterations; ++i) {
    float len = glm::length(delta);
    if (len < 1e-5f) break;
    SweepResult r = Cast(dynamics, p, position, delta);
    glm::vec3 dir = delta / len;
    if (!r.hit) {
      position += delta;
      break;
    }
    glm::vec3 n = r.normal;
    if (n.y >= walkable) {
      flags |= kCollidedBelow;
    } else if (n.y <= -0.7f) {
      flags |= kCollidedAbove;
    } else {
      flags |= kCollidedSides;
    }
    position += dir * r.distance + n * skin;
    delta -= dir * r.distance;
    // Walls and steep slopes push back level, so sliding never climbs them.
    if (horizontal && n.y < walkable) {
      n.y = 0;
      if (glm::length(n) < 1e-3f) break;
      n = glm::normalize(n);
    }
    delta -= n * glm::dot(delta, n);
    if (glm::dot(delta, wanted) <= 0) break;
  }
  return position;
}

}  // namespace

int PhysicsWorld::Impl::MoveController(CharacterController& cc, const glm::vec3& displacement) {
  ++epoch;
  ColliderProxy* p = Find(cc);
  if (!p || !p->object) return kCollidedNone;
  // Start from where code may have put it.
  SyncFresh();
  SyncCollider(*p);
  const glm::vec3 start = p->geometry.center;
  const float skin = std::max(cc.skinWidth, 0.001f);
  const float walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
  int flags = kCollidedNone;
  glm::vec3 pos = Depenetrate(dynamics, *p, start);

  glm::vec3 horizontal(displacement.x, 0, displacement.z);
  const float vertical = displacement.y;
  const float step = glm::length(horizontal) > 1e-6f ? std::max(cc.stepOffset, 0.0f) : 0.0f;

  // Up: the step height and any upward part of the move.
  float up = step + std::max(vertical, 0.0f);
  float climbed = 0;
  if (up > 0) {
    SweepResult r = Cast(dynamics, *p, pos, glm::vec3(0, up, 0));
    climbed = r.hit ? std::max(0.0f, r.distance - skin) : up;
    if (r.hit && vertical > 0 && climbed < vertical) flags |= kCollidedAbove;
    pos.y += climbed;
  }
  // Across, sliding along what is in the way.
  pos = Slide(dynamics, *p, pos, horizontal, skin, walkable, true, flags);
  // Down: back off the step, then any downward part; look a little further
  // to know whether we stand on something.
  float down = std::max(0.0f, climbed - vertical);
  SweepResult r = Cast(dynamics, *p, pos, glm::vec3(0, -(down + kGroundProbe), 0));
  // The rounded bottom meets a step's edge at a steep angle; an edge no
  // higher than the step height above the feet is ground all the same.
  const float feet = start.y - p->geometry.halfHeight - p->geometry.radius;
  const bool onStepEdge = step > 0 && r.hit && r.point.y - feet <= step + skin;
  if (r.hit && (r.normal.y >= walkable || onStepEdge)) {
    pos.y -= std::min(down, std::max(0.0f, r.distance - skin));
    flags |= kCollidedBelow;
  } else if (r.hit && r.distance < down) {
    // Steep ground: slide down along it.
    float reach = std::max(0.0f, r.distance - skin);
    pos.y -= reach;
    pos = Slide(dynamics, *p, pos, glm::vec3(0, -(down - reach), 0), skin, walkable, false, flags);
    flags &= ~kCollidedBelow;
    flags |= kCollidedSides;
  } else {
    pos.y -= down;
  }

  Transform& t = cc.transform();
  t.SetPosition(t.position() + (pos - start));
  Capture(*p);
  p->object->setWorldTransform(Bt(p->geometry.center, p->geometry.rotation));
  dynamics.updateSingleAabb(p->object.get());
  const float dt = world.time().deltaTime;
  cc.velocity_ = dt > 0 ? (pos - start) / dt : glm::vec3(0);
  cc.flags_ = flags;
  return flags;
}

}  // namespace engine
