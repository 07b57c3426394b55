#pragma once
// Inside PhysicsWorld: the Bullet side of every collider and body. Private to
// engine/physics; the work is split by concern:
//   PhysicsProxies.cpp   registering, placing and rebuilding proxies
//   PhysicsSync.cpp      following the transforms, writing simulated poses back
//   PhysicsContacts.cpp  the step: triggers, contacts and their callbacks
//   CharacterMover.cpp   sweeping and sliding a character controller
//   PhysicsQueries.cpp   raycasts and overlap boxes
//   ShapeOverlap.cpp     exact overlap tests of boxes, spheres and capsules

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Transform;

namespace physics_impl {

inline btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }
inline glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat Glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// What a Bullet object's user pointer is.
enum Tag : int { kTagCollider = 1, kTagBody = 2, kTagQuery = 3 };

// Broadphase groups: only pairs that can make contacts ever meet there.
// Triggers pair with nothing; their overlaps are queried each step.
inline constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kGroupMover = btBroadphaseProxy::CharacterFilter;

inline constexpr float kMinExtent = 0.001f;
inline constexpr float kBoxMargin = 0.04f;
// Contact points closer than this count as touching (Bullet keeps points a
// little apart too, up to its breaking threshold).
inline constexpr float kTouchDistance = 0.001f;
inline constexpr float kPoseTolerance = 1e-5f;
inline constexpr float kTurnTolerance = 1e-6f;

inline bool Near(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::abs(a - b);
  return d.x <= kPoseTolerance && d.y <= kPoseTolerance && d.z <= kPoseTolerance;
}
inline bool Near(const glm::quat& a, const glm::quat& b) {
  return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= kTurnTolerance;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g);

struct Pose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
};

inline Pose Relative(const Pose& parent, const Pose& child) {
  glm::quat inv = glm::inverse(parent.rotation);
  return {inv * (child.position - parent.position), glm::normalize(inv * child.rotation)};
}

inline Pose Compose(const Pose& parent, const Pose& local) {
  return {parent.position + parent.rotation * local.position,
          glm::normalize(parent.rotation * local.rotation)};
}

// Bullet's broadphase, which collides a moved box with both its trees at
// once. Only a simulated body makes pairs (everything else pairs with
// simulated bodies alone), so with none in the world that collide finds
// nothing; all it leaves is its count of boxes met, which only bounds how
// many pairs the next clean-up looks at. Pairs made later come with counts
// of their own, more than there are pairs, so the clean-up looks at all of
// them either way.
class Broadphase final : public btDbvtBroadphase {
 public:
  int simulated = 0;  // simulated bodies in the world

  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override {
    if (simulated > 0) {
      btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
      return;
    }
    m_deferedcollide = true;  // read only here and in the step's collide
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_deferedcollide = false;
  }

  // Bullet's own rebuild pairs up to 128 boxes by a search over all pairs,
  // cubic in their number; split by halves down to groups this small, the
  // rebuild costs a fraction of that and the tree answers as fast.
  static constexpr int kPairedLeaves = 16;
  void Rebuild() {
    for (btDbvt& tree : m_sets) tree.optimizeTopDown(kPairedLeaves);
  }
};

// Bullet's world walks every object it holds several times a step (for
// bounding boxes, kinematic state and islands), though static objects take
// no part in any of it. They stay in the broadphase, where pairs, sweeps and
// queries find them, but out of that list. The list keeps the order it would
// have with them (adds at the end, a removal moves the last into the gap), so
// each step meets the other objects in the same order as before.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override {
    if (group == btBroadphaseProxy::DefaultFilter) ++broadphase().simulated;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    all_.push_back(object);
    if (LeftOut(*object)) {
      getCollisionObjectArray().pop_back();
      object->setWorldArrayIndex(-1);
    }
  }
  void removeCollisionObject(btCollisionObject* object) override {
    if (btRigidBody::upcast(object)) {
      removeRigidBody(btRigidBody::upcast(object));
      return;
    }
    PutBack(*object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    Forget(*object);
  }
  // Passes by the bodies whose save would change nothing (PhysicsSync.cpp).
  void saveKinematicState(btScalar timeStep) override;
  void removeRigidBody(btRigidBody* body) override {
    const btBroadphaseProxy* h = body->getBroadphaseHandle();
    if (h && h->m_collisionFilterGroup == btBroadphaseProxy::DefaultFilter) {
      --broadphase().simulated;
    }
    btDiscreteDynamicsWorld::removeRigidBody(body);
    Forget(*body);
  }

 private:
  Broadphase& broadphase() { return static_cast<Broadphase&>(*getBroadphase()); }
  static bool LeftOut(const btCollisionObject& o) {
    return o.isStaticObject() && !btRigidBody::upcast(&o);
  }
  // Bullet removes an object from the list by its index: give it one.
  void PutBack(btCollisionObject& o) {
    if (!LeftOut(o)) return;
    o.setWorldArrayIndex(getCollisionObjectArray().size());
    getCollisionObjectArray().push_back(&o);
  }
  // Removes as Bullet would from the whole list, then lists the rest in
  // that order.
  void Forget(btCollisionObject& o) {
    auto it = std::find(all_.begin(), all_.end(), &o);
    if (it == all_.end()) return;
    *it = all_.back();
    all_.pop_back();
    btCollisionObjectArray& list = getCollisionObjectArray();
    list.resize(0);
    for (btCollisionObject* kept : all_) {
      if (LeftOut(*kept)) continue;
      kept->setWorldArrayIndex(list.size());
      list.push_back(kept);
    }
  }

  std::vector<btCollisionObject*> all_;  // every object, in Bullet's own order
};

struct BodyProxy;

// Hears of its collider's moves and setting changes, and queues itself to be
// looked at by the next sync; a collider that neither moved nor changed is
// never visited.
struct ColliderProxy final : PoseListener, ColliderListener {
  Collider* collider = nullptr;
  CharacterController* mover = nullptr;
  std::uint32_t serial = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // own object; none while part of a body's shape
  BodyProxy* body = nullptr;                  // solid: a child of its shape; trigger: moves with it
  ColliderGeometry geometry;                  // as last given to Bullet
  std::uint32_t shapeVersion = 0;             // counts changes of `geometry`
  Pose relative;                              // members: pose in the body's frame
  const Transform* parent = nullptr;
  bool trigger = false;
  std::vector<ColliderProxy*>* queue = nullptr;  // the world's colliders to sync
  bool queued = false;
  bool standingMoved = false;  // a standing collider moved by code since the last step
  bool rayLoose = false;       // placed or moved since the rays' packed tree was built
  std::int32_t rayItem = -1;   // its item in that tree
  // A moving trigger's standing neighbours, as the broadphase named them
  // when its box was last where it is now (and nothing was added or removed
  // since: `nearLayout`).
  std::vector<ColliderProxy*> near;
  btVector3 nearMin{0, 0, 0};
  btVector3 nearMax{0, 0, 0};
  std::uint64_t nearLayout = ~std::uint64_t{0};
  // The physics callbacks declared on its object and on its body's, as
  // bits, while the world's components stay as they were at `heardVersion`.
  // A mover finds its body through its parents, so it takes in all of
  // theirs, while they are still `heardParents`.
  std::uint64_t heardVersion = ~std::uint64_t{0};
  std::uint8_t heard = 0;
  std::vector<const Transform*> heardParents;
  // What `geometry` was made from: while none of it changes, neither does
  // the geometry, and syncing can skip the collider. The transform tells
  // the proxy when it moves (`moved`), so standing colliders cost no visit
  // to their transforms.
  glm::vec3 seenCenter{0};
  glm::vec3 seenShape{0};
  bool seenTrigger = false;
  // Nothing the geometry is made from has changed since it was taken.
  bool Unchanged() const {
    return !moved && collider->isTrigger() == seenTrigger && collider->center() == seenCenter &&
           collider->dimensions() == seenShape;
  }
  void Queue() {
    if (queued || !queue) return;
    queued = true;
    queue->push_back(this);
  }
  void OnMoved() override { Queue(); }
  void OnSettingsChanged() override { Queue(); }

  bool movesAsBody() const { return body != nullptr || mover != nullptr; }
};

// Watches the body's transform: one that was not moved is not looked at.
struct BodyProxy final : PoseListener {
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
  // Bullet's last kinematic save of the body when it stood where it was
  // placed: the rotation and step it was given, the velocities it left.
  struct KinematicSave {
    bool still = false;
    btMatrix3x3 basis;
    btScalar step = 0;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
  } kinematicSave;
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

// A trigger pair's exact test, kept for the next step: while neither
// shape changes, the answer stands.
struct TestedPair {
  std::uint64_t key = 0;
  std::uint32_t versionA = 0;  // the lower serial's shapeVersion
  std::uint32_t versionB = 0;
  bool overlap = false;
};

struct TriggerBox {
  btVector3 min;
  btVector3 max;
};

// A body in the world with colliders, and its broadphase box.
struct BodyBox {
  btVector3 min;
  btVector3 max;
  BodyProxy* body;
};

// The standing solid colliders packed for rays: a flat tree of boxes, the
// second child's index in each inner node (the first follows it), items
// side by side in the leaves. A collider placed or moved since it was built
// is "loose" and met one by one; one removed leaves an empty item. It is
// built again when these add up.
struct RayTree {
  struct Node {
    float box[6];        // low corner, high corner
    std::int32_t index;  // inner: the second child; leaf: the first item
    std::int32_t count;  // leaf: its items; inner: -1 - the split axis
  };
  struct Item {
    float box[6];
    ColliderProxy* proxy;  // none once removed
  };
  std::vector<Node> nodes;
  std::vector<Item> items;
  int gone = 0;  // items emptied since it was built
};

// A body's or mover's broadphase box and the colliders it holds, for rays.
struct RayMover {
  float box[6];
  float grown[6];
  ColliderProxy* const* first;
  size_t count;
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
  // Each side's rigid body, from its proxy; an exit (whose proxies may be
  // gone) asks the colliders instead.
  bool bodiesKnown = false;
  Ref<Rigidbody> bodyA;
  Ref<Rigidbody> bodyB;
  // No component on either side declares the callback: while the world's
  // components stay as they were (`heardVersion`), delivering calls nothing.
  bool quiet = false;
  std::uint64_t heardVersion = 0;
};

// The collider behind a Bullet object (a child of a body's shape by index).
ColliderProxy* Resolve(const btCollisionObject* obj, int childIndex);

inline std::uint64_t KeyOf(const ColliderProxy& x, const ColliderProxy& y) {
  std::uint64_t lo = std::min(x.serial, y.serial);
  std::uint64_t hi = std::max(x.serial, y.serial);
  return (lo << 32) | hi;
}

// Calls `visit` for every registered collider whose broadphase box meets
// [min, max], body members one by one; `skip` is left out.
template <class Visit>
void ForEachInBox(btBroadphaseInterface& broadphase, const btVector3& min, const btVector3& max,
                  const btCollisionObject* skip, Visit visit);

}  // namespace physics_impl

struct PhysicsWorld::Impl {
  using ColliderProxy = physics_impl::ColliderProxy;
  using BodyProxy = physics_impl::BodyProxy;
  using Pose = physics_impl::Pose;

  explicit Impl(World& w);
  ~Impl();

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  physics_impl::Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_impl::DynamicsWorld dynamics;

  std::unordered_map<const Collider*, std::unique_ptr<ColliderProxy>> colliders;
  std::vector<ColliderProxy*> colliderList;  // registration order, for determinism
  std::unordered_map<const Rigidbody*, std::unique_ptr<BodyProxy>> bodies;
  std::vector<BodyProxy*> bodyList;
  std::vector<const Collider*> fresh;  // registered since the last sync
  // Colliders that moved or changed since they were last synced, and the
  // batch being synced (in registration order).
  std::vector<ColliderProxy*> dirty;
  std::vector<ColliderProxy*> syncing;
  std::uint32_t nextSerial = 1;
  int addedSinceOptimize = 0;
  glm::vec3 gravity{0};

  std::vector<physics_impl::HeldPair> triggerPairs;  // sorted by key
  std::vector<physics_impl::HeldPair> contactPairs;  // sorted by key
  // Which colliders move and which triggers stand: kept until a collider
  // is placed, removed or changes kind (`layout` counts those).
  std::uint64_t layout = 0;
  std::uint64_t layoutSeen = ~std::uint64_t{0};
  std::vector<ColliderProxy*> staticTriggers;
  std::vector<ColliderProxy*> movingColliders;
  std::vector<ColliderProxy*> movedStanding;  // standing colliders code moved since the last step
  std::vector<physics_impl::PairKey> foundTriggers;  // scratch
  std::vector<physics_impl::TriggerBox> triggerBoxes;  // scratch
  std::vector<physics_impl::BodyBox> bodyBoxes;  // scratch
  // Exact trigger tests of the last step and of this one, sorted by key.
  std::vector<physics_impl::TestedPair> lastTests;
  std::vector<physics_impl::TestedPair> tests;
  std::vector<physics_impl::HeldPair> nextPairs;     // scratch
  std::vector<physics_impl::Contact> foundContacts;  // scratch
  std::vector<physics_impl::PhysicsEvent> events;    // scratch
  std::vector<const btDbvtNode*> rayStack;           // scratch
  physics_impl::RayTree rayTree;
  std::vector<ColliderProxy*> rayLoose;  // standing colliders placed or moved since it was built
  // Counts what can move a shape or a broadphase box (syncs, steps, moves).
  std::uint64_t epoch = 0;
  std::vector<physics_impl::RayMover> rayMovers;
  float rayMoversBox[6] = {};  // around all of them
  std::uint64_t rayMoversEpoch = ~std::uint64_t{0};
  std::uint64_t rayMoversLayout = ~std::uint64_t{0};

  // ---- proxies (PhysicsProxies.cpp) ----
  ColliderProxy* Find(const Collider& c) const {
    auto it = colliders.find(&c);
    return it == colliders.end() ? nullptr : it->second.get();
  }
  BodyProxy* Find(const Rigidbody& rb) const {
    auto it = bodies.find(&rb);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  // The nearest registered body on the collider's object or a parent.
  BodyProxy* BodyFor(const Collider& c) const;
  static Pose PoseOf(const ColliderGeometry& g) { return {g.center, g.rotation}; }
  static Pose PoseOf(const Transform& t);
  static btTransform ToBullet(const BodyProxy& b, const Pose& objectPose);
  static Pose FromBullet(const BodyProxy& b, const btTransform& w);

  void AddOwnObject(ColliderProxy& p);
  void RemoveOwnObject(ColliderProxy& p);
  // Gives the collider its place: in a body's shape, or an object of its own.
  void Attach(ColliderProxy& p);
  void Detach(ColliderProxy& p);
  void Reattach(ColliderProxy& p);
  // Makes the body's Bullet shape and mass from its members again.
  void RebuildBody(BodyProxy& b);
  void RegisterCollider(Collider& c);
  void UnregisterCollider(const Collider& c);
  void RegisterBody(Rigidbody& rb);
  void UnregisterBody(const Rigidbody& rb);

  // ---- following the transforms (PhysicsSync.cpp) ----
  // Takes the collider's geometry now and remembers what it was made from.
  static void Capture(ColliderProxy& p);
  // Code usually sets a new collider's size right after adding it; queries
  // look at new colliders again before they run.
  void SyncFresh();
  void SyncBody(BodyProxy& b, bool step);
  void SyncCollider(ColliderProxy& p);
  void Sync(bool step);
  // After a step: simulated bodies move their transforms.
  void WriteBack();

  // ---- queries (PhysicsQueries.cpp) ----
  void BuildRayTree();
  // What moves, for the rays of this epoch.
  void TakeRayMovers();
  // Which colliders move and which triggers stand, after a placement.
  void RefreshLayout();

  // ---- the step and its callbacks (PhysicsContacts.cpp) ----
  void FindContacts();
  void FindTriggers();
  void Dispatch();
  void Step(float dt, const glm::vec3& g);

  // ---- the character mover (CharacterMover.cpp) ----
  int MoveController(CharacterController& cc, const glm::vec3& displacement);
};

// ------------------------------------------------------------------ inline

namespace physics_impl {

template <class Visit>
struct BoxVisitor final : btBroadphaseAabbCallback {
  const btCollisionObject* skip = nullptr;
  Visit* visit = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == skip) return true;
    if (obj->getUserIndex() == kTagCollider) {
      (*visit)(*static_cast<ColliderProxy*>(obj->getUserPointer()));
    } else if (obj->getUserIndex() == kTagBody) {
      for (ColliderProxy* m : static_cast<const BodyProxy*>(obj->getUserPointer())->members) {
        (*visit)(*m);
      }
    }
    return true;
  }
};

template <class Visit>
void ForEachInBox(btBroadphaseInterface& broadphase, const btVector3& min, const btVector3& max,
                  const btCollisionObject* skip, Visit visit) {
  BoxVisitor<Visit> visitor;
  visitor.skip = skip;
  visitor.visit = &visit;
  broadphase.aabbTest(min, max, visitor);
}

}  // namespace physics_impl

}  // namespace engine
