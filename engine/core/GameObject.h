#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and a
// list of components. Owned by its world; refer to it through Ref.

#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// dynamic_cast, but for a final class one comparison of types: components
// are looked up by type every frame. Two records of one type are equal by
// name, so telling another type apart compares strings; the last few
// records found not to be T are kept and told apart by address.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
    const std::type_info& type = typeid(*c);
    if (&type == &typeid(T)) return static_cast<T*>(c);
    thread_local const std::type_info* others[8] = {};
    thread_local unsigned nextOther = 0;
    for (const std::type_info* other : others) {
      if (other == &type) return nullptr;
    }
    if (type == typeid(T)) return static_cast<T*>(c);
    others[nextOther++ % std::size(others)] = &type;
    return nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

class GameObject final : public Object {
 public:
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // Active only when it and all its parents are.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // A template (a resource to copy) never runs callbacks and is never found.
  bool isTemplate() const { return isTemplate_; }

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Adds an already built component (a copy, say).
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = ComponentAs<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Itself first, then its children depth first; inactive ones only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Itself first, then each parent.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World& world, std::string name, bool isTemplate);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    }
    for (Transform* child : transform_->children()) {
      child->gameObject().CollectInChildren(out, includeInactive);
    }
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool isTemplate_ = false;
  bool persistent_ = false;  // survives scene loads
  bool destroyQueued_ = false;
  bool dying_ = false;
  bool awaitingActivation_ = false;  // built while the world defers callbacks
  int liveIndex_ = -1;               // slot in the world's creation-order list
  int ownedIndex_ = -1;              // slot in the world's ownership list
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
