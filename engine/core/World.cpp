/*
 * Keeps the game objects and components of a running game and drives them through each frame.
 * Objects belong to owned_; objects_ and components_ are plain pointer lists in registration
 * order, where a destroyed entry becomes null until Compact closes the gaps. Activation runs Awake
 * and OnEnable, queues Start, and only a started, live component enters the sorted call lists that
 * Step walks. Step fixes the order of a frame: fixed steps, Update, sequences, delayed calls,
 * LateUpdate, render, then queued destruction. Callbacks may create, switch off or destroy nearly
 * anything, so the loops work on moved-out queues, handles or indices instead of iterators.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

namespace detail {
bool gCopying = false;
namespace {
// Points at a set on CopyHierarchy's stack while a tree is being cloned and is null otherwise, so
// the two functions below do nothing outside a copy.
std::unordered_set<RefBase*>* gCopiedRefs = nullptr;
}
void NoteCopiedRef(RefBase* ref) {
  if (gCopiedRefs) gCopiedRefs->insert(ref);
}
// A handle erased here is left out of CopyHierarchy's retargeting pass, which dereferences every
// address still in the set.
void ForgetCopiedRef(RefBase* ref) {
  if (gCopiedRefs) gCopiedRefs->erase(ref);
}
}  // namespace detail

namespace {
World* gCurrent = nullptr;
// Bounds RunPendingStarts when each Start keeps bringing new components to life; what is left over
// stays queued for the next call.
constexpr int kMaxStartRounds = 64;
}  // namespace

World::World() : scenes_(*this) { gCurrent = this; }

World::~World() {
  // Sequences first: their frames may hold handles into the objects.
  sequences_.clear();
  delayedCalls_.clear();
  // Components get their OnDisable and OnDestroy while the systems still exist.
  for (int round = 0; round < 8; ++round) {
    // Gathered afresh each round, because OnDisable and OnDestroy may create new objects.
    // Templates are not in objects_, so they go without callbacks when owned_ is cleared.
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_) {
      if (o && !o->transform_->parent_) roots.push_back(o);
    }
    if (roots.empty()) break;
    for (GameObject* root : roots) DestroyNow(*root);
    // The callbacks just run may have started new sequences.
    sequences_.clear();
  }
  owned_.clear();
  // The hook lists are emptied before the systems go; the systems are then destroyed from the back
  // of the list to the front.
  for (auto& hooked : hookedSystems_) hooked.clear();
  while (!systems_.empty()) systems_.pop_back();
  // A world that became current later keeps its place.
  if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
  // Anything made under a template is a template too: owned, but not registered, so searches and
  // callbacks pass it by.
  bool asTemplate = parent && parent->gameObject().isTemplate_;
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), asTemplate));
  GameObject* object = owned.get();
  // The slot in owned_ is remembered so that ReleaseTree can give the object up without a search.
  object->ownedIndex_ = static_cast<int>(owned_.size());
  owned_.push_back(std::move(owned));
  if (parent) {
    object->transform_->AttachTo(*parent);
    object->transform_->InvalidateWorld();
    object->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    ++activityVersion_;
  }
  if (!asTemplate) {
    RegisterObject(*object);
    // Inside a BuildScope, activation waits until the outermost scope closes, so the components to
    // be added wake together.
    if (building()) {
      object->awaitingActivation_ = true;
      awaitingActivation_.emplace_back(object);
    }
  }
  return object;
}

GameObject* World::CreateTemplate(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, name, true));
  GameObject* object = owned.get();
  object->ownedIndex_ = static_cast<int>(owned_.size());
  owned_.push_back(std::move(owned));
  auto [it, inserted] = templates_.emplace(name, object);
  // The older template stays in owned_, so pointers to it remain valid; only the lookup by name
  // changes.
  if (!inserted) {
    LogWarning("Template \"" + name + "\" defined twice; the newer one wins.");
    it->second = object;
  }
  return object;
}

GameObject* World::LoadTemplate(std::string_view name) const {
  auto it = templates_.find(std::string(name));
  return it == templates_.end() ? nullptr : it->second;
}

std::vector<std::string> World::templateNames() const {
  std::vector<std::string> names;
  for (const auto& [name, object] : templates_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

void World::RegisterObject(GameObject& object) {
  // While an object is registered, objects_[liveIndex_] is that object. ReleaseTree relies on this
  // to empty the slot, and Compact restores it after closing gaps.
  object.liveIndex_ = static_cast<int>(objects_.size());
  objects_.push_back(&object);
}

void World::RegisterComponent(Component& component) {
  if (component.skippedFor_ && typeid(component) != *component.skippedFor_) {
    // A subclass of a component: its own callbacks were not looked at.
    component.skipUpdate_ = component.skipLateUpdate_ = component.skipFixedUpdate_ = false;
  }
  component.skippedFor_ = nullptr;
  // Likewise for physics: a subclass may override callbacks its base declared absent, so it counts
  // as having all of them.
  if (component.physicsCallbacksFor_ && typeid(component) != *component.physicsCallbacksFor_) {
    component.physicsCallbacks_ = Component::kAllPhysicsCallbacks;
  }
  component.liveIndex_ = static_cast<int>(components_.size());
  // Serials only rise and are not reused, so they give creation order even after Compact has
  // renumbered the slots. RefreshCalls reads 0 as not yet registered.
  component.serial_ = nextSerial_++;
  components_.push_back(&component);
  CallListsChanged();
  RefreshCalls(component);
}

void World::CallListsChanged() { ++componentsVersion_; }

// Takes a component out of all three call lists and logs its serial, so that type lists can drop
// it later through DropReleased. A full log is emptied and the epoch counted up, because a
// position such as releasesSeen is meaningful only within one filling of the log.
void World::ForgetCalls(Component& component) {
  CallListsChanged();
  for (int which = 0; which < 3; ++which) Unlist(component, which);
  if (released_.size() >= kReleaseLogLength) {
    released_.clear();
    ++releaseEpoch_;
  }
  released_.push_back(component.serial_);
}

// Replays the releases logged since releasesSeen. The items must be sorted by serial for the
// binary search; a serial that is not in the list is passed over. releasesSeen itself is left as
// it was.
void World::DropReleased(TypeList& list) const {
  for (size_t i = list.releasesSeen; i < released_.size(); ++i) {
    const std::uint64_t serial = released_[i];
    auto at = std::lower_bound(list.items.begin(), list.items.end(), serial,
                               [](const TypeMatch& m, std::uint64_t s) { return m.serial < s; });
    if (at != list.items.end() && at->serial == serial) list.items.erase(at);
  }
}

// Brings the three call lists into line with the component's state. It must run after each change
// to live_ or started_, and calling it again without a change does nothing.
void World::RefreshCalls(Component& c) {
  const bool ready = c.live_ && c.started_ && !c.destroyed_ && c.serial_ != 0;
  for (int which = 0; which < 3; ++which) {
    const bool want = ready && !(c.*kCallSkips[which]);
    if (want == c.listed_[which]) continue;
    if (!want) {
      Unlist(c, which);
      continue;
    }
    CallList& list = calls_[which];
    // Inserting by serial puts a component that was switched off and on back at its old place in
    // the calling order.
    auto at = std::lower_bound(list.items.begin(), list.items.end(), c.serial_,
                               [](const CallEntry& e, std::uint64_t s) { return e.serial < s; });
    // With serials 3, 7, 9 listed and 7 being called, the cursor is 2, at 9. Inserting 5 gives 3,
    // 5, 7, 9 and moves the cursor to 3, so 9 is still next and 5 waits. Inserting 8 gives 3, 7,
    // 8, 9 and leaves the cursor at 2, so 8 runs next.
    list.items.insert(at, {c.serial_, &c});
    // Behind a running loop's place it waits for the next frame, ahead of it
    // it runs this frame: as if it had been ready all along.
    // Judged by creation order, not by slot: once the one being called has
    // left the list, the slot at the loop's place may be behind it. The one
    // being called, switched off and on again, has had its turn.
    if (c.serial_ <= list.calling) ++list.cursor;
    c.listed_[which] = true;
  }
}

void World::Unlist(Component& c, int which) {
  if (!c.listed_[which]) return;
  c.listed_[which] = false;
  CallList& list = calls_[which];
  auto at = std::lower_bound(list.items.begin(), list.items.end(), c.serial_,
                             [](const CallEntry& e, std::uint64_t s) { return e.serial < s; });
  if (at == list.items.end() || at->component != &c) return;
  const size_t index = static_cast<size_t>(at - list.items.begin());
  list.items.erase(at);
  // Keeps the next entry from being skipped. With 3, 7, 9 listed and 7 being called, the cursor is
  // 2; when 7 leaves, 9 slides to index 1 and the cursor follows it. Removing an entry at or past
  // the cursor needs no correction.
  if (index < list.cursor) --list.cursor;
}

// Calls one callback on each listed component in creation order. The cursor and the serial being
// called live in the list instead of in local variables, so RefreshCalls and Unlist can correct
// them while a callback changes the list.
template <class Call>
void World::RunCalls(int which, Call call) {
  CallList& list = calls_[which];
  bool Component::*skip = kCallSkips[which];
  // Those registered while the loop runs wait for the next frame (they
  // cannot have started yet, so they are not listed anyway).
  const std::uint64_t limit = nextSerial_;
  list.cursor = 0;
  while (list.cursor < list.items.size()) {
    // Copied, and the cursor moved on, before the call: the callback may insert or erase entries,
    // which can move the vector's storage.
    const CallEntry entry = list.items[list.cursor++];
    if (entry.serial >= limit) break;
    // The next one is far away in memory; ask for it while this one runs.
    if (list.cursor < list.items.size()) __builtin_prefetch(list.items[list.cursor].component);
    list.calling = entry.serial;
    call(*entry.component);
    // An empty callback marks itself and leaves the list. The component may
    // be gone by now: only an entry still in its place is looked at.
    const size_t at = list.cursor - 1;
    // If the call took the first entry off the list, the cursor is back at 0 and `at` wraps to the
    // largest size_t, so the range test fails before anything is read. A matching serial shows
    // that the component is still registered and may be dereferenced.
    if (at < list.items.size() && list.items[at].serial == entry.serial &&
        entry.component->*skip) {
      Unlist(*entry.component, which);
    }
  }
  // A calling serial of 0 lies below all listed serials, so insertions outside a loop leave the
  // cursor at 0.
  list.cursor = 0;
  list.calling = 0;
}

// Counts around the null slots that destroyed objects leave until the next Compact. Templates are
// not included.
int World::objectCount() const {
  int n = 0;
  for (GameObject* o : objects_) n += o ? 1 : 0;
  return n;
}

// ------------------------------------------------------------- activation

void World::ActivateComponent(Component& c) {
  if (c.destroyed_ || c.owner_->isTemplate_ || dynamic_cast<Transform*>(&c)) return;
  // The flag is set before the call, so an activation reached from inside Awake does not run Awake
  // a second time.
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed this component or switched its object off; then OnEnable must not
    // follow.
    if (c.destroyed_ || !c.owner_->activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.live_) {
    // Set before OnEnable, so that a callback which switches the component off again finds it live
    // and OnDisable still runs.
    c.live_ = true;
    RefreshCalls(c);
    c.OnEnable();
    // Start is only queued here and runs in RunPendingStarts, ahead of the next round of calls.
    // OnEnable may already have switched the component off, and startQueued_ keeps it from being
    // queued twice.
    if (c.live_ && !c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.emplace_back(&c);
    }
  }
}

// Does nothing unless the component is live, which pairs each OnDisable with an earlier
// activation. awoken_ and started_ stay set, so a later activation brings OnEnable but no second
// Awake or Start.
void World::DeactivateComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  RefreshCalls(c);
  c.OnDisable();
}

void World::RefreshActive(GameObject& object, bool notify) {
  // The whole subtree takes its new state before any component hears of it,
  // so a component waking on a parent sees its children as they now are
  // (as it does when a copy is built already active).
  std::vector<Ref<GameObject>> changed;
  MarkActive(object, changed);
  if (changed.empty() || !notify) return;
  const bool now = changed.front()->activeInHierarchy_;
  for (Ref<GameObject>& ref : changed) {
    GameObject* o = ref.get();
    if (!o || o->activeInHierarchy_ != now) continue;  // gone, or a callback flipped it back
    if (o->isTemplate_ || o->awaitingActivation_) continue;
    // Walked by index with the size read anew each time, because callbacks may add or remove
    // components. Index 0 is the transform, which has no callbacks.
    for (size_t i = 1; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (now) {
        ActivateComponent(c);
      } else {
        DeactivateComponent(c);
        // DeactivateComponent leaves sequences alone, so those of an object going inactive are
        // ended here. The count spares a scan of all sequences when there are none.
        if (c.sequenceCount_ > 0) StopSequencesOf(c);
      }
      // A callback flipped the object back, and that nested change has dealt with the components;
      // going on would work against it.
      if (o->activeInHierarchy_ != now) break;
    }
  }
}

void World::MarkActive(GameObject& object, std::vector<Ref<GameObject>>& changed) {
  Transform* parent = object.transform_->parent_;
  bool now = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  // Where the effective state stays the same, nothing below can change either, so the walk stops.
  // A child with activeSelf_ off under a parent just switched on stays inactive, and its whole
  // subtree is left out of `changed`.
  if (now == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = now;
  ++activityVersion_;
  changed.emplace_back(&object);
  for (Transform* child : object.transform_->children_) MarkActive(child->gameObject(), changed);
}

World::BuildScope::BuildScope(World& world) : world_(world) { ++world_.buildDepth_; }

World::BuildScope::~BuildScope() {
  // Scopes nest; only the end of the outermost one activates what was built.
  if (--world_.buildDepth_ == 0) world_.ActivateBuilt();
}

void World::ActivateBuilt() {
  // Taken out first, so that a BuildScope opened inside an Awake fills and activates a list of its
  // own.
  std::vector<Ref<GameObject>> built = std::move(awaitingActivation_);
  awaitingActivation_.clear();
  for (auto& ref : built) {
    // All flags are cleared before the first Awake: RefreshActive passes over objects that still
    // wait, so a change made from that Awake would otherwise miss those later in the list.
    if (GameObject* o = ref.get()) o->awaitingActivation_ = false;
  }
  for (auto& ref : built) {
    GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy_) continue;
    for (size_t i = 1; i < o->components_.size(); ++i) ActivateComponent(*o->components_[i]);
  }
}

// A Start may bring up further components, whose own Start then belongs to the same pass; hence
// the rounds.
void World::RunPendingStarts() {
  for (int round = 0; round < kMaxStartRounds && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Component>> pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : pending) {
      Component* c = ref.get();
      if (!c) continue;
      // Cleared even when Start is not run now, so that the next OnEnable can queue the component
      // again.
      c->startQueued_ = false;
      if (c->started_ || !c->live_) continue;  // queued again on its next OnEnable
      // Set before Start runs. RefreshCalls then lists the component, which lets its first Update
      // come later in the same frame.
      c->started_ = true;
      RefreshCalls(*c);
      c->Start();
    }
  }
}

// ---------------------------------------------------------------- copying

GameObject* World::CloneTree(const GameObject& source, Transform* parent, bool asTemplate,
                             std::unordered_map<const Object*, Object*>& map) {
  // The copy is owned from here on but not registered, so nothing can call or find it until
  // CopyHierarchy has finished it. The map gathers original-to-copy pairs of objects, transforms
  // and components for redirecting handles.
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, source.name_, asTemplate));
  GameObject* copy = owned.get();
  copy->ownedIndex_ = static_cast<int>(owned_.size());
  owned_.push_back(std::move(owned));
  copy->tag_ = source.tag_;
  copy->layer_ = source.layer_;
  copy->activeSelf_ = source.activeSelf_;
  map[&source] = copy;
  Transform& t = *copy->transform_;
  const Transform& st = *source.transform_;
  t.localPosition_ = st.localPosition_;
  t.localRotation_ = st.localRotation_;
  t.localScale_ = st.localScale_;
  map[&st] = &t;
  if (parent) {
    t.AttachTo(*parent);
  }
  for (size_t i = 1; i < source.components_.size(); ++i) {
    const Component& sc = *source.components_[i];
    if (sc.destroyed_) continue;
    std::unique_ptr<Component> cc = sc.Clone();
    // A component whose Clone returns null is left out of the copy.
    if (!cc) continue;
    map[&sc] = cc.get();
    cc->owner_ = copy;
    cc->ownerTransform_ = copy->transform_;
    cc->ownerWorld_ = this;
    copy->components_.push_back(std::move(cc));
  }
  for (Transform* child : st.children_) CloneTree(child->gameObject(), &t, asTemplate, map);
  return copy;
}

GameObject* World::CopyHierarchy(const GameObject& original, Transform* parent,
                                 const glm::vec3* position, const glm::quat* rotation) {
  // A copy placed under a template becomes a template; one made from a template and placed
  // elsewhere becomes an ordinary object.
  bool asTemplate = parent && parent->gameObject().isTemplate_;
  std::unordered_map<const Object*, Object*> map;
  std::unordered_set<detail::RefBase*> refs;
  detail::gCopiedRefs = &refs;
  detail::gCopying = true;
  // Built apart and attached after: under a parent inside the original, the
  // copy would otherwise show up among the children being copied.
  GameObject* copy = CloneTree(original, nullptr, asTemplate, map);
  detail::gCopying = false;
  // Both globals are reset before the rest runs; the set is a local variable and must not be
  // reached once this function ends.
  detail::gCopiedRefs = nullptr;
  if (parent) {
    copy->transform_->AttachTo(*parent);
    copy->transform_->InvalidateWorld();
  }
  // Point handles inside the copied tree at the copy's own parts.
  for (detail::RefBase* ref : refs) {
    if (!ref->object()) continue;
    auto it = map.find(ref->rawObject());
    // A handle to something inside the original moves to its counterpart, and one to anything else
    // keeps its target. A copied door that refers to its own hinge ends up with the new hinge,
    // while its handle to a player outside the tree stays the same.
    if (it != map.end()) ref->Reset(it->second);
  }
  // With no parent, the original's world position and rotation become the local ones. An original
  // at local x 2 under an unrotated, unscaled parent at x 10 gives a copy at 12. The local scale
  // is kept as copied.
  if (!parent) {
    copy->transform_->localPosition_ = original.transform_->position();
    copy->transform_->localRotation_ = original.transform_->rotation();
    copy->transform_->InvalidateWorld();
  }
  // The pose given is a world pose, so it is set after attaching, when the parent is known.
  if (position && rotation) copy->transform_->SetPositionAndRotation(*position, *rotation);

  // Register the copy with the world, parents before children.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{copy};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    // Children are pushed last to first so that they are popped in sibling order: A with children
    // B and C gives A, B, C. A parent comes before its children, which the activity pass below
    // needs.
    for (auto it = o->transform_->children_.rbegin(); it != o->transform_->children_.rend(); ++it) {
      stack.push_back(&(*it)->gameObject());
    }
  }
  bool parentActive = !parent || parent->gameObject().activeInHierarchy_;
  for (GameObject* o : order) {
    Transform* p = o->transform_->parent_;
    // The parent inside the tree already has its new state. The top of the copy takes its state
    // from the outside parent, or counts as under an active one when there is none.
    bool above = o == copy ? parentActive : p->gameObject().activeInHierarchy_;
    o->activeInHierarchy_ = o->activeSelf_ && above;
    ++activityVersion_;
    if (asTemplate) continue;
    RegisterObject(*o);
    // Serials are given in tree order, so a parent's components are called before those of its
    // children.
    for (size_t i = 1; i < o->components_.size(); ++i) RegisterComponent(*o->components_[i]);
    if (building()) {
      o->awaitingActivation_ = true;
      awaitingActivation_.emplace_back(o);
    }
  }
  // Nothing wakes until the whole copy is registered, so the first Awake can already find the
  // other parts of the tree.
  if (!asTemplate && !building()) ActivateTree(*copy);
  return copy;
}

void World::ActivateTree(GameObject& object) {
  if (!object.activeInHierarchy_) return;
  for (size_t i = 1; i < object.components_.size(); ++i) ActivateComponent(*object.components_[i]);
  // Walks a copy of the list, since a callback may attach or detach children and change the
  // vector.
  std::vector<Transform*> children = object.transform_->children_;
  for (Transform* child : children) ActivateTree(child->gameObject());
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return CopyHierarchy(original, parent);
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent) {
  return CopyHierarchy(original, parent, &position, &rotation);
}

// Copies the component's whole object, with its children, and returns the component at the
// matching place in the copy.
Component* World::CopyAndFind(const Component& component, Transform* parent) {
  const GameObject& source = component.gameObject();
  int index = -1;
  for (size_t i = 0; i < source.components_.size(); ++i) {
    if (source.components_[i].get() == &component) index = static_cast<int>(i);
  }
  GameObject* copy = CopyHierarchy(source, parent);
  // Components that were destroyed in the source are not copied; count around them.
  int seen = 0;
  for (size_t i = 0; i < source.components_.size() && static_cast<int>(i) <= index; ++i) {
    if (!source.components_[i]->destroyed_) ++seen;
  }
  // If the source holds the transform, a destroyed component and then the wanted one, the index is
  // 2 and seen is 2, so the answer is at index 1 of the copy.
  if (seen <= 0 || seen > static_cast<int>(copy->components_.size())) return nullptr;
  return copy->components_[static_cast<size_t>(seen - 1)].get();
}

// ---------------------------------------------------------------- finding

GameObject* World::Find(std::string_view name) const {
  // Scans in registration order, so among equal names the object registered first wins. Inactive
  // objects are not found.
  for (GameObject* o : objects_) {
    if (o && o->activeInHierarchy_ && o->name_ == name) return o;
  }
  return nullptr;
}

std::vector<GameObject*> World::FindAll(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> out;
  for (GameObject* o : objects_) {
    if (o && (includeInactive || o->activeInHierarchy_) && o->name_ == name) out.push_back(o);
  }
  return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (GameObject* o : objects_) {
    if (o && o->activeInHierarchy_ && o->tag_ == tag) return o;
  }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : objects_) {
    if (o && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
  }
  return out;
}

// ------------------------------------------------------------ destruction

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  // The due time is in game time, which follows timeScale: at a scale of 0 the delay does not run
  // down. When it is due, ProcessDestroys calls Destroy again without a delay.
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(object), time_.time + delay});
    return;
  }
  // The object stays usable until ProcessDestroys runs near the end of the frame; the flag keeps
  // it from being queued twice.
  if (object->destroyQueued_) return;
  object->destroyQueued_ = true;
  destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component, float delay) {
  if (!component) return;
  if (dynamic_cast<Transform*>(component)) {
    LogError("A transform cannot be destroyed; destroy its object instead.");
    return;
  }
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<Object>(component), time_.time + delay});
    return;
  }
  componentDestroyQueue_.emplace_back(component);
}

// Callbacks and release happen inside this call, so the pointer is no longer usable afterwards.
void World::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(*object);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The mark goes on the root because UnloadSceneObjects tests roots only; a persistent object
  // keeps its whole tree.
  object->transform_->root().gameObject().persistent_ = true;
}

void World::DestroyNow(GameObject& object) {
  if (object.dying_) return;
  Ref<GameObject> self(&object);
  // Collect the tree, parents first.
  std::vector<Ref<GameObject>> tree;
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // The whole tree is marked before any callback runs, so destroying a part of it from OnDisable
    // or OnDestroy returns at once.
    o->dying_ = true;
    tree.emplace_back(o);
    for (Transform* child : o->transform_->children_) stack.push_back(&child->gameObject());
  }
  // OnDisable, then OnDestroy, as a deactivated and then destroyed tree.
  for (auto& ref : tree) {
    GameObject* o = ref.get();
    if (!o) continue;
    // The first pass finishes OnDisable for the entire tree before the second runs any OnDestroy,
    // so no component is torn down while another is still being switched off.
    for (size_t i = 1; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      DeactivateComponent(c);
      if (c.sequenceCount_ > 0) StopSequencesOf(c);
    }
  }
  for (auto& ref : tree) {
    GameObject* o = ref.get();
    if (!o) continue;
    o->activeInHierarchy_ = false;
    ++activityVersion_;
    for (size_t i = 1; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      // Set before OnDestroy, so DestroyComponentNow returns at once if that callback leads back
      // to the same component.
      c.destroyed_ = true;
      ++activityVersion_;
      // A component that never ran Awake gets no OnDestroy.
      if (c.awoken_ && !o->isTemplate_) c.OnDestroy();
      // Checked again because OnDestroy may have started a sequence.
      if (c.sequenceCount_ > 0) StopSequencesOf(c);
    }
  }
  if (!self) return;
  if (object.transform_->parent_) {
    // Only the top is detached; the links below it go with the tree.
    object.transform_->Detach();
    object.transform_->InvalidateWorld();
  }
  ReleaseTree(object);
}

// Releases children before their parent, working from a copy of the child list. All callbacks must
// be over by now, for the objects are freed here.
void World::ReleaseTree(GameObject& object) {
  std::vector<Transform*> children = object.transform_->children_;
  for (Transform* child : children) ReleaseTree(child->gameObject());
  for (size_t i = 1; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    // The slot is checked as well as the index, since templates were never registered. It is set
    // to null instead of erased, so the other entries keep their liveIndex_ and loops over the
    // list keep their place.
    if (c.liveIndex_ >= 0 && static_cast<size_t>(c.liveIndex_) < components_.size() &&
        components_[static_cast<size_t>(c.liveIndex_)] == &c) {
      components_[static_cast<size_t>(c.liveIndex_)] = nullptr;
      ++holes_;
      ForgetCalls(c);
    }
  }
  if (object.liveIndex_ >= 0 && static_cast<size_t>(object.liveIndex_) < objects_.size() &&
      objects_[static_cast<size_t>(object.liveIndex_)] == &object) {
    objects_[static_cast<size_t>(object.liveIndex_)] = nullptr;
    ++holes_;
  }
  if (object.isTemplate_) {
    for (auto it = templates_.begin(); it != templates_.end(); ++it) {
      // Only an object the map still points at is removed; a template replaced by a newer one of
      // the same name leaves that entry alone.
      if (it->second == &object) {
        templates_.erase(it);
        break;
      }
    }
  }
  listsDirty_ = true;
  object.transform_->children_.clear();
  // Give up ownership: swap with the last owned object.
  size_t index = static_cast<size_t>(object.ownedIndex_);
  // Holds the object until the function returns, so its destructor runs with owned_ in order
  // again. With five owned and index 1 released, the one in slot 4 moves to slot 1 and takes 1 as
  // its ownedIndex_.
  std::unique_ptr<GameObject> doomed = std::move(owned_[index]);
  if (index + 1 != owned_.size()) {
    owned_[index] = std::move(owned_.back());
    owned_[index]->ownedIndex_ = static_cast<int>(index);
  }
  owned_.pop_back();
}

// The same steps as DestroyNow for a single component, whose object lives on.
void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  GameObject& owner = *c.owner_;
  DeactivateComponent(c);
  c.destroyed_ = true;
  ++activityVersion_;
  if (c.awoken_ && !owner.isTemplate_) c.OnDestroy();
  if (c.sequenceCount_ > 0) StopSequencesOf(c);
  if (c.liveIndex_ >= 0 && static_cast<size_t>(c.liveIndex_) < components_.size() &&
      components_[static_cast<size_t>(c.liveIndex_)] == &c) {
    components_[static_cast<size_t>(c.liveIndex_)] = nullptr;
    ++holes_;
    listsDirty_ = true;
    ForgetCalls(c);
  }
  // This frees the component, so it has to come last; after it, the reference is dead.
  std::erase_if(owner.components_,
                [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::ProcessDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    DelayedDestroy& d = delayedDestroys_[i];
    Object* target = d.target.get();
    if (!target) {
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
      continue;
    }
    // The small tolerance lets a due time missed only by rounding count as reached. Destroy merely
    // queues the target here, and the loop below handles it in the same call.
    if (time_.time + 1e-9 >= d.dueTime) {
      if (auto* o = dynamic_cast<GameObject*>(target)) {
        Destroy(o);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        Destroy(c);
      }
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
  // OnDestroy may destroy more; go until nothing is left to do.
  for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty());
       ++round) {
    // The queues are moved out, so what callbacks add falls to the next round; in each round
    // components go before objects. After 16 rounds the rest waits for the next call.
    std::vector<Ref<Component>> components = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& ref : components) {
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objects) {
      if (GameObject* o = ref.get()) DestroyNow(*o);
    }
  }
}

void World::Compact(bool always) {
  if (!listsDirty_) return;
  // Closing the gaps renumbers everything after the first: let a few gather.
  const size_t entries = objects_.size() + components_.size();
  // Gaps are closed once they make up a sixteenth of the entries: with 1600 entries, 99 holes wait
  // and 100 are closed.
  if (!always && holes_ * 16 < entries) return;
  listsDirty_ = false;
  holes_ = 0;
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->liveIndex_ = static_cast<int>(i);
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->liveIndex_ = static_cast<int>(i);
}

void World::UnloadSceneObjects() {
  for (int round = 0; round < 8; ++round) {
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_) {
      // A child marked persistent does not save its tree; only the root's flag counts.
      if (o && !o->transform_->parent_ && !o->persistent_) roots.push_back(o);
    }
    if (roots.empty()) break;
    for (GameObject* root : roots) {
      // A callback may already have taken it down with another root.
      if (std::find(objects_.begin(), objects_.end(), root) != objects_.end()) DestroyNow(*root);
    }
  }
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
  // Objects that survive the load keep their delayed calls.
  std::erase_if(delayedCalls_, [](const DelayedCall& d) { return !d.owner; });
  ReapSequences();
  // Closes the gaps whatever their number, as a load may have emptied much of both lists.
  Compact(true);
}

// --------------------------------------------------------------- sequences

SequenceId World::StartSequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return {};
  auto state = std::make_unique<SequenceState>();
  state->id = nextSequenceId_++;
  state->world = this;
  state->owner = Ref<Component>(&owner);
  state->root = std::move(sequence);
  // The promise keeps a plain pointer to the state. That holds because the state is allocated on
  // its own and does not move when sequences_ grows.
  state->root.handle().promise().state = state.get();
  state->current = state->root.handle();
  SequenceState& s = *state;
  sequences_.push_back(std::move(state));
  // Counted before the first run, since a sequence that never waits finishes inside Resume, which
  // takes the count down again.
  ++owner.sequenceCount_;
  Resume(s);
  return {s.id};
}

void World::Resume(SequenceState& s) {
  if (s.stopped || s.wait == SequenceWait::Done) return;
  // Cleared so that None after the coroutine returns means that it recorded no wait.
  s.wait = SequenceWait::None;
  // While this is set, ResumeSequences does not re-enter the coroutine and ReapSequences does not
  // free its frame, even if the sequence stops itself.
  s.running = true;
  s.current.resume();
  s.running = false;
  if (s.wait == SequenceWait::None && !s.stopped) {
    // Suspended on something that is not one of our waits: treat as a frame.
    s.wait = SequenceWait::Frame;
    s.sinceFrame = time_.frameCount;
  }
  if ((s.wait == SequenceWait::Done || s.stopped)) {
    // If it was stopped while running, the count was already taken down; doing it again would make
    // it wrong.
    if (!s.stopped) {
      s.stopped = true;
      if (Component* owner = s.owner.get()) --owner->sequenceCount_;
    }
  }
}

// Only marks the sequence; its frame is freed later by ReapSequences, so it can be stopped from
// within itself. The id counts only together with its owner.
void World::StopSequence(Component& owner, SequenceId id) {
  for (auto& s : sequences_) {
    if (s->id == id.value && !s->stopped && s->owner.get() == &owner) {
      s->stopped = true;
      --owner.sequenceCount_;
    }
  }
}

void World::StopSequencesOf(Component& owner) {
  for (auto& s : sequences_) {
    if (!s->stopped && s->owner.get() == &owner) {
      s->stopped = true;
      --owner.sequenceCount_;
    }
  }
}

void World::ReapSequences() {
  std::erase_if(sequences_,
                [](const std::unique_ptr<SequenceState>& s) { return s->stopped && !s->running; });
}

void World::ResumeSequences(bool endOfFrame) {
  const int frame = time_.frameCount;
  const double now = time_.time;
  // Sequences started during the loop are appended past n; they have already run to their first
  // wait. The size is fixed and entries are reached by index because the vector may grow
  // meanwhile.
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceState& s = *sequences_[i];
    if (s.stopped || s.running) continue;
    if (!s.owner) {
      s.stopped = true;
      continue;
    }
    bool ready = false;
    switch (s.wait) {
      // A wait begun in frame 10 is not ready before frame 11, even for zero seconds or a
      // condition that already holds.
      case SequenceWait::Frame: ready = !endOfFrame && s.sinceFrame < frame; break;
      case SequenceWait::Seconds:
        ready = !endOfFrame && s.sinceFrame < frame && now + 1e-9 >= s.resumeTime;
        break;
      case SequenceWait::Until:
        ready = !endOfFrame && s.sinceFrame < frame && (!s.until || s.until());
        break;
      // Needs no frame test: each sequence is visited once in this pass, so one that waits for the
      // end of the frame again resumes in the next frame.
      case SequenceWait::EndOfFrame: ready = endOfFrame; break;
      default: break;
    }
    // Checked again because the condition just evaluated may have stopped the sequence.
    if (ready && !s.stopped) Resume(s);
  }
  ReapSequences();
}

// ------------------------------------------------------------ delayed calls

void World::Invoke(Component& owner, std::string_view method, float delay) {
  // A negative delay counts as zero. Repeated calls with the same method each add an entry of
  // their own.
  delayedCalls_.push_back(
      {Ref<Component>(&owner), std::string(method), time_.time + std::max(0.0f, delay)});
}

// An empty method name matches all delayed calls of the owner, here and in IsInvoking.
void World::CancelInvoke(Component& owner, std::string_view method) {
  std::erase_if(delayedCalls_, [&](const DelayedCall& d) {
    return d.owner.get() == &owner && (method.empty() || d.method == method);
  });
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
  for (const DelayedCall& d : delayedCalls_) {
    if (d.owner.get() == &owner && (method.empty() || d.method == method)) return true;
  }
  return false;
}

void World::RunDelayedCalls() {
  if (delayedCalls_.empty()) return;
  // Due calls are taken out before any runs. A method that invokes itself with no delay therefore
  // runs again next frame instead of looping, and CancelInvoke no longer reaches calls already
  // taken.
  std::vector<DelayedCall> due;
  for (size_t i = 0; i < delayedCalls_.size();) {
    if (!delayedCalls_[i].owner) {
      delayedCalls_.erase(delayedCalls_.begin() + static_cast<long>(i));
    } else if (time_.time + 1e-9 >= delayedCalls_[i].dueTime) {
      due.push_back(std::move(delayedCalls_[i]));
      delayedCalls_.erase(delayedCalls_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Earlier due times go first; the stable sort keeps equal ones in the order they were invoked.
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.dueTime < b.dueTime;
  });
  for (DelayedCall& d : due) {
    // A call that ran before this one may have destroyed the owner.
    if (Component* c = d.owner.get()) c->Call(d.method);
  }
}

// ---------------------------------------------------------------- the frame

void World::Step(float dt) {
  if (dt < 0) dt = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // The limit is applied before the scale: a dt of 0.5 with a maximum of 0.1 and a scale of 2
  // gives 0.2, while unscaledTime moves by the full 0.5.
  const float frameDelta = std::min(dt, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = frameDelta;
  time_.time += frameDelta;

  // Physics steps catch fixed time up with game time.
  const double step = time_.fixedDeltaTime;
  // A step of zero would never catch up and the loop would not end.
  if (step > 0) {
    // With a step of 0.02, fixed time at 1.00 and game time at 1.05, two steps run and reach 1.04;
    // the remaining 0.01 carries over. A short frame may run none at all.
    while (time_.fixedTime + step <= time_.time + 1e-7) {
      time_.fixedTime += step;
      time_.inFixedStep = true;
      // Code that reads deltaTime inside FixedUpdate gets the fixed step; the frame's own value is
      // put back after each step.
      time_.deltaTime = time_.fixedDeltaTime;
      RunPendingStarts();
      RunCalls(kFixedCalls, [](Component& c) { c.FixedUpdate(); });
      RunHook(System::kFixedStep, [&](System& system) { system.FixedStep(time_.fixedDeltaTime); });
      time_.inFixedStep = false;
      time_.deltaTime = frameDelta;
    }
  }

  RunHook(System::kBeginFrame, [&](System& system) { system.BeginFrame(frameDelta); });
  RunPendingStarts();
  RunCalls(kUpdateCalls, [](Component& c) { c.Update(); });
  RunHook(System::kUpdate, [&](System& system) { system.Update(frameDelta); });
  ResumeSequences(false);
  RunDelayedCalls();

  // Components brought up by Update, a sequence or a delayed call get their Start here, in time
  // for this frame's LateUpdate.
  RunPendingStarts();
  RunCalls(kLateCalls, [](Component& c) { c.LateUpdate(); });
  RunHook(System::kLateUpdate, [&](System& system) { system.LateUpdate(frameDelta); });

  onRender.Invoke();
  ResumeSequences(true);

  // Destruction waits until the frame's callbacks and sequences have run, so an object destroyed
  // in Update still takes part in this frame. Compact comes after it to close the gaps it leaves.
  ProcessDestroys();
  scenes_.EndOfFrame(dt);
  Compact();
  RunHook(System::kEndFrame, [&](System& system) { system.EndFrame(); });
}

// ------------------------------------------------------------------ the app

void World::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  // Collected as handles first, because a callback may change components_ or destroy a component
  // further on. One that is merely switched off by an earlier callback is still told.
  std::vector<Ref<Component>> live;
  for (Component* c : components_) {
    if (c && c->live_) live.emplace_back(c);
  }
  for (auto& ref : live) {
    if (Component* c = ref.get()) c->OnApplicationPause(paused);
  }
  ForEachSystem([&](System& system) { system.ApplicationPaused(paused); });
}

void World::Quit() {
  if (quitRequested_) return;
  // Set before the callbacks, so a Quit called from one of them returns at once. Nothing is
  // destroyed here; live components and systems are only told.
  quitRequested_ = true;
  std::vector<Ref<Component>> live;
  for (Component* c : components_) {
    if (c && c->live_) live.emplace_back(c);
  }
  for (auto& ref : live) {
    if (Component* c = ref.get()) c->OnApplicationQuit();
  }
  ForEachSystem([&](System& system) { system.ApplicationQuitting(); });
}

}  // namespace engine
