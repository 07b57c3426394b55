/*
 * Turns collider settings and transforms into world-space shapes, and answers bounds and
 * nearest-point queries from them. Each query computes the geometry afresh, so it sees the current
 * transform without waiting for a physics step. Enabling a collider registers it with the physics
 * world, and disabling it takes it out again.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <glm/gtc/matrix_access.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Valid once collider is set; it starts out null.
GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

namespace {

// Nearest point to p on the segment a..b.
glm::vec3 OnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A capsule with no core length passes the same point twice; returning here avoids a division by
  // zero.
  if (len2 <= 0) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

glm::vec3 OnSphere(const glm::vec3& c, float r, const glm::vec3& p) {
  glm::vec3 d = p - c;
  float len = glm::length(d);
  // Also keeps a point at the centre, where the length is 0, out of the division below.
  if (len <= r) return p;
  return c + d * (r / len);
}

}  // namespace

Bounds Collider::bounds() const {
  ColliderGeometry g = geometry();
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      glm::mat3 m = glm::mat3_cast(g.rotation);
      glm::vec3 e{0};
      // Sums how far each rotated half axis reaches: half extents (2,1,1) turned 90 degrees about
      // z give (1,2,1).
      for (int i = 0; i < 3; ++i) e += glm::abs(glm::column(m, i)) * g.halfExtents[i];
      return {g.center, e};
    }
    case ColliderGeometry::Kind::Sphere: return {g.center, glm::vec3(g.radius)};
    case ColliderGeometry::Kind::Capsule: {
      glm::vec3 axis = g.rotation * glm::vec3(0, g.halfHeight, 0);
      return {g.center, glm::abs(axis) + glm::vec3(g.radius)};
    }
  }
  return {g.center, glm::vec3(0)};
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  ColliderGeometry g = geometry();
  switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
      glm::vec3 local = glm::inverse(g.rotation) * (point - g.center);
      glm::vec3 clamped = glm::clamp(local, -g.halfExtents, g.halfExtents);
      // Returns the caller's own point, since rotating it back could round it and Contains
      // compares exactly.
      if (clamped == local) return point;
      return g.center + g.rotation * clamped;
    }
    case ColliderGeometry::Kind::Sphere: return OnSphere(g.center, g.radius, point);
    case ColliderGeometry::Kind::Capsule: {
      glm::vec3 axis = g.rotation * glm::vec3(0, g.halfHeight, 0);
      glm::vec3 core = OnSegment(g.center - axis, g.center + axis, point);
      return OnSphere(core, g.radius, point);
    }
  }
  return point;
}

bool Collider::Contains(const glm::vec3& point) const { return ClosestPoint(point) == point; }

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object; a disabled body is passed over and the search goes on
  // upwards.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      auto* body = ComponentAs<Rigidbody>(c.get());
      if (body && body->enabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() { world().GetOrAddSystem<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  // Looks the system up without adding it, so disabling does not create a physics world.
  if (PhysicsWorld* physics = world().GetSystem<PhysicsWorld>()) physics->Unregister(*this);
}

// ---------------------------------------------------------------- shapes

namespace {

struct Placement {
  glm::vec3 center;
  glm::quat rotation;
  glm::vec3 scale;
};

Placement Place(const Collider& c) {
  const Transform& t = c.transform();
  // Dropping the sign of the scale keeps mirrored objects from getting negative sizes.
  return {t.TransformPoint(c.center()), t.rotation(), glm::abs(t.lossyScale())};
}

}  // namespace

ColliderGeometry BoxCollider::geometry() const {
  Placement p = Place(*this);
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.center = p.center;
  g.rotation = p.rotation;
  g.halfExtents = glm::abs(size_) * p.scale * 0.5f;
  return g;
}

ColliderGeometry SphereCollider::geometry() const {
  Placement p = Place(*this);
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.center = p.center;
  g.rotation = p.rotation;
  // A sphere stays round under uneven scale by taking the largest axis: scale (1,3,2) triples the
  // radius.
  g.radius = std::abs(radius_) * std::max({p.scale.x, p.scale.y, p.scale.z});
  return g;
}

namespace {

ColliderGeometry Capsule(const Placement& p, float radius, float height) {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.center = p.center;
  g.rotation = p.rotation;
  g.radius = std::abs(radius) * std::max(p.scale.x, p.scale.z);
  // Height 2, radius 0.5 and scale (1,2,1) give 2 - 0.5 = 1.5. The floor of 0 turns a capsule
  // shorter than its caps into a sphere.
  g.halfHeight = std::max(0.0f, std::abs(height) * p.scale.y * 0.5f - g.radius);
  return g;
}

}  // namespace

ColliderGeometry CapsuleCollider::geometry() const {
  return Capsule(Place(*this), radius_, height_);
}

}  // namespace engine
