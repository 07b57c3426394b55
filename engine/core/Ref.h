#pragma once
// Weak handles between scene objects. An object and every handle to it share
// one small anchor; destroying the object marks the anchor dead, so every
// handle reads as none from then on. Single-threaded by design: no atomics.

#include <cstddef>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

namespace detail {

class RefBase;
// While a hierarchy is being copied, every handle constructed is noted so it
// can be pointed at the copy's own parts afterwards.
void NoteCopiedRef(RefBase* ref);
void ForgetCopiedRef(RefBase* ref);
extern bool gCopying;

class RefBase {
 public:
  RefBase() = default;
  RefBase(Object* object) : object_(object), anchor_(object ? object->anchor() : nullptr) {
    Retain(anchor_);
    if (gCopying) NoteCopiedRef(this);
  }
  RefBase(const RefBase& other) : object_(other.object_), anchor_(other.anchor_) {
    Retain(anchor_);
    if (gCopying) NoteCopiedRef(this);
  }
  RefBase(RefBase&& other) noexcept : object_(other.object_), anchor_(other.anchor_) {
    other.object_ = nullptr;
    other.anchor_ = nullptr;
    if (gCopying) NoteCopiedRef(this);
  }
  RefBase& operator=(const RefBase& other) {
    if (this != &other) {
      Retain(other.anchor_);
      Release(anchor_);
      object_ = other.object_;
      anchor_ = other.anchor_;
      if (gCopying) NoteCopiedRef(this);
    }
    return *this;
  }
  RefBase& operator=(RefBase&& other) noexcept {
    if (this != &other) {
      Release(anchor_);
      object_ = other.object_;
      anchor_ = other.anchor_;
      other.object_ = nullptr;
      other.anchor_ = nullptr;
      if (gCopying) NoteCopiedRef(this);
    }
    return *this;
  }
  ~RefBase() {
    if (gCopying) ForgetCopiedRef(this);
    Release(anchor_);
  }

  Object* object() const { return anchor_ && anchor_->alive ? object_ : nullptr; }
  void Reset(Object* object) {
    Anchor* anchor = object ? object->anchor() : nullptr;
    Retain(anchor);
    Release(anchor_);
    object_ = object;
    anchor_ = anchor;
  }
  // The raw target, dead or alive; only for remapping copied handles.
  Object* rawObject() const { return object_; }

 private:
  Object* object_ = nullptr;
  Anchor* anchor_ = nullptr;
};

}  // namespace detail

// Ref<T> reads as T* while the target lives and as nullptr once it is gone.
template <class T>
class Ref : public detail::RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(Upcast(target)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(Upcast(static_cast<T*>(other.get()))) {}

  T* get() const { return Downcast(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return object() != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  static Object* Upcast(T* p) { return p ? static_cast<Object*>(p) : nullptr; }
  static T* Downcast(Object* o) { return o ? static_cast<T*>(o) : nullptr; }
};

}  // namespace engine
