#pragma once
// Colliders: the shapes that physics, queries and triggers see. A collider
// takes part while it is enabled on an active object; it follows its
// object's transform (moves, re-parenting and scale) at every physics step
// and at the start of every frame. Its Bullet object lives in PhysicsWorld,
// so copying a collider copies only its settings.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Collider;
class Rigidbody;

// A solid contact, given to OnCollisionEnter and OnCollisionExit of the
// components on both objects. Seen from the receiver: `collider` is the other
// one, `normal` points from the other towards the receiver, `impulse` is the
// impulse along that normal that resolved the contact in this step, and
// `relativeVelocity` is the other's velocity minus the receiver's.
struct Collision {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other's body, if it has one
  glm::vec3 point{0};
  glm::vec3 normal{0};
  glm::vec3 relativeVelocity{0};
  glm::vec3 impulse{0};

  GameObject& gameObject() const;
  Transform& transform() const;
};

// A collider's shape placed in the world (centre, rotation and scale applied).
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 center{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 halfExtents{0};  // box
  float radius = 0;          // sphere and capsule
  float halfHeight = 0;      // capsule: half the length of its core segment, along local y

  bool operator==(const ColliderGeometry&) const = default;
};

// Hears that a collider's settings changed: its physics proxy, which then
// looks at the collider again at the next sync instead of at every sync.
class ColliderListener {
 public:
  virtual void OnSettingsChanged() = 0;

 protected:
  ~ColliderListener() = default;
};

class Collider : public Component {
 public:
  // A trigger is a volume: nothing collides with it and rays pass through,
  // but it reports what enters, stays and leaves.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger) { Change(isTrigger_, trigger); }
  // Offset of the shape in the object's own axes (before scale).
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center) { Change(center_, center); }

  virtual ColliderGeometry geometry() const = 0;
  // The shape's own numbers before placement: a box's size, else (radius,
  // height, 0). With the transform and `center` they make the geometry.
  virtual glm::vec3 dimensions() const = 0;
  // World-aligned box around the shape.
  Bounds bounds() const;
  // The point of the shape nearest to `point`; `point` itself when inside.
  glm::vec3 ClosestPoint(const glm::vec3& point) const;
  bool Contains(const glm::vec3& point) const;
  // The nearest enabled rigid body on this object or a parent, if any.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The setters of what shapes the collider call this.
  void SettingsChanged() {
    if (listener_.to) listener_.to->OnSettingsChanged();
  }
  // Writes a setting, telling the world only when it changed.
  template <class T>
  void Change(T& setting, const T& value) {
    if (value == setting) return;
    setting = value;
    SettingsChanged();
  }

 private:
  friend class PhysicsWorld;
  // A copy of the collider has a proxy of its own, or none yet.
  struct Listener {
    ColliderListener* to = nullptr;
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
  };
  Listener listener_;
  bool isTrigger_ = false;
  glm::vec3 center_{0};
};

}  // namespace engine
