#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::quat Glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// What a Bullet object's user pointer is.
enum Tag : int { kTagCollider = 1, kTagBody = 2, kTagQuery = 3 };

// Broadphase groups: only pairs that can make contacts ever meet there.
// Triggers pair with nothing; their overlaps are queried each step.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
constexpr int kGroupMover = btBroadphaseProxy::CharacterFilter;

constexpr float kMinExtent = 0.001f;
constexpr float kBoxMargin = 0.04f;
// Contact points closer than this count as touching (Bullet keeps points a
// little apart too, up to its breaking threshold).
constexpr float kTouchDistance = 0.001f;
constexpr float kPoseTolerance = 1e-5f;
constexpr float kTurnTolerance = 1e-6f;
constexpr int kSlideIterations = 4;
constexpr float kGroundProbe = 0.05f;

bool Near(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::abs(a - b);
  return d.x <= kPoseTolerance && d.y <= kPoseTolerance && d.z <= kPoseTolerance;
}
bool Near(const glm::quat& a, const glm::quat& b) {
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= kTurnTolerance;
}

bool SameDimensions(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfHeight == b.halfHeight;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      glm::vec3 half = glm::max(g.halfExtents, glm::vec3(kMinExtent));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      // The margin sits inside the box; keep it inside thin boxes too.
      box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * 0.5f));
      return box;
    }
    case ColliderGeometry::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(g.radius, kMinExtent));
    case ColliderGeometry::Kind::Capsule:
      return std::make_unique<btCapsuleShape>(std::max(g.radius, kMinExtent), 2 * g.halfHeight);
  }
  return nullptr;
}

struct Pose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
};

Pose Relative(const Pose& parent, const Pose& child) {
  glm::quat inv = glm::inverse(parent.rotation);
  return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation)};
}

Pose Compose(const Pose& parent, const Pose& local) {
  return {parent.position + parent.rotation * local.position,
          glm::normalize(parent.rotation * local.rotation)};
}

}  // namespace

// ------------------------------------------------------------------ state

namespace {

struct BodyProxy;

struct ColliderProxy {
  Collider* collider = nullptr;
  CharacterController* mover = nullptr;
  std::uint32_t serial = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object; none while part of a body's shape
  BodyProxy* body = nullptr;                  // solid: a child of its shape; trigger: moves with it
  ColliderGeometry geometry;                  // as last given to Bullet
  Pose relative;                              // members: pose in the body's frame
  const Transform* parent = nullptr;
  bool trigger = false;

  bool movesAsBody() const { return body != nullptr || mover != nullptr; }
};

struct BodyProxy {
  Rigidbody* rigidbody = nullptr;
  std::uint32_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderProxy*> members;
  std::vector<ColliderProxy*> triggers;
  Pose pose;    // the object's, as last given to or taken from Bullet
  Pose offset;  // Bullet's body frame in the object's frame
  glm::vec3 stepVelocity{0};
  float mass = 1;
  bool kinematic = false;
  bool freezeRotation = false;
  bool inWorld = false;
};

struct PairKey {
  std::uint64_t key = 0;
  ColliderProxy* a = nullptr;  // the lower serial
  ColliderProxy* b = nullptr;
};

struct Contact : PairKey {
  glm::vec3 point{0};
  glm::vec3 normal{0};  // from b towards a
  float impulse = 0;
  float distance = 0;  // the closest point's
};

struct HeldPair {
  std::uint64_t key = 0;
  Ref<Collider> a;
  Ref<Collider> b;
};

enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct PhysicsEvent {
  EventKind kind;
  Ref<Collider> a;
  Ref<Collider> b;
  Collision forA;
  Collision forB;
};

// The collider behind a Bullet object (a child of a body's shape by index).
ColliderProxy* Resolve(const btCollisionObject* obj, int childIndex) {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kTagCollider)
    return static_cast<ColliderProxy*>(obj->getUserPointer());
  if (obj->getUserIndex() == kTagBody) {
    auto* b = static_cast<BodyProxy*>(obj->getUserPointer());
    if (b->members.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(b->members.size())) childIndex = 0;
    return b->members[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

std::uint64_t KeyOf(const ColliderProxy& x, const ColliderProxy& y) {
  std::uint64_t lo = std::min(x.serial, y.serial);
  std::uint64_t hi = std::max(x.serial, y.serial);
  return (lo << 32) | hi;
}

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(World& w)
      : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
    dynamics.setGravity(btVector3(0, 0, 0));  // per body, from the setting
    dynamics.setForceUpdateAllAabbs(false);   // static objects update when moved
  }
  ~Impl() {
    for (auto& [rb, b] : bodies) {
      if (b->inWorld) dynamics.removeRigidBody(b->body.get());
    }
    for (ColliderProxy* p : colliderList) {
      if (p->object) dynamics.removeCollisionObject(p->object.get());
    }
  }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;

  std::unordered_map<const Collider*, std::unique_ptr<ColliderProxy>> colliders;
  std::vector<ColliderProxy*> colliderList;  // registration order, for determinism
  std::unordered_map<const Rigidbody*, std::unique_ptr<BodyProxy>> bodies;
  std::vector<BodyProxy*> bodyList;
  std::vector<const Collider*> fresh;  // registered since the last sync
  std::uint32_t nextSerial = 1;
  int addedSinceOptimize = 0;
  glm::vec3 gravity{0};

  std::vector<HeldPair> triggerPairs;  // sorted by key
  std::vector<HeldPair> contactPairs;  // sorted by key
  std::vector<PairKey> foundTriggers;  // scratch
  std::vector<Contact> foundContacts;  // scratch
  std::vector<PhysicsEvent> events;    // scratch

  // ---- proxies ----
  ColliderProxy* Find(const Collider& c) const {
    auto it = colliders.find(&c);
    return it == colliders.end() ? nullptr : it->second.get();
  }
  BodyProxy* Find(const Rigidbody& rb) const {
    auto it = bodies.find(&rb);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  // The nearest registered body on the collider's object or a parent.
  BodyProxy* BodyFor(const Collider& c) const {
    if (bodies.empty()) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
      for (const auto& comp : t->gameObject().components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
          if (BodyProxy* b = Find(*rb)) return b;
        }
      }
    }
    return nullptr;
  }

  static Pose PoseOf(const ColliderGeometry& g) { return {g.center, g.rotation}; }
  static Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }

  void AddOwnObject(ColliderProxy& p) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p.shape.get());
    obj->setWorldTransform(Bt(p.geometry.center, p.geometry.rotation));
    obj->setUserPointer(&p);
    obj->setUserIndex(kTagCollider);
    int group = kGroupStatic;
    int mask = kGroupDynamic;
    if (p.trigger) {
      obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             btCollisionObject::CF_STATIC_OBJECT);
      obj->setActivationState(ISLAND_SLEEPING);
      group = kGroupTrigger;
      mask = 0;
    } else if (p.mover) {
      obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      obj->setActivationState(DISABLE_DEACTIVATION);
      group = kGroupMover;
    } else {
      obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      obj->setActivationState(ISLAND_SLEEPING);
    }
    dynamics.addCollisionObject(obj.get(), group, mask);
    p.object = std::move(obj);
    ++addedSinceOptimize;
  }

  void RemoveOwnObject(ColliderProxy& p) {
    if (!p.object) return;
    dynamics.removeCollisionObject(p.object.get());
    p.object.reset();
  }

  // Gives the collider its place: in a body's shape, or an object of its own.
  void Attach(ColliderProxy& p) {
    p.body = p.mover ? nullptr : BodyFor(*p.collider);
    if (p.body && !p.trigger) {
      p.body->members.push_back(&p);
      RebuildBody(*p.body);
      return;
    }
    if (p.body) p.body->triggers.push_back(&p);
    AddOwnObject(p);
  }

  void Detach(ColliderProxy& p) {
    RemoveOwnObject(p);
    if (BodyProxy* b = p.body) {
      p.body = nullptr;
      if (std::erase(b->members, &p) > 0) RebuildBody(*b);
      std::erase(b->triggers, &p);
    }
  }

  void Reattach(ColliderProxy& p) {
    Detach(p);
    Attach(p);
  }

  static btTransform ToBullet(const BodyProxy& b, const Pose& objectPose) {
    Pose p = Compose(objectPose, b.offset);
    return Bt(p.position, p.rotation);
  }
  static Pose FromBullet(const BodyProxy& b, const btTransform& w) {
    Pose bullet{Glm(w.getOrigin()), glm::normalize(Glm(w.getRotation()))};
    glm::quat rot = glm::normalize(bullet.rotation * glm::inverse(b.offset.rotation));
    return {bullet.position - rot * b.offset.position, rot};
  }

  // Makes the body's Bullet shape and mass from its members again.
  void RebuildBody(BodyProxy& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    if (b.inWorld) {
      dynamics.removeRigidBody(&body);
      b.inWorld = false;
    }
    b.pose = PoseOf(rb.transform());
    b.kinematic = rb.isKinematic;
    b.mass = std::max(rb.mass, 1e-4f);
    b.freezeRotation = rb.freezeRotation;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    for (ColliderProxy* m : b.members) {
      m->relative = Relative(b.pose, PoseOf(m->geometry));
      compound->addChildShape(Bt(m->relative.position, m->relative.rotation), m->shape.get());
    }
    const bool hasShape = !b.members.empty();
    // One collider (the usual box) is the body's shape itself, placed by an
    // offset: a compound drops a resting child's contact whenever its box
    // lifts off by a hair, which would end and restart the collision.
    btCollisionShape* shape = &b.empty;
    b.offset = Pose{};
    if (b.members.size() == 1) {
      shape = b.members[0]->shape.get();
      b.offset = b.members[0]->relative;
    } else if (hasShape) {
      shape = compound.get();
    }
    body.setCollisionShape(shape);
    b.compound = std::move(compound);  // the old one goes only now that nothing uses it

    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    int group = kGroupDynamic;
    int mask = btBroadphaseProxy::AllFilter;
    if (b.kinematic) {
      body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
      group = kGroupKinematic;
      mask = kGroupDynamic;
    } else {
      body.setCollisionFlags(flags);
      btVector3 inertia(0, 0, 0);
      if (hasShape) shape->calculateLocalInertia(b.mass, inertia);
      body.setMassProps(b.mass, inertia);
      body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
      body.setLinearVelocity(Bt(rb.velocity_));
      body.setAngularVelocity(Bt(rb.angularVelocity_));
    }
    if (!hasShape) mask = 0;
    body.updateInertiaTensor();
    body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
    body.setWorldTransform(ToBullet(b, b.pose));
    body.setInterpolationWorldTransform(body.getWorldTransform());
    dynamics.addRigidBody(&body, group, mask);
    b.inWorld = true;
  }

  void RegisterCollider(Collider& c) {
    if (Find(c)) return;
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *owned;
    p.collider = &c;
    p.mover = dynamic_cast<CharacterController*>(&c);
    p.serial = nextSerial++;
    p.trigger = !p.mover && c.isTrigger;
    p.parent = c.transform().parent();
    p.geometry = c.geometry();
    p.shape = MakeShape(p.geometry);
    colliders.emplace(&c, std::move(owned));
    colliderList.push_back(&p);
    fresh.push_back(&c);
    Attach(p);
  }

  // Code usually sets a new collider's size right after adding it; queries
  // look at new colliders again before they run.
  void SyncFresh() {
    for (const Collider* c : fresh) {
      if (ColliderProxy* p = Find(*c)) SyncCollider(*p);
    }
    fresh.clear();
  }

  void UnregisterCollider(const Collider& c) {
    auto it = colliders.find(&c);
    if (it == colliders.end()) return;
    ColliderProxy& p = *it->second;
    Detach(p);
    // Leaving without a callback: the pair is simply forgotten.
    auto involves = [&](const HeldPair& h) { return h.a.get() == &c || h.b.get() == &c; };
    std::erase_if(triggerPairs, involves);
    std::erase_if(contactPairs, involves);
    std::erase(colliderList, &p);
    std::erase(fresh, &c);
    colliders.erase(it);
  }

  void RegisterBody(Rigidbody& rb) {
    if (Find(rb)) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& b = *owned;
    b.rigidbody = &rb;
    b.serial = nextSerial++;
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kTagBody);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    bodies.emplace(&rb, std::move(owned));
    bodyList.push_back(&b);
    RebuildBody(b);
    // Colliders below it that now belong to it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
      ColliderProxy* p = Find(*c);
      if (p && !p->mover && BodyFor(*c) != p->body) Reattach(*p);
    }
  }

  void UnregisterBody(const Rigidbody& rb) {
    auto it = bodies.find(&rb);
    if (it == bodies.end()) return;
    BodyProxy& b = *it->second;
    std::vector<ColliderProxy*> orphans = b.members;
    orphans.insert(orphans.end(), b.triggers.begin(), b.triggers.end());
    if (b.inWorld) dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
    std::erase(bodyList, &b);
    std::unique_ptr<BodyProxy> doomed = std::move(it->second);
    bodies.erase(it);
    for (ColliderProxy* p : orphans) {
      p->body = nullptr;
      Attach(*p);
    }
  }

  // ---- keeping Bullet up to date ----
  void SyncBody(BodyProxy& b, bool step) {
    Rigidbody& rb = *b.rigidbody;
    if (rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-4f) != b.mass ||
        rb.freezeRotation != b.freezeRotation) {
      RebuildBody(b);
    }
    btRigidBody& body = *b.body;
    Transform& t = rb.transform();
    Pose now = PoseOf(t);
    if (step && (rb.movePositionSet_ || rb.moveRotationSet_)) {
      Pose target{rb.movePositionSet_ ? rb.movePosition_ : now.position,
                  rb.moveRotationSet_ ? rb.moveRotation_ : now.rotation};
      rb.movePositionSet_ = rb.moveRotationSet_ = false;
      t.SetPositionAndRotation(target.position, target.rotation);
      b.pose = target;
      // Kinematic bodies sweep there, pushing what is in the way.
      body.setWorldTransform(ToBullet(b, target));
      if (!b.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
    } else if (!Near(now.position, b.pose.position) || !Near(now.rotation, b.pose.rotation)) {
      // Placed by code: a teleport.
      b.pose = now;
      body.setWorldTransform(ToBullet(b, now));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
    }
    if (b.kinematic) {
      rb.velocitySet_ = rb.wakeUp_ = false;
      rb.force_ = rb.impulse_ = glm::vec3(0);
      return;
    }
    if (rb.velocitySet_) {
      body.setLinearVelocity(Bt(rb.velocity_));
      body.setAngularVelocity(Bt(rb.angularVelocity_));
      body.activate(true);
      rb.velocitySet_ = false;
    }
    if (rb.wakeUp_) {
      body.activate(true);
      rb.wakeUp_ = false;
    }
    if (!step) return;
    body.setDamping(std::clamp(rb.drag * 0.02f, 0.0f, 1.0f),
                    std::clamp(rb.angularDrag * 0.02f, 0.0f, 1.0f));
    body.setGravity(rb.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
    if (rb.force_ != glm::vec3(0)) body.applyCentralForce(Bt(rb.force_));
    if (rb.impulse_ != glm::vec3(0)) body.applyCentralImpulse(Bt(rb.impulse_));
    rb.force_ = rb.impulse_ = glm::vec3(0);
  }

  void SyncCollider(ColliderProxy& p) {
    Collider& c = *p.collider;
    const bool trigger = !p.mover && c.isTrigger;
    const Transform* parent = c.transform().parent();
    if (trigger != p.trigger || parent != p.parent) {
      Detach(p);
      p.trigger = trigger;
      p.parent = parent;
      p.geometry = c.geometry();
      p.shape = MakeShape(p.geometry);
      Attach(p);
      return;
    }
    ColliderGeometry g = c.geometry();
    if (g == p.geometry) return;
    const bool reshaped = !SameDimensions(g, p.geometry);
    p.geometry = g;
    if (p.object) {
      if (reshaped) {
        // Bullet caches per-shape data in pairs; a new object is the clean way.
        RemoveOwnObject(p);
        p.shape = MakeShape(g);
        AddOwnObject(p);
      } else {
        p.object->setWorldTransform(Bt(g.center, g.rotation));
        dynamics.updateSingleAabb(p.object.get());
      }
      return;
    }
    if (!p.body) return;
    Pose rel = Relative(PoseOf(p.body->rigidbody->transform()), PoseOf(g));
    std::unique_ptr<btCollisionShape> old;
    if (reshaped) {
      old = std::move(p.shape);  // the body uses it until it is rebuilt
      p.shape = MakeShape(g);
    }
    if (reshaped || !Near(rel.position, p.relative.position) ||
        !Near(rel.rotation, p.relative.rotation)) {
      RebuildBody(*p.body);
    }
  }

  void Sync(bool step) {
    fresh.clear();
    // Trees grown one insert at a time answer queries slowly; rebuild them
    // after a batch of new objects (a scene load, a restore).
    if (addedSinceOptimize > 64) {
      broadphase.optimize();
      addedSinceOptimize = 0;
    }
    for (size_t i = 0; i < bodyList.size(); ++i) SyncBody(*bodyList[i], step);
    for (size_t i = 0; i < colliderList.size(); ++i) SyncCollider(*colliderList[i]);
  }

  // After a step: simulated bodies move their transforms.
  void WriteBack() {
    for (BodyProxy* b : bodyList) {
      Rigidbody& rb = *b->rigidbody;
      const btRigidBody& body = *b->body;
      if (b->kinematic) {
        rb.velocity_ = Glm(body.getLinearVelocity());
        rb.sleeping_ = false;
        continue;
      }
      rb.velocity_ = Glm(body.getLinearVelocity());
      rb.angularVelocity_ = Glm(body.getAngularVelocity());
      rb.sleeping_ = !body.isActive();
      const btTransform& w = body.getWorldTransform();
      Pose pose = FromBullet(*b, w);
      if (Near(pose.position, b->pose.position) && Near(pose.rotation, b->pose.rotation)) continue;
      b->pose = pose;
      rb.transform().SetPositionAndRotation(pose.position, pose.rotation);
      for (ColliderProxy* m : b->members) m->geometry = m->collider->geometry();
      for (ColliderProxy* trig : b->triggers) {
        trig->geometry = trig->collider->geometry();
        trig->object->setWorldTransform(Bt(trig->geometry.center, trig->geometry.rotation));
        dynamics.updateSingleAabb(trig->object.get());
      }
    }
  }

  // ---- callbacks ----
  void FindContacts() {
    foundContacts.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderProxy* p0 = Resolve(m->getBody0(), pt.m_index0);
        ColliderProxy* p1 = Resolve(m->getBody1(), pt.m_index1);
        if (!p0 || !p1 || p0 == p1) continue;
        const bool flip = p1->serial < p0->serial;
        ColliderProxy* a = flip ? p1 : p0;
        ColliderProxy* b = flip ? p0 : p1;
        glm::vec3 normal = Glm(pt.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);  // from b to a
        std::uint64_t key = KeyOf(*a, *b);
        auto found = std::find_if(foundContacts.begin(), foundContacts.end(),
                                  [&](const Contact& c) { return c.key == key; });
        if (found == foundContacts.end()) {
          Contact c;
          c.key = key;
          c.a = a;
          c.b = b;
          c.point = Glm(pt.getPositionWorldOnB());
          c.normal = normal;
          c.distance = pt.getDistance();
          foundContacts.push_back(c);
          found = foundContacts.end() - 1;
        }
        found->impulse += pt.getAppliedImpulse();
        found->distance = std::min(found->distance, pt.getDistance());
      }
    }
    std::sort(foundContacts.begin(), foundContacts.end(),
              [](const Contact& x, const Contact& y) { return x.key < y.key; });
    // A new contact must touch; one that goes on lasts while Bullet keeps its
    // points, so a resting body does not flicker in and out.
    std::erase_if(foundContacts, [&](const Contact& c) {
      if (c.distance <= kTouchDistance) return false;
      auto it = std::lower_bound(contactPairs.begin(), contactPairs.end(), c.key,
                                 [](const HeldPair& h, std::uint64_t k) { return h.key < k; });
      return it == contactPairs.end() || it->key != c.key;
    });
  }

  struct TriggerProbe : btCollisionWorld::ContactResultCallback {
    std::vector<PairKey>* found = nullptr;
    ColliderProxy* trigger = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return obj != trigger->object.get() && obj->getUserIndex() != kTagQuery;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > kTouchDistance) return 0;
      const bool selfFirst = w0->getCollisionObject() == trigger->object.get();
      const btCollisionObject* other =
          selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderProxy* p = Resolve(other, selfFirst ? i1 : i0);
      if (!p || p == trigger) return 0;
      if (trigger->body && trigger->body == p->body) return 0;
      if (&p->collider->gameObject() == &trigger->collider->gameObject()) return 0;
      if (!trigger->movesAsBody() && !p->movesAsBody()) return 0;
      PairKey k;
      k.key = KeyOf(*trigger, *p);
      k.a = trigger->serial < p->serial ? trigger : p;
      k.b = k.a == trigger ? p : trigger;
      found->push_back(k);
      return 0;
    }
  };

  void FindTriggers() {
    foundTriggers.clear();
    TriggerProbe probe;
    probe.found = &foundTriggers;
    for (ColliderProxy* p : colliderList) {
      if (!p->trigger || !p->object) continue;
      probe.trigger = p;
      dynamics.contactTest(p->object.get(), probe);
    }
    std::sort(foundTriggers.begin(), foundTriggers.end(),
              [](const PairKey& x, const PairKey& y) { return x.key < y.key; });
    foundTriggers.erase(
        std::unique(foundTriggers.begin(), foundTriggers.end(),
                    [](const PairKey& x, const PairKey& y) { return x.key == y.key; }),
        foundTriggers.end());
  }

  static Collision Seen(const ColliderProxy& other) {
    Collision c;
    c.collider = other.collider;
    c.rigidbody = other.body ? other.body->rigidbody : nullptr;
    return c;
  }

  glm::vec3 VelocityOf(const ColliderProxy& p) const {
    return p.body && !p.body->kinematic ? p.body->stepVelocity : glm::vec3(0);
  }

  // Compares what touches now with the last step and queues the callbacks.
  template <class Found, class Make>
  void Diff(std::vector<HeldPair>& held, const std::vector<Found>& found, EventKind enter,
            EventKind stay, EventKind exit, bool withStay, Make make) {
    std::vector<HeldPair> next;
    next.reserve(found.size());
    size_t i = 0;
    size_t j = 0;
    while (i < held.size() || j < found.size()) {
      if (j == found.size() || (i < held.size() && held[i].key < found[j].key)) {
        const HeldPair& h = held[i++];
        if (h.a && h.b) events.push_back({exit, h.a, h.b, {}, {}});
        continue;
      }
      const Found& f = found[j++];
      const bool wasThere = i < held.size() && held[i].key == f.key;
      if (wasThere) ++i;
      if (!wasThere || withStay) events.push_back(make(wasThere ? stay : enter, f));
      next.push_back({f.key, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)});
    }
    held = std::move(next);
  }

  void Dispatch() {
    for (PhysicsEvent& e : events) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
      if (e.forA.collider == nullptr) e.forA.collider = b;
      if (e.forB.collider == nullptr) e.forB.collider = a;
      if (!e.forA.rigidbody) e.forA.rigidbody = b->attachedRigidbody();
      if (!e.forB.rigidbody) e.forB.rigidbody = a->attachedRigidbody();
      Deliver(e.kind, *a, *b, e.forA);
      if (!e.a || !e.b) continue;
      Deliver(e.kind, *b, *a, e.forB);
    }
    events.clear();
  }

  static void DeliverTo(GameObject& target, EventKind kind, Collider& other, const Collision& c) {
    // By index: a callback may add components.
    for (size_t i = 0; i < target.components().size(); ++i) {
      Component* comp = target.components()[i].get();
      if (!comp->isActiveAndEnabled()) continue;
      switch (kind) {
        case EventKind::TriggerEnter: comp->OnTriggerEnter(other); break;
        case EventKind::TriggerStay: comp->OnTriggerStay(other); break;
        case EventKind::TriggerExit: comp->OnTriggerExit(other); break;
        case EventKind::CollisionEnter: comp->OnCollisionEnter(c); break;
        case EventKind::CollisionExit: comp->OnCollisionExit(c); break;
      }
    }
  }

  // To the collider's object, and to its body's object when that is another.
  static void Deliver(EventKind kind, Collider& self, Collider& other, const Collision& c) {
    Ref<GameObject> own(&self.gameObject());
    Rigidbody* rb = self.attachedRigidbody();
    Ref<GameObject> bodyObject(rb ? &rb->gameObject() : nullptr);
    DeliverTo(*own, kind, other, c);
    if (bodyObject && bodyObject.get() != own.get()) DeliverTo(*bodyObject, kind, other, c);
  }

  void Step(float dt, const glm::vec3& g) {
    gravity = g;
    Sync(true);
    for (BodyProxy* b : bodyList) b->stepVelocity = Glm(b->body->getLinearVelocity());
    dynamics.stepSimulation(dt, 0);
    WriteBack();
    FindTriggers();
    FindContacts();
    Diff(triggerPairs, foundTriggers, EventKind::TriggerEnter, EventKind::TriggerStay,
         EventKind::TriggerExit, true, [](EventKind kind, const PairKey& k) {
           return PhysicsEvent{
               kind, Ref<Collider>(k.a->collider), Ref<Collider>(k.b->collider), {}, {}};
         });
    Diff(contactPairs, foundContacts, EventKind::CollisionEnter, EventKind::CollisionEnter,
         EventKind::CollisionExit, false, [this](EventKind kind, const Contact& k) {
           Collision forA = Seen(*k.b);
           Collision forB = Seen(*k.a);
           forA.point = forB.point = k.point;
           forA.normal = k.normal;
           forB.normal = -k.normal;
           forA.impulse = k.normal * k.impulse;
           forB.impulse = -k.normal * k.impulse;
           forA.relativeVelocity = VelocityOf(*k.b) - VelocityOf(*k.a);
           forB.relativeVelocity = -forA.relativeVelocity;
           return PhysicsEvent{kind, Ref<Collider>(k.a->collider), Ref<Collider>(k.b->collider),
                               forA, forB};
         });
    Dispatch();
  }

  // ---- the mover ----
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
      btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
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

  SweepResult Cast(const ColliderProxy& p, const glm::vec3& from, const glm::vec3& delta) {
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

  glm::vec3 Depenetrate(ColliderProxy& p, glm::vec3 position) {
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

  glm::vec3 Slide(const ColliderProxy& p, glm::vec3 position, glm::vec3 delta, float skin,
                  float walkable, bool horizontal, int& flags) {
    const glm::vec3 wanted = delta;
    for (int i = 0; i < kSlideIterations; ++i) {
      float len = glm::length(delta);
      if (len < 1e-5f) break;
      SweepResult r = Cast(p, position, delta);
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

  int MoveController(CharacterController& cc, const glm::vec3& displacement) {
    ColliderProxy* p = Find(cc);
    if (!p || !p->object) return kCollidedNone;
    // Start from where code may have put it.
    SyncFresh();
    SyncCollider(*p);
    const glm::vec3 start = p->geometry.center;
    const float skin = std::max(cc.skinWidth, 0.001f);
    const float walkable = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    int flags = kCollidedNone;
    glm::vec3 pos = Depenetrate(*p, start);

    glm::vec3 horizontal(displacement.x, 0, displacement.z);
    const float vertical = displacement.y;
    const float step = glm::length(horizontal) > 1e-6f ? std::max(cc.stepOffset, 0.0f) : 0.0f;

    // Up: the step height and any upward part of the move.
    float up = step + std::max(vertical, 0.0f);
    float climbed = 0;
    if (up > 0) {
      SweepResult r = Cast(*p, pos, glm::vec3(0, up, 0));
      climbed = r.hit ? std::max(0.0f, r.distance - skin) : up;
      if (r.hit && vertical > 0 && climbed < vertical) flags |= kCollidedAbove;
      pos.y += climbed;
    }
    // Across, sliding along what is in the way.
    pos = Slide(*p, pos, horizontal, skin, walkable, true, flags);
    // Down: back off the step, then any downward part; look a little further
    // to know whether we stand on something.
    float down = std::max(0.0f, climbed - vertical);
    SweepResult r = Cast(*p, pos, glm::vec3(0, -(down + kGroundProbe), 0));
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
      pos = Slide(*p, pos, glm::vec3(0, -(down - reach), 0), skin, walkable, false, flags);
      flags &= ~kCollidedBelow;
      flags |= kCollidedSides;
    } else {
      pos.y -= down;
    }

    Transform& t = cc.transform();
    t.SetPosition(t.position() + (pos - start));
    p->geometry = cc.geometry();
    p->object->setWorldTransform(Bt(p->geometry.center, p->geometry.rotation));
    dynamics.updateSingleAabb(p->object.get());
    const float dt = world.time().deltaTime;
    cc.velocity_ = dt > 0 ? (pos - start) / dt : glm::vec3(0);
    cc.flags_ = flags;
    return flags;
  }
};

// ------------------------------------------------------------------ queries

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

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
struct RayProbe : btBroadphaseRayCallback {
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

struct OverlapProbe : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* query = nullptr;
  LayerMask mask = kAllLayers;
  std::vector<const ColliderProxy*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != query;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > kTouchDistance) return 0;
    const bool queryFirst = w0->getCollisionObject() == query;
    const ColliderProxy* p = Resolve(
        queryFirst ? w1->getCollisionObject() : w0->getCollisionObject(), queryFirst ? i1 : i0);
    if (p && InLayerMask(mask, p->collider->gameObject().layer())) found.push_back(p);
    return 0;
  }
};

}  // namespace

RaycastHit PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, LayerMask layerMask) {
  RaycastHit hit;
  float len = glm::length(direction);
  if (!(len > 0) || !(maxDistance > 0)) return hit;
  maxDistance = std::min(maxDistance, kMaxRayDistance);
  glm::vec3 dir = direction / len;
  glm::vec3 to = origin + dir * maxDistance;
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
  impl_->broadphase.rayTest(Bt(origin), Bt(to), probe);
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
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.halfExtents = glm::abs(halfExtents);
  std::unique_ptr<btCollisionShape> shape = MakeShape(g);
  btCollisionObject query;
  query.setCollisionShape(shape.get());
  query.setWorldTransform(Bt(center, glm::normalize(rotation)));
  query.setUserIndex(kTagQuery);
  OverlapProbe probe;
  probe.query = &query;
  probe.mask = layerMask;
  impl_->dynamics.contactTest(&query, probe);
  std::sort(probe.found.begin(), probe.found.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
  probe.found.erase(std::unique(probe.found.begin(), probe.found.end()), probe.found.end());
  std::vector<Collider*> out;
  out.reserve(probe.found.size());
  for (const ColliderProxy* p : probe.found) out.push_back(p->collider);
  return out;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliderList.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodyList.size()); }

void PhysicsWorld::Register(Collider& collider) { impl_->RegisterCollider(collider); }
void PhysicsWorld::Unregister(Collider& collider) { impl_->UnregisterCollider(collider); }
void PhysicsWorld::Register(Rigidbody& body) { impl_->RegisterBody(body); }
void PhysicsWorld::Unregister(Rigidbody& body) { impl_->UnregisterBody(body); }
bool PhysicsWorld::IsRegistered(const Collider& collider) const {
  return impl_->Find(collider) != nullptr;
}

int PhysicsWorld::Move(CharacterController& controller, const glm::vec3& displacement) {
  return impl_->MoveController(controller, displacement);
}

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt, gravity); }
void PhysicsWorld::BeginFrame(float) { impl_->Sync(false); }

}  // namespace engine
