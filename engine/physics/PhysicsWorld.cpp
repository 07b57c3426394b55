/*
 * Forwards each public physics call to the private Impl, which owns the Bullet objects, so code
 * including only the public header needs no Bullet headers.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Defaulted here, where Impl is a complete type; unique_ptr could not delete it from the header.
PhysicsWorld::~PhysicsWorld() = default;

// False means no step follows: placed bodies refresh their broadphase boxes at once, while move
// targets and a dynamic body's forces stay pending.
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
