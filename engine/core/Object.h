#pragma once
// Base of everything a Ref can point at: game objects and components.

namespace engine {

namespace detail {
struct Anchor {
  int handles = 0;  // handles plus one while the object lives
  bool alive = true;
};

inline void Retain(Anchor* anchor) {
  if (anchor) ++anchor->handles;
}
inline void Release(Anchor* anchor) {
  if (anchor && --anchor->handles == 0) delete anchor;
}
}  // namespace detail

class Object {
 public:
  Object() : anchor_(new detail::Anchor{1, true}) {}
  // A copy is a new object: it gets an identity of its own.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() {
    anchor_->alive = false;
    detail::Release(anchor_);
  }

  detail::Anchor* anchor() const { return anchor_; }

 private:
  detail::Anchor* anchor_;
};

}  // namespace engine
