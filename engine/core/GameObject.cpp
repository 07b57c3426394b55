/*
 * Builds a scene object around its transform and attaches further components, telling the world
 * when something must wake or sleep. Attach links a component to its owner before registering or
 * activating it, since its callbacks reach the object and the world through those links.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), isTemplate_(isTemplate) {
  // The transform bypasses Attach, which refuses one, so its links and flags are set by hand.
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  transform->ownerTransform_ = transform.get();
  transform->ownerWorld_ = world_;
  transform->awoken_ = true;
  transform->skipUpdate_ = transform->skipLateUpdate_ = transform->skipFixedUpdate_ = true;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    LogError("Layer " + std::to_string(layer) + " of \"" + name_ + "\" is outside 0 to 31.");
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_->RefreshActive(*this, !isTemplate_);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (dynamic_cast<Transform*>(component.get())) {
    LogError(Quoted(name_) + " already has a transform.");
    return nullptr;
  }
  Component* raw = component.get();
  raw->owner_ = this;
  raw->ownerTransform_ = transform_;
  raw->ownerWorld_ = world_;
  components_.push_back(std::move(component));
  // Templates stop here, so their components are neither registered nor woken.
  if (isTemplate_) return raw;
  world_->RegisterComponent(*raw);
  if (world_->building()) {
    // The flag queues the object once per build, however many components are added.
    if (!awaitingActivation_) {
      awaitingActivation_ = true;
      world_->awaitingActivation_.emplace_back(this);
    }
  } else if (activeInHierarchy_ && !awaitingActivation_) {
    world_->ActivateComponent(*raw);
  }
  return raw;
}

}  // namespace engine
