#pragma once
// The physics of a world, on Bullet: colliders, rigid bodies, character
// movers, queries, and the trigger and collision callbacks. Add it with
// world.GetOrAddSystem<PhysicsWorld>(); components register themselves.
//
// Each physics step: bring Bullet up to date with the transforms, simulate,
// write simulated poses back, then deliver collision and trigger callbacks.
// Transforms are also picked up at the start of every frame; code that
// moves colliders and queries at once calls SyncTransforms() between.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class World;
class Transform;
class Rigidbody;
class CharacterController;

// Rays never reach further than this.
inline constexpr float kMaxRayDistance = 10000.0f;

struct RaycastHit {
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
  Ref<Collider> collider;  // none when nothing was hit

  explicit operator bool() const { return static_cast<bool>(collider); }
};

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A scene setting; read at every step.
  glm::vec3 gravity{0, -9.81f, 0};

  // The nearest solid collider on the ray within `maxDistance` whose layer is
  // in `layerMask`. Triggers are never hit, nor a collider the ray starts in,
  // nor one on `ignore` or under it (a ray cast from inside a car looks past
  // the car's own body and parts in one cast).
  RaycastHit Raycast(const glm::vec3& origin, const glm::vec3& direction,
                     float maxDistance = kMaxRayDistance, LayerMask layerMask = kAllLayers,
                     const Transform* ignore = nullptr);
  // Every collider, triggers included, touching the box. In registration order.
  std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                    LayerMask layerMask = kAllLayers);
  // Picks up every transform change now.
  void SyncTransforms();

  int colliderCount() const;
  int bodyCount() const;

  // Used by the components.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  bool IsRegistered(const Collider& collider) const;
  int Move(CharacterController& controller, const glm::vec3& displacement);

  void FixedStep(float dt) override;
  void BeginFrame(float dt) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
