/*
 * Mirrors the engine's colliders and rigid bodies as Bullet objects while they come and go. A
 * solid collider at or below a registered body becomes part of that body's shape; a trigger, a
 * character controller or a collider without a body gets a collision object of its own. Attach
 * chooses between the two and Detach undoes either, so registering on both sides runs through
 * them. Bullet and several lists hold raw pointers to the proxies, so a proxy has to leave them
 * all before it dies. Changes raise `epoch` and `layout`, which tell Raycast to gather its moving
 * objects again.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using namespace physics_impl;

namespace physics_impl {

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
      // Bullet's height leaves out the round caps, so halfHeight 0.5 with radius 0.3 gives a
      // cylinder 1.0 long and a capsule 1.6 tall.
      return std::make_unique<btCapsuleShape>(std::max(g.radius, kMinExtent), 2 * g.halfHeight);
  }
  return nullptr;
}

// The collider behind a Bullet object (a child of a body's shape by index).
ColliderProxy* Resolve(const btCollisionObject* obj, int childIndex) {
  if (!obj) return nullptr;
  if (obj->getUserIndex() == kTagCollider)
    return static_cast<ColliderProxy*>(obj->getUserPointer());
  if (obj->getUserIndex() == kTagBody) {
    auto* b = static_cast<BodyProxy*>(obj->getUserPointer());
    if (b->members.empty()) return nullptr;
    // RebuildBody adds the compound's children in the order of `members`, so both share one index.
    // A lone collider is used without a compound and has no child to name; an index out of range,
    // such as -1, then means the first member.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->members.size())) childIndex = 0;
    return b->members[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

}  // namespace physics_impl

PhysicsWorld::Impl::Impl(World& w)
    : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
  dynamics.setGravity(btVector3(0, 0, 0));  // per body, from the setting
  dynamics.setForceUpdateAllAabbs(false);   // static objects update when moved
  // The tree of standing objects hardly changes: one incremental pass over
  // it a step (Bullet's default adds one for every hundred objects in it).
  broadphase.m_fupdates = 0;
}

// The Bullet world holds raw pointers to objects the proxies own, so they are taken out before any
// field is destroyed.
PhysicsWorld::Impl::~Impl() {
  for (auto& [rb, b] : bodies) {
    if (b->inWorld) dynamics.removeRigidBody(b->body.get());
  }
  for (ColliderProxy* p : colliderList) {
    if (p->object) dynamics.removeCollisionObject(p->object.get());
  }
}

PhysicsWorld::Impl::Pose PhysicsWorld::Impl::PoseOf(const Transform& t) {
  return {t.position(), t.rotation()};
}

// Climbs from the collider's own object towards the root, so the nearest body wins. A Rigidbody
// that is not registered is passed over and the search goes on above it.
BodyProxy* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
  if (bodies.empty()) return nullptr;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = ComponentAs<Rigidbody>(comp.get())) {
        if (BodyProxy* b = Find(*rb)) return b;
      }
    }
  }
  return nullptr;
}

void PhysicsWorld::Impl::AddOwnObject(ColliderProxy& p) {
  ++epoch;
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
    // Bullet's default filter wants both sides to accept a pair, so a mask of 0 keeps a trigger
    // out of every contact pair.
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
  // A standing solid: rays meet it one by one until their tree is rebuilt.
  if (!p.trigger && !p.mover && !p.rayLoose) {
    p.rayLoose = true;
    rayLoose.push_back(&p);
  }
  ++addedSinceOptimize;
  ++layout;
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderProxy& p) {
  ++epoch;
  if (!p.object) return;
  if (p.rayItem >= 0) {
    // The slot is emptied, not erased: the other colliders' rayItem indexes and the tree's leaf
    // ranges stay right. Ray walks skip empty slots, and `gone` counts towards the next rebuild.
    rayTree.items[static_cast<size_t>(p.rayItem)].proxy = nullptr;
    p.rayItem = -1;
    ++rayTree.gone;
  }
  if (p.rayLoose) {
    std::erase(rayLoose, &p);
    p.rayLoose = false;
  }
  dynamics.removeCollisionObject(p.object.get());
  p.object.reset();
  ++layout;
}

// Expects a proxy that has its shape, no object of its own and no place in a body's lists; being
// listed twice would put its shape into the body twice.
void PhysicsWorld::Impl::Attach(ColliderProxy& p) {
  ++epoch;
  ++layout;
  p.body = p.mover ? nullptr : BodyFor(*p.collider);
  p.heardVersion = ~std::uint64_t{0};
  if (p.body && !p.trigger) {
    p.body->members.push_back(&p);
    RebuildBody(*p.body);
    return;
  }
  // A trigger adds nothing to the body's shape or mass. It is listed so that UnregisterBody can
  // find it again.
  if (p.body) p.body->triggers.push_back(&p);
  AddOwnObject(p);
}

void PhysicsWorld::Impl::Detach(ColliderProxy& p) {
  ++epoch;
  ++layout;
  RemoveOwnObject(p);
  p.heardVersion = ~std::uint64_t{0};
  if (BodyProxy* b = p.body) {
    p.body = nullptr;
    // Only a solid member changes the shape. The rebuild also makes the body let go of this
    // collider's shape, which UnregisterCollider frees soon after.
    if (std::erase(b->members, &p) > 0) RebuildBody(*b);
    std::erase(b->triggers, &p);
  }
}

void PhysicsWorld::Impl::Reattach(ColliderProxy& p) {
  Detach(p);
  Attach(p);
}

btTransform PhysicsWorld::Impl::ToBullet(const BodyProxy& b, const Pose& objectPose) {
  Pose p = Compose(objectPose, b.offset);
  return Bt(p.position, p.rotation);
}

PhysicsWorld::Impl::Pose PhysicsWorld::Impl::FromBullet(const BodyProxy& b, const btTransform& w) {
  Pose bullet{Glm(w.getOrigin()), glm::normalize(Glm(w.getRotation()))};
  // Undoes the offset. The object's rotation comes first because the offset is measured in the
  // object's frame: with offset (0, 1, 0), no turn and Bullet's body at (5, 1, 0), the object is
  // at (5, 0, 0).
  glm::quat rot = glm::normalize(bullet.rotation * glm::inverse(b.offset.rotation));
  return {bullet.position - rot * b.offset.position, rot};
}

// Takes the body out of the world, reads its settings and members anew, and adds it again, since
// Bullet fixes the group and mask on adding.
void PhysicsWorld::Impl::RebuildBody(BodyProxy& b) {
  ++epoch;
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  if (b.inWorld) {
    dynamics.removeRigidBody(&body);
    b.inWorld = false;
  }
  b.pose = PoseOf(rb.transform());
  b.kinematic = rb.isKinematic;
  // Bullet takes a mass of 0 to mean a static body, so a dynamic one keeps at least a tiny mass.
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

  // Setting mass 0 for a kinematic body marks it static too, so both flags are cleared before
  // either case sets its own.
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
    // Without a shape the inertia stays zero, which Bullet reads as a body that torque cannot
    // turn.
    if (hasShape) shape->calculateLocalInertia(b.mass, inertia);
    body.setMassProps(b.mass, inertia);
    // Forced, because the plain setter does not leave DISABLE_DEACTIVATION, which a body that was
    // kinematic still has.
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    body.setLinearVelocity(Bt(rb.velocity_));
    body.setAngularVelocity(Bt(rb.angularVelocity_));
  }
  if (!hasShape) mask = 0;
  body.updateInertiaTensor();
  body.setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
  body.setWorldTransform(ToBullet(b, b.pose));
  // Bullet takes this as the earlier pose; left behind, a new offset or a jump would look like
  // motion.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  dynamics.addRigidBody(&body, group, mask);
  b.inWorld = true;
}

void PhysicsWorld::Impl::RegisterCollider(Collider& c) {
  ++epoch;
  if (Find(c)) return;
  auto owned = std::make_unique<ColliderProxy>();
  ColliderProxy& p = *owned;
  p.collider = &c;
  p.mover = dynamic_cast<CharacterController*>(&c);
  p.serial = nextSerial++;
  p.trigger = !p.mover && c.isTrigger();
  p.parent = c.transform().parent();
  p.Watch(c.transform());
  p.queue = &dirty;
  c.listener_.to = &p;
  Capture(p);
  // The shape is built from the captured geometry, and Attach needs both.
  p.shape = MakeShape(p.geometry);
  colliders.emplace(&c, std::move(owned));
  colliderList.push_back(&p);
  fresh.push_back(&c);
  Attach(p);
}

void PhysicsWorld::Impl::UnregisterCollider(const Collider& c) {
  ++epoch;
  auto it = colliders.find(&c);
  if (it == colliders.end()) return;
  ColliderProxy& p = *it->second;
  // The collider may outlive its proxy, so it must stop reporting to it first.
  p.collider->listener_.to = nullptr;
  if (p.queued) std::erase(dirty, &p);
  if (p.standingMoved) std::erase(movedStanding, &p);
  Detach(p);
  // Leaving without a callback: the pair is simply forgotten.
  auto involves = [&](const HeldPair& h) { return h.a.get() == &c || h.b.get() == &c; };
  std::erase_if(triggerPairs, involves);
  std::erase_if(contactPairs, involves);
  std::erase(colliderList, &p);
  std::erase(fresh, &c);
  colliders.erase(it);
  ++layout;
}

void PhysicsWorld::Impl::RegisterBody(Rigidbody& rb) {
  ++epoch;
  if (Find(rb)) return;
  auto owned = std::make_unique<BodyProxy>();
  BodyProxy& b = *owned;
  b.rigidbody = &rb;
  b.serial = nextSerial++;
  b.Watch(rb.transform());
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.empty);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kTagBody);
  // Otherwise adding the body would overwrite its gravity with the world's, which is zero.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  bodies.emplace(&rb, std::move(owned));
  bodyList.push_back(&b);
  RebuildBody(b);
  // Colliders below it that now belong to it.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    ColliderProxy* p = Find(*c);
    // With the body already in the map, BodyFor can find it. Colliders held by a body further up
    // move over; those under a nearer body get the same answer as before and stay.
    if (p && !p->mover && BodyFor(*c) != p->body) Reattach(*p);
  }
}

void PhysicsWorld::Impl::UnregisterBody(const Rigidbody& rb) {
  ++epoch;
  auto it = bodies.find(&rb);
  if (it == bodies.end()) return;
  BodyProxy& b = *it->second;
  // A copy, because the body's own lists die with it.
  std::vector<ColliderProxy*> orphans = b.members;
  orphans.insert(orphans.end(), b.triggers.begin(), b.triggers.end());
  if (b.inWorld) dynamics.removeRigidBody(b.body.get());
  b.inWorld = false;
  std::erase(bodyList, &b);
  std::unique_ptr<BodyProxy> doomed = std::move(it->second);
  // Out of the map before the orphans are attached, so BodyFor finds a body further up or none,
  // and the solids then stand alone as static objects. `doomed` keeps the proxy alive until the
  // end.
  bodies.erase(it);
  for (ColliderProxy* p : orphans) {
    p->body = nullptr;
    // A volume that rode on the body has an object of its own, still in the
    // world: take it out before Attach makes the new one.
    RemoveOwnObject(*p);
    Attach(*p);
  }
}

}  // namespace engine
