#pragma once
// The running game: every live object and template, the frame, time, the
// platform systems and the scenes. One world is current at a time; static
// helpers of the game reach it through World::Current().

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world static helpers use; the newest world unless another is made current.
  static World* Current();
  void MakeCurrent();

  // ---- objects ----
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // A template: a resource that is copied, never run. Children created under
  // a template are templates too. Named templates can be loaded by name.
  GameObject* CreateTemplate(std::string name);
  GameObject* LoadTemplate(std::string_view name) const;
  std::vector<std::string> templateNames() const;

  // Copies the whole hierarchy with every component. Handles that point inside
  // it point to the copy's parts; all others stay. The copy keeps the
  // original's name and active flag; under a parent it keeps the original's
  // local pose, without one the original's world pose.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                          const glm::quat& rotation, Transform* parent = nullptr);
  // Copies the component's object and returns the copy's matching component.
  template <class T>
  T* Instantiate(const T& component, Transform* parent = nullptr) {
    return static_cast<T*>(CopyAndFind(component, parent));
  }

  // Gone at the end of this frame, or at the end of the frame `delay` seconds
  // from now. Children go with their parent.
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  // Gone now; not while the world runs callbacks for it.
  void DestroyImmediate(GameObject* object);
  void DontDestroyOnLoad(GameObject* object);

  // ---- finding ----
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    const std::vector<void*>& found = FoundOfType<T>(includeInactive);
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    const std::vector<void*>& found = FoundOfType<T>(includeInactive);
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* t : found) out.push_back(static_cast<T*>(t));
    return out;
  }
  // The first active object of that name, in creation order.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAll(std::string_view name, bool includeInactive = false) const;
  // Every live object, in creation order (entries can be null: gaps left by
  // destroyed objects are closed a few at a time).
  const std::vector<GameObject*>& objects() const { return objects_; }
  int objectCount() const;

  // ---- the frame ----
  // Runs one frame of `dt` unscaled seconds.
  void Step(float dt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // Called between LateUpdate and the end-of-frame sequences (the front end draws here).
  Event<> onRender;

  // Scene building: while a scope lives, callbacks of new objects wait, so
  // the builder can set their fields first; then they run in creation order.
  class BuildScope {
   public:
    explicit BuildScope(World& world);
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };
  bool building() const { return buildDepth_ > 0; }
  // Moves on whenever a component is added to or released from any object,
  // so what an object's components were seen to be holds while it stands.
  std::uint64_t componentsVersion() const { return componentsVersion_; }

  // ---- systems ----
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    systemsByType_[std::type_index(typeid(T))] = system.get();
    systemsByRecord_.clear();
    for (auto& hooked : hookedSystems_) hooked.push_back(system.get());
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    // Game code asks every frame. By the type's record first: a type_index
    // hashes and compares the type's name.
    const std::type_info* record = &typeid(T);
    for (const auto& [known, system] : systemsByRecord_) {
      if (known == record) return static_cast<T*>(system);
    }
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    System* found = it == systemsByType_.end() ? nullptr : it->second;
    if (found) systemsByRecord_.emplace_back(record, found);
    return static_cast<T*>(found);
  }
  template <class T>
  T& GetOrAddSystem() {
    if (T* t = GetSystem<T>()) return *t;
    return AddSystem<T>(*this);
  }

  // ---- scenes and the app ----
  SceneManager& scenes() { return scenes_; }
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // ---- used by components and the scene manager ----
  SequenceId StartSequence(Component& owner, Sequence sequence);
  void StopSequence(Component& owner, SequenceId id);
  void StopSequencesOf(Component& owner);
  void Invoke(Component& owner, std::string_view method, float delay);
  void CancelInvoke(Component& owner, std::string_view method);  // empty: all
  bool IsInvoking(const Component& owner, std::string_view method) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  struct DelayedCall {
    Ref<Component> owner;
    std::string method;
    double dueTime;
  };
  struct DelayedDestroy {
    Ref<Object> target;
    double dueTime;
  };

  // Activation and deactivation.
  void RegisterObject(GameObject& object);
  void RegisterComponent(Component& component);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void RefreshActive(GameObject& object, bool notify);
  void MarkActive(GameObject& object, std::vector<Ref<GameObject>>& changed);
  void ActivateBuilt();
  void RunPendingStarts();

  // Copying.
  GameObject* CloneTree(const GameObject& source, Transform* parent, bool asTemplate,
                        std::unordered_map<const Object*, Object*>& map);
  // With a pose, the copy is placed there before its callbacks run.
  GameObject* CopyHierarchy(const GameObject& original, Transform* parent,
                            const glm::vec3* position = nullptr,
                            const glm::quat* rotation = nullptr);
  Component* CopyAndFind(const Component& component, Transform* parent);
  void ActivateTree(GameObject& object);

  // Destruction.
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void ReleaseTree(GameObject& object);
  void ProcessDestroys();
  void Compact(bool always = false);

  // Sequences.
  void ResumeSequences(bool endOfFrame);
  void Resume(SequenceState& state);
  void ReapSequences();
  void RunDelayedCalls();

  // Scenes.
  void UnloadSceneObjects();

  // The components a per-frame loop calls: those ready to run it (live,
  // started, and whose callback has not turned out to be the empty
  // default), in creation order. Kept as components change state, so a
  // frame touches only the few that run, never the thousands that stand
  // idle (transforms, renderers, colliders, hidden panels).
  struct CallEntry {
    std::uint64_t serial;
    Component* component;
  };
  struct CallList {
    std::vector<CallEntry> items;
    size_t cursor = 0;  // the next entry a running loop calls
    std::uint64_t calling = 0;  // serial of the one it is calling
  };
  static constexpr int kFixedCalls = 0, kUpdateCalls = 1, kLateCalls = 2;
  static constexpr bool Component::*kCallSkips[3] = {
      &Component::skipFixedUpdate_, &Component::skipUpdate_, &Component::skipLateUpdate_};
  template <class Call>
  void RunCalls(int which, Call call);
  void RefreshCalls(Component& component);
  void Unlist(Component& component, int which);

  // The components of one type (or with that base or interface), in
  // creation order. Game code looks types up every frame, and the answer
  // only changes when a component is added or released: kept till then,
  // and then brought up to date with just the newcomers and the released
  // (a spawn adds dozens of components to thousands).
  struct TypeMatch {
    std::uint64_t serial;  // the component's; it may be gone when read
    Component* component;
    void* cast;  // the component as the type looked for
  };
  struct TypeList {
    std::vector<TypeMatch> items;
    std::uint64_t version = ~std::uint64_t{0};
    std::uint64_t serialsSeen = 0;   // every component before this serial was looked at
    std::uint64_t releaseEpoch = 0;  // of the release log read
    size_t releasesSeen = 0;         // entries of that log already taken out
    // By the component's own class: where the type sits in it, or kNotOne.
    // The same class always gives the same answer, and a dynamic_cast costs
    // far more than this lookup.
    static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    // What the finders answer, with and without inactive ones: kept until
    // a component comes or goes or an object is switched on or off.
    struct Found {
      std::vector<void*> items;
      std::uint64_t version = ~std::uint64_t{0};
      std::uint64_t activity = ~std::uint64_t{0};
    };
    Found found[2];
  };
  template <class T>
  const std::vector<void*>& FoundOfType(bool includeInactive) const {
    TypeList& list = ComponentsOfType<T>();
    TypeList::Found& found = list.found[includeInactive ? 1 : 0];
    if (found.version != componentsVersion_ || found.activity != activityVersion_) {
      found.items.clear();
      for (const TypeMatch& m : list.items) {
        if (m.component->destroyed_) continue;
        if (!includeInactive && !m.component->owner_->activeInHierarchy_) continue;
        found.items.push_back(m.cast);
      }
      found.version = componentsVersion_;
      found.activity = activityVersion_;
    }
    return found.items;
  }
  template <class T>
  TypeList& ComponentsOfType() const {
    TypeList& list = typeLists_[&typeid(T)];
    if (list.version == componentsVersion_) return list;
    size_t from = 0;  // the first entry of components_ to look at
    if (list.version != ~std::uint64_t{0} && list.releaseEpoch == releaseEpoch_) {
      DropReleased(list);
      from = components_.size();
      while (from > 0 && (!components_[from - 1] || components_[from - 1]->serial_ >= list.serialsSeen)) {
        --from;
      }
    } else {
      list.items.clear();
    }
    for (size_t i = from; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (!c) continue;
      auto [it, fresh] = list.offsets.try_emplace(&typeid(*c), TypeList::kNotOne);
      if (fresh) {
        if (T* t = dynamic_cast<T*>(c)) {
          it->second = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
        }
      }
      if (it->second != TypeList::kNotOne) {
        list.items.push_back({c->serial_, c, reinterpret_cast<char*>(c) + it->second});
      }
    }
    list.version = componentsVersion_;
    list.serialsSeen = nextSerial_;
    list.releaseEpoch = releaseEpoch_;
    list.releasesSeen = released_.size();
    return list;
  }
  // Takes the components released since the list last looked out of it.
  void DropReleased(TypeList& list) const;
  void CallListsChanged();
  void ForgetCalls(Component& component);

  // By index: a callback may add a system (GetOrAddSystem) while we go.
  template <class F>
  void ForEachSystem(F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }
  // One of the frame's hooks, on the systems that have not shown it empty.
  template <class F>
  void RunHook(System::Hook hook, F&& f) {
    std::vector<System*>& hooked = hookedSystems_[hook];
    for (size_t i = 0; i < hooked.size();) {
      System* system = hooked[i];
      f(*system);
      if (system->idleHooks_ & (1u << hook)) {
        hooked.erase(hooked.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }

  Time time_;
  SceneManager scenes_;
  std::vector<GameObject*> objects_;     // live objects, creation order
  std::vector<Component*> components_;   // live components, creation order
  std::uint64_t componentsVersion_ = 0;  // counts additions and releases
  // Counts objects switched on or off and components destroyed.
  std::uint64_t activityVersion_ = 0;
  // By the type's own record: hashing its name would cost more than the
  // lookup saves (a type seen through two records just has two lists).
  mutable std::unordered_map<const std::type_info*, TypeList> typeLists_;
  std::vector<std::unique_ptr<GameObject>> owned_;  // every object, live or template
  std::unordered_map<std::string, GameObject*> templates_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> awaitingActivation_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<std::unique_ptr<SequenceState>> sequences_;
  std::vector<std::unique_ptr<System>> systems_;
  // Per frame hook, in the order added: those not yet shown empty for it.
  std::vector<System*> hookedSystems_[System::kHookCount];
  std::unordered_map<std::type_index, System*> systemsByType_;
  // Those asked for, by the record they were asked by; few, so a short walk.
  mutable std::vector<std::pair<const std::type_info*, System*>> systemsByRecord_;
  int nextSequenceId_ = 1;
  int buildDepth_ = 0;
  int runningCallbacks_ = 0;
  bool listsDirty_ = false;
  size_t holes_ = 0;  // null entries left in objects_ and components_
  CallList calls_[3];
  std::uint64_t nextSerial_ = 1;
  // Serials of the components released lately, for the type lists to take
  // out; restarted (and the epoch moved on) once long, so that a list not
  // asked for in a while is rebuilt instead.
  static constexpr size_t kReleaseLogLength = 4096;
  std::vector<std::uint64_t> released_;
  std::uint64_t releaseEpoch_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
