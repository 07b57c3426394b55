#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace physics_impl;

namespace {

bool SameDimensions(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfHeight == b.halfHeight;
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Each step Bullet gives every kinematic body the velocities that take it
// from its last pose to this one; the angle between the two rotations is
// the costly part. Code places our bodies outright, so both poses are the
// same: then the move is a zero and the save writes what the rotation and
// the step alone decide. A body turned as at its last such save, with its
// velocities still as that save left them, would have every bit rewritten
// as it is, so it is passed by. Bullet's own loop and tests are kept.
void physics_impl::DynamicsWorld::saveKinematicState(btScalar timeStep) {
  btCollisionObjectArray& list = getCollisionObjectArray();
  for (int i = 0; i < list.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(list[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) {
      continue;
    }
    if (body->getUserIndex() != kTagBody) {
      body->saveKinematicState(timeStep);
      continue;
    }
    BodyProxy::KinematicSave& save = static_cast<BodyProxy*>(body->getUserPointer())->kinematicSave;
    const btTransform& now = body->getWorldTransform();
    const btVector3& at = now.getOrigin();
    const bool still = timeStep != 0 && !body->getMotionState() &&
                       SameBits(body->getInterpolationWorldTransform(), now) &&
                       std::isfinite(at.x()) && std::isfinite(at.y()) && std::isfinite(at.z());
    if (still && save.still && SameBits(save.basis, now.getBasis()) &&
        SameBits(save.step, timeStep) && SameBits(save.linear, body->getLinearVelocity()) &&
        SameBits(save.angular, body->getAngularVelocity()) &&
        SameBits(save.linear, body->getInterpolationLinearVelocity()) &&
        SameBits(save.angular, body->getInterpolationAngularVelocity())) {
      continue;
    }
    body->saveKinematicState(timeStep);
    save.still = still;
    if (!still) continue;
    save.basis = now.getBasis();
    save.step = timeStep;
    save.linear = body->getLinearVelocity();
    save.angular = body->getAngularVelocity();
  }
}

void PhysicsWorld::Impl::Capture(ColliderProxy& p) {
  const Collider& c = *p.collider;
  p.moved = false;
  p.seenTrigger = c.isTrigger();
  p.seenCenter = c.center();
  p.seenShape = c.dimensions();
  const ColliderGeometry g = c.geometry();
  if (g == p.geometry) return;
  p.geometry = g;
  ++p.shapeVersion;
}

void PhysicsWorld::Impl::SyncFresh() {
  if (fresh.empty()) return;
  ++epoch;
  for (const Collider* c : fresh) {
    if (ColliderProxy* p = Find(*c)) SyncCollider(*p);
  }
  fresh.clear();
}

void PhysicsWorld::Impl::SyncBody(BodyProxy& b, bool step) {
  ++epoch;
  Rigidbody& rb = *b.rigidbody;
  if (rb.isKinematic != b.kinematic || std::max(rb.mass, 1e-4f) != b.mass ||
      rb.freezeRotation != b.freezeRotation) {
    RebuildBody(b);
  }
  btRigidBody& body = *b.body;
  Transform& t = rb.transform();
  if (step && (rb.movePositionSet_ || rb.moveRotationSet_)) {
    Pose now = PoseOf(t);
    Pose target{rb.movePositionSet_ ? rb.movePosition_ : now.position,
                rb.moveRotationSet_ ? rb.moveRotation_ : now.rotation};
    rb.movePositionSet_ = rb.moveRotationSet_ = false;
    t.SetPositionAndRotation(target.position, target.rotation);
    b.pose = target;
    // Kinematic bodies sweep there, pushing what is in the way.
    body.setWorldTransform(ToBullet(b, target));
    if (!b.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
    body.activate(true);
  } else if (b.moved) {
    b.moved = false;
    Pose now = PoseOf(t);
    if (!Near(now.position, b.pose.position) || !Near(now.rotation, b.pose.rotation)) {
      // Placed by code: a teleport. Its broadphase box moves along at once,
      // or rays before the next step would look for it where it was (a
      // step moves the box itself before anything looks).
      b.pose = now;
      body.setWorldTransform(ToBullet(b, now));
      body.setInterpolationWorldTransform(body.getWorldTransform());
      if (!step) dynamics.updateSingleAabb(&body);
      body.activate(true);
    }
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

void PhysicsWorld::Impl::SyncCollider(ColliderProxy& p) {
  ++epoch;
  Collider& c = *p.collider;
  const bool trigger = !p.mover && c.isTrigger();
  const Transform& t = c.transform();
  const Transform* parent = t.parent();
  if (trigger != p.trigger || parent != p.parent) {
    Detach(p);
    p.trigger = trigger;
    p.parent = parent;
    Capture(p);
    p.shape = MakeShape(p.geometry);
    Attach(p);
    return;
  }
  // Most colliders stand still: nothing they are made from has changed.
  if (p.Unchanged()) return;
  const ColliderGeometry before = p.geometry;
  Capture(p);
  const ColliderGeometry& g = p.geometry;
  // A member's place in its body can change while its own stays put (the
  // body moved one way, the centre the other): that is looked at below.
  if (g == before && (p.object || !p.body)) return;
  const bool reshaped = !SameDimensions(g, before);
  if (p.object) {
    if (reshaped) {
      // Bullet caches per-shape data in pairs; a new object is the clean way.
      RemoveOwnObject(p);
      p.shape = MakeShape(g);
      AddOwnObject(p);
    } else {
      p.object->setWorldTransform(Bt(g.center, g.rotation));
      dynamics.updateSingleAabb(p.object.get());
      if (!p.movesAsBody() && !p.standingMoved) {
        p.standingMoved = true;
        movedStanding.push_back(&p);
      }
      if (!p.movesAsBody() && !p.trigger && !p.rayLoose) {
        p.rayLoose = true;
        rayLoose.push_back(&p);
      }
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

void PhysicsWorld::Impl::Sync(bool step) {
  fresh.clear();
  // Trees grown one insert at a time answer queries slowly; rebuild them
  // after a batch of new objects (a scene load, a restore).
  if (addedSinceOptimize > 64) {
    broadphase.Rebuild();
    addedSinceOptimize = 0;
  }
  for (size_t i = 0; i < bodyList.size(); ++i) SyncBody(*bodyList[i], step);
  if (dirty.empty()) return;
  // Only what moved or changed, in registration order as a full pass would
  // meet them (Bullet's pairs, and so the simulation, follow that order).
  syncing.swap(dirty);
  std::sort(syncing.begin(), syncing.end(),
            [](const ColliderProxy* a, const ColliderProxy* b) { return a->serial < b->serial; });
  for (ColliderProxy* p : syncing) {
    p->queued = false;
    if (!p->Unchanged()) SyncCollider(*p);
  }
  syncing.clear();
}

void PhysicsWorld::Impl::WriteBack() {
  ++epoch;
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
    for (ColliderProxy* m : b->members) Capture(*m);
    for (ColliderProxy* trig : b->triggers) {
      Capture(*trig);
      trig->object->setWorldTransform(Bt(trig->geometry.center, trig->geometry.rotation));
      dynamics.updateSingleAabb(trig->object.get());
    }
  }
}

}  // namespace engine
