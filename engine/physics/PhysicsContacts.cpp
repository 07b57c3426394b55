#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

using namespace physics_impl;

namespace {

Collision Seen(const ColliderProxy& other) {
  Collision c;
  c.collider = other.collider;
  c.rigidbody = other.body ? other.body->rigidbody : nullptr;
  return c;
}

glm::vec3 VelocityOf(const ColliderProxy& p) {
  return p.body && !p.body->kinematic ? p.body->stepVelocity : glm::vec3(0);
}

// Compares what touches now with the last step and queues the callbacks.
template <class Found, class Make>
void Diff(std::vector<PhysicsEvent>& events, std::vector<HeldPair>& held,
          std::vector<HeldPair>& next, const std::vector<Found>& found, EventKind enter,
          EventKind stay, EventKind exit, bool withStay, Make make) {
  // Most steps find just the pairs they held: those go on as they were.
  if (std::equal(found.begin(), found.end(), held.begin(), held.end(),
                 [](const Found& f, const HeldPair& h) { return f.key == h.key; })) {
    if (withStay) {
      for (const Found& f : found) make(events, stay, f);
    }
    return;
  }
  next.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < held.size() || j < found.size()) {
    if (j == found.size() || (i < held.size() && held[i].key < found[j].key)) {
      const HeldPair& h = held[i++];
      if (h.a && h.b) {
        PhysicsEvent& e = events.emplace_back();
        e.kind = exit;
        e.a = h.a;
        e.b = h.b;
      }
      continue;
    }
    const Found& f = found[j++];
    const bool wasThere = i < held.size() && held[i].key == f.key;
    if (!wasThere || withStay) make(events, wasThere ? stay : enter, f);
    if (wasThere) {
      next.push_back(std::move(held[i++]));  // the same two colliders
    } else {
      next.push_back({f.key, Ref<Collider>(f.a->collider), Ref<Collider>(f.b->collider)});
    }
  }
  held.swap(next);
}

// Whether two boxes meet, as Bullet's TestAabbAgainstAabb2 answers (a NaN
// side meets everything), but done at the first axis they are apart on:
// most boxes a step tests lie far apart.
inline bool BoxesMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB,
                      const btVector3& maxB) {
  if (minA.x() > maxB.x() || maxA.x() < minB.x()) return false;
  if (minA.z() > maxB.z() || maxA.z() < minB.z()) return false;
  return !(minA.y() > maxB.y() || maxA.y() < minB.y());
}

Component::PhysicsCallback CallbackOf(EventKind kind) {
  switch (kind) {
    case EventKind::TriggerEnter: return Component::kOnTriggerEnter;
    case EventKind::TriggerStay: return Component::kOnTriggerStay;
    case EventKind::TriggerExit: return Component::kOnTriggerExit;
    case EventKind::CollisionEnter: return Component::kOnCollisionEnter;
    case EventKind::CollisionExit: return Component::kOnCollisionExit;
  }
  return Component::kAllPhysicsCallbacks;
}

void DeliverTo(GameObject& target, EventKind kind, Collider& other, const Collision& c) {
  // Most components keep the empty default: they are not called at all.
  const Component::PhysicsCallback which = CallbackOf(kind);
  // By index: a callback may add components.
  for (size_t i = 0; i < target.components().size(); ++i) {
    Component* comp = target.components()[i].get();
    if (!comp->declaresPhysicsCallback(which) || !comp->isActiveAndEnabled()) continue;
    switch (kind) {
      case EventKind::TriggerEnter: comp->OnTriggerEnter(other); break;
      case EventKind::TriggerStay: comp->OnTriggerStay(other); break;
      case EventKind::TriggerExit: comp->OnTriggerExit(other); break;
      case EventKind::CollisionEnter: comp->OnCollisionEnter(c); break;
      case EventKind::CollisionExit: comp->OnCollisionExit(c); break;
    }
  }
}

// The body a collider moves with, as attachedRigidbody() finds it: the
// proxy knows it already (character movers ask, as they have none).
Ref<Rigidbody> BodyOf(const ColliderProxy& p) {
  if (p.mover) return Ref<Rigidbody>(p.collider->attachedRigidbody());
  return Ref<Rigidbody>(p.body ? p.body->rigidbody : nullptr);
}

// Which physics callbacks the object's components declare, as bits.
std::uint8_t Declared(const GameObject& g) {
  std::uint8_t bits = 0;
  for (const auto& c : g.components()) {
    for (std::uint8_t bit = 1; bit <= Component::kOnCollisionExit; bit <<= 1) {
      if (c->declaresPhysicsCallback(static_cast<Component::PhysicsCallback>(bit))) bits |= bit;
    }
  }
  return bits;
}

bool SameParents(const ColliderProxy& p) {
  const Transform* t = p.collider->transform().parent();
  for (const Transform* kept : p.heardParents) {
    if (t != kept) return false;
    t = t->parent();
  }
  return t == nullptr;
}

// The callbacks an event of the collider may reach (Deliver goes to its
// object and to its body's), taken again.
[[gnu::noinline]] std::uint8_t TakeHeard(ColliderProxy& p, std::uint64_t version) {
  GameObject& own = p.collider->gameObject();
  p.heard = Declared(own);
  if (p.mover) {
    // Its body, found each time, is on one of these.
    p.heardParents.clear();
    for (const Transform* t = own.transform().parent(); t; t = t->parent()) {
      p.heardParents.push_back(t);
      p.heard |= Declared(t->gameObject());
    }
  } else if (p.body && &p.body->rigidbody->gameObject() != &own) {
    p.heard |= Declared(p.body->rigidbody->gameObject());
  }
  p.heardVersion = version;
  return p.heard;
}

// Kept in the proxy till a component comes or goes; for a mover, also till
// its parents change.
inline std::uint8_t Heard(ColliderProxy& p, std::uint64_t version) {
  if (p.heardVersion == version && (!p.mover || SameParents(p))) return p.heard;
  return TakeHeard(p, version);
}

void Fill(PhysicsEvent& e, EventKind kind, const PairKey& k) {
  e.kind = kind;
  e.a = Ref<Collider>(k.a->collider);
  e.b = Ref<Collider>(k.b->collider);
  e.bodiesKnown = true;
  e.bodyA = BodyOf(*k.a);
  e.bodyB = BodyOf(*k.b);
}

// To the collider's object, and to its body's object when that is another.
void Deliver(EventKind kind, Collider& self, Rigidbody* rb, Collider& other, const Collision& c) {
  GameObject& own = self.gameObject();
  if (!rb || &rb->gameObject() == &own) {
    DeliverTo(own, kind, other, c);
    return;
  }
  // The callbacks on the collider's object may destroy the body's.
  Ref<GameObject> bodyObject(&rb->gameObject());
  DeliverTo(own, kind, other, c);
  if (bodyObject) DeliverTo(*bodyObject, kind, other, c);
}

}  // namespace

void PhysicsWorld::Impl::FindContacts() {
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

void PhysicsWorld::Impl::RefreshLayout() {
  if (layoutSeen == layout) return;
  staticTriggers.clear();
  movingColliders.clear();
  for (ColliderProxy* p : colliderList) {
    if (!p->object || !p->object->getBroadphaseHandle()) continue;
    if (p->movesAsBody()) {
      movingColliders.push_back(p);
    } else if (p->trigger) {
      staticTriggers.push_back(p);
    }
  }
  layoutSeen = layout;
}

void PhysicsWorld::Impl::FindTriggers() {
  foundTriggers.clear();
  lastTests.swap(tests);
  tests.clear();
  auto consider = [&](ColliderProxy& trigger, ColliderProxy& p) {
    if (&p == &trigger) return;
    if (trigger.body && trigger.body == p.body) return;
    if (&p.collider->gameObject() == &trigger.collider->gameObject()) return;
    if (!trigger.movesAsBody() && !p.movesAsBody()) return;
    PairKey k;
    k.key = KeyOf(trigger, p);
    k.a = trigger.serial < p.serial ? &trigger : &p;
    k.b = k.a == &trigger ? &p : &trigger;
    // Most pairs stand still from one step to the next: the last answer holds.
    TestedPair t{k.key, k.a->shapeVersion, k.b->shapeVersion, false};
    auto last =
        std::lower_bound(lastTests.begin(), lastTests.end(), k.key,
                         [](const TestedPair& x, std::uint64_t key) { return x.key < key; });
    if (last != lastTests.end() && last->key == k.key && last->versionA == t.versionA &&
        last->versionB == t.versionB) {
      t.overlap = last->overlap;
    } else {
      t.overlap = ShapesOverlap(trigger.geometry, p.geometry, kTouchDistance);
    }
    tests.push_back(t);
    if (t.overlap) foundTriggers.push_back(k);
  };
  // A pair needs a side that moves, and few things move. A moving trigger
  // asks the broadphase for everything its box meets; a moving solid looks
  // through the standing triggers, which are few, box against box. The
  // exact shapes decide.
  RefreshLayout();
  // The standing triggers' boxes side by side: every moving thing meets all of them.
  triggerBoxes.clear();
  for (ColliderProxy* q : staticTriggers) {
    const btBroadphaseProxy& t = *q->object->getBroadphaseHandle();
    triggerBoxes.push_back({t.m_aabbMin, t.m_aabbMax});
  }
  const size_t standing = staticTriggers.size();
  // The bodies' boxes too: every moving trigger and every standing one
  // looks through all of them.
  bodyBoxes.clear();
  for (BodyProxy* b : bodyList) {
    if (!b->inWorld || b->members.empty()) continue;
    const btBroadphaseProxy* h = b->body->getBroadphaseHandle();
    if (h) bodyBoxes.push_back({h->m_aabbMin, h->m_aabbMax, b});
  }
  // A moving trigger that stands where it stood meets the same standing
  // colliders as before, but for those code moved since: the broadphase is
  // asked again only when it moves or colliders come or go. What moves is
  // met box against box. (A box takes in Bullet's contact margin, far more
  // than the touching distance, so a box test misses no touching pair.)
  auto around = [&](ColliderProxy& trigger, const btVector3& min, const btVector3& max) {
    if (trigger.nearLayout != layout || !(trigger.nearMin == min) || !(trigger.nearMax == max)) {
      trigger.near.clear();
      ForEachInBox(broadphase, min, max, trigger.object.get(), [&](ColliderProxy& q) {
        if (!q.movesAsBody()) trigger.near.push_back(&q);
        consider(trigger, q);
      });
      trigger.nearLayout = layout;
      trigger.nearMin = min;
      trigger.nearMax = max;
      return;
    }
    auto meets = [&](const btBroadphaseProxy& h) {
      return BoxesMeet(min, max, h.m_aabbMin, h.m_aabbMax);
    };
    for (ColliderProxy* q : trigger.near) {
      if (!q->standingMoved) consider(trigger, *q);
    }
    for (ColliderProxy* q : movedStanding) {
      std::erase(trigger.near, q);
      if (!meets(*q->object->getBroadphaseHandle())) continue;
      trigger.near.push_back(q);
      consider(trigger, *q);
    }
    for (ColliderProxy* q : movingColliders) {
      if (q != &trigger && meets(*q->object->getBroadphaseHandle())) consider(trigger, *q);
    }
    for (const BodyBox& b : bodyBoxes) {
      if (!BoxesMeet(min, max, b.min, b.max)) continue;
      for (ColliderProxy* m : b.body->members) consider(trigger, *m);
    }
  };
  for (ColliderProxy* p : movingColliders) {
    const btBroadphaseProxy* handle = p->object->getBroadphaseHandle();
    if (p->trigger) {
      around(*p, handle->m_aabbMin, handle->m_aabbMax);
      continue;
    }
    for (size_t i = 0; i < standing; ++i) {
      const TriggerBox& t = triggerBoxes[i];
      if (BoxesMeet(handle->m_aabbMin, handle->m_aabbMax, t.min, t.max)) {
        consider(*staticTriggers[i], *p);
      }
    }
  }
  for (const BodyBox& b : bodyBoxes) {
    for (size_t i = 0; i < standing; ++i) {
      const TriggerBox& t = triggerBoxes[i];
      if (!BoxesMeet(b.min, b.max, t.min, t.max)) continue;
      for (ColliderProxy* m : b.body->members) consider(*staticTriggers[i], *m);
    }
  }
  for (ColliderProxy* q : movedStanding) q->standingMoved = false;
  movedStanding.clear();
  std::sort(tests.begin(), tests.end(),
            [](const TestedPair& x, const TestedPair& y) { return x.key < y.key; });
  std::sort(foundTriggers.begin(), foundTriggers.end(),
            [](const PairKey& x, const PairKey& y) { return x.key < y.key; });
  foundTriggers.erase(
      std::unique(foundTriggers.begin(), foundTriggers.end(),
                  [](const PairKey& x, const PairKey& y) { return x.key == y.key; }),
      foundTriggers.end());
}

void PhysicsWorld::Impl::Dispatch() {
  for (PhysicsEvent& e : events) {
    if (e.quiet && e.heardVersion == world.componentsVersion()) continue;
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
    if (e.forA.collider == nullptr) e.forA.collider = b;
    if (e.forB.collider == nullptr) e.forB.collider = a;
    auto bodyOf = [&e](Collider& c, const Ref<Rigidbody>& known) {
      return e.bodiesKnown ? known.get() : c.attachedRigidbody();
    };
    if (!e.forA.rigidbody) e.forA.rigidbody = bodyOf(*b, e.bodyB);
    if (!e.forB.rigidbody) e.forB.rigidbody = bodyOf(*a, e.bodyA);
    Deliver(e.kind, *a, bodyOf(*a, e.bodyA), *b, e.forA);
    if (!e.a || !e.b) continue;
    Deliver(e.kind, *b, bodyOf(*b, e.bodyB), *a, e.forB);
  }
  events.clear();
}

void PhysicsWorld::Impl::Step(float dt, const glm::vec3& g) {
  gravity = g;
  Sync(true);
  for (BodyProxy* b : bodyList) b->stepVelocity = Glm(b->body->getLinearVelocity());
  dynamics.stepSimulation(dt, 0);
  ++epoch;
  WriteBack();
  FindTriggers();
  FindContacts();
  // Most trigger pairs are stays between objects that listen for none. Until
  // a callback runs nothing can start listening, so those before the first
  // event that may call one are not even built; later ones are built quiet
  // and passed by unless a callback added or released a component meanwhile.
  const std::uint64_t version = world.componentsVersion();
  Diff(events, triggerPairs, nextPairs, foundTriggers, EventKind::TriggerEnter,
       EventKind::TriggerStay, EventKind::TriggerExit, true,
       [version](std::vector<PhysicsEvent>& events, EventKind kind, const PairKey& k) {
         const bool quiet = ((Heard(*k.a, version) | Heard(*k.b, version)) & CallbackOf(kind)) == 0;
         if (quiet && events.empty()) return;
         // Built in place: an event is large.
         PhysicsEvent& e = events.emplace_back();
         Fill(e, kind, k);
         e.quiet = quiet;
         e.heardVersion = version;
       });
  Diff(events, contactPairs, nextPairs, foundContacts, EventKind::CollisionEnter,
       EventKind::CollisionEnter, EventKind::CollisionExit, false,
       [](std::vector<PhysicsEvent>& events, EventKind kind, const Contact& k) {
         PhysicsEvent& e = events.emplace_back();
         Fill(e, kind, k);
         Collision& forA = e.forA;
         Collision& forB = e.forB;
         forA = Seen(*k.b);
         forB = Seen(*k.a);
         forA.point = forB.point = k.point;
         forA.normal = k.normal;
         forB.normal = -k.normal;
         forA.impulse = k.normal * k.impulse;
         forB.impulse = -k.normal * k.impulse;
         forA.relativeVelocity = VelocityOf(*k.b) - VelocityOf(*k.a);
         forB.relativeVelocity = -forA.relativeVelocity;
       });
  Dispatch();
}

}  // namespace engine
