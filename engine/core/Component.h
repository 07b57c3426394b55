#pragma once
// A component attaches behaviour to a game object. The world calls its
// callbacks in this order each frame: physics steps (FixedUpdate, then the
// trigger and collision callbacks) -> Update -> sequences waiting for a frame
// or for seconds -> LateUpdate -> drawing -> sequences waiting for the end of
// the frame. Awake runs once when the object is first active, OnEnable each
// time the component becomes active and enabled, Start once before its first
// per-frame call.
//
// Derive game components from Behaviour<T>, which makes them copyable as part
// of a template. Never call Component::Update, LateUpdate or FixedUpdate from
// an override: the base versions mark the component as not needing them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// The one argument a scene-bound call can carry.
using Arg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

class Component;
using MethodFn = void (*)(Component& self, const Arg& arg);
struct NamedMethod {
  std::string_view name;
  MethodFn fn;
};

std::string DemangledName(const std::type_info& type);

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  // A copy of this component for a copied hierarchy, owned by nobody yet.
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual std::string TypeName() const { return DemangledName(typeid(*this)); }

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return *ownerTransform_; }
  World& world() const { return *ownerWorld_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an active object, and its OnEnable has run.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // Callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { skipUpdate_ = true; }
  virtual void LateUpdate() { skipLateUpdate_ = true; }
  virtual void FixedUpdate() { skipFixedUpdate_ = true; }
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // The trigger and collision callbacks, as bits: physics calls a component
  // only for those its class declares (all, for a class not looked at).
  enum PhysicsCallback : std::uint8_t {
    kOnTriggerEnter = 1,
    kOnTriggerStay = 2,
    kOnTriggerExit = 4,
    kOnCollisionEnter = 8,
    kOnCollisionExit = 16,
    kAllPhysicsCallbacks = 31,
  };
  bool declaresPhysicsCallback(PhysicsCallback which) const {
    return (physicsCallbacks_ & which) != 0;
  }

  // Timed sequences. They stop when the object is deactivated or destroyed;
  // disabling only this component leaves them running.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  int runningSequences() const { return sequenceCount_; }

  // Delayed calls of a named operation (see Methods); dropped if the object
  // is destroyed first.
  void Invoke(std::string_view method, float delay);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  // Operations that scenes, delayed calls and scene events can call by name.
  virtual std::span<const NamedMethod> Methods() const { return {}; }
  // Calls the named operation; logs an error and returns false when absent.
  bool Call(std::string_view method, const Arg& arg = {});

 protected:
  // A type that keeps the empty default of a per-frame callback says so up
  // front, so the frame's loops never visit it, shown or hidden.
  // `type` is the class that was looked at; the world undoes this for an
  // object of a class derived from it (which may declare the callback).
  void SkipEmptyCallbacks(const std::type_info& type, bool update, bool late, bool fixed) {
    skippedFor_ = &type;
    skipUpdate_ = skipUpdate_ || update;
    skipLateUpdate_ = skipLateUpdate_ || late;
    skipFixedUpdate_ = skipFixedUpdate_ || fixed;
  }
  // Set by each Behaviour level in turn, so the most derived one decides;
  // the world gives all back to an object of a class derived from `type`.
  void DeclarePhysicsCallbacks(const std::type_info& type, std::uint8_t callbacks) {
    physicsCallbacksFor_ = &type;
    physicsCallbacks_ = callbacks;
  }

 private:
  friend class World;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  // The owner's transform, kept here: game code asks for it all the time,
  // and going through the owner costs a second trip to memory.
  Transform* ownerTransform_ = nullptr;
  World* ownerWorld_ = nullptr;  // the owner's, kept for the same reason
  int liveIndex_ = -1;  // slot in the world's component list
  std::uint64_t serial_ = 0;  // creation order, kept by the frame's call lists
  int sequenceCount_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran, OnDisable not yet
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool skipUpdate_ = false;
  bool skipLateUpdate_ = false;
  bool skipFixedUpdate_ = false;
  bool listed_[3] = {};  // in the world's fixed, update and late call lists
  const std::type_info* skippedFor_ = nullptr;
  std::uint8_t physicsCallbacks_ = kAllPhysicsCallbacks;
  const std::type_info* physicsCallbacksFor_ = nullptr;  // kept by copies
};

// Base for concrete components: gives them Clone by copy construction.
// A callback still names Component's own when no class below it declares one.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  Behaviour() {
    this->SkipEmptyCallbacks(
        typeid(Derived), std::is_same_v<decltype(&Derived::Update), void (Component::*)()>,
        std::is_same_v<decltype(&Derived::LateUpdate), void (Component::*)()>,
        std::is_same_v<decltype(&Derived::FixedUpdate), void (Component::*)()>);
    auto declares = [](bool kept, std::uint8_t bit) { return kept ? 0 : bit; };
    using OnTrigger = void (Component::*)(Collider&);
    using OnCollision = void (Component::*)(const Collision&);
    this->DeclarePhysicsCallbacks(
        typeid(Derived),
        declares(std::is_same_v<decltype(&Derived::OnTriggerEnter), OnTrigger>,
                 Component::kOnTriggerEnter) |
            declares(std::is_same_v<decltype(&Derived::OnTriggerStay), OnTrigger>,
                     Component::kOnTriggerStay) |
            declares(std::is_same_v<decltype(&Derived::OnTriggerExit), OnTrigger>,
                     Component::kOnTriggerExit) |
            declares(std::is_same_v<decltype(&Derived::OnCollisionEnter), OnCollision>,
                     Component::kOnCollisionEnter) |
            declares(std::is_same_v<decltype(&Derived::OnCollisionExit), OnCollision>,
                     Component::kOnCollisionExit));
  }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
