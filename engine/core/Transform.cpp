/*
 * Keeps each object's local pose and place in the tree, and works out world values when they are
 * asked for. The setters store local values and call MarkChanged, which passes dirty flags down to
 * the children and tells the listeners; the Update methods later rebuild what is stale from the
 * parent's values. World-space setters convert into the parent's space first. Each transform also
 * counts the listeners on itself and below, and Watch, Unwatch, AttachTo and Detach must keep
 * those counts in step with the tree.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// The hierarchy is not part of a copy; the world rebuilds it for copied trees.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

std::unique_ptr<Component> Transform::Clone() const { return std::make_unique<Transform>(*this); }

Transform::~Transform() {
  // Listeners may outlive us; they only forget us.
  for (PoseListener* l = listeners_; l;) {
    PoseListener* next = l->next_;
    l->watched_ = nullptr;
    l->next_ = nullptr;
    l = next;
  }
}

// Puts the listener at the head of the transform's list and counts it there and in each ancestor.
// It starts with moved set, as if the pose had just changed; watching the same transform again
// leaves everything as it was.
void PoseListener::Watch(Transform& transform) {
  if (watched_ == &transform) return;
  Unwatch();
  watched_ = &transform;
  next_ = transform.listeners_;
  transform.listeners_ = this;
  for (Transform* t = watched_; t; t = t->parent_) {
    ++t->listenersBelow_;
    t->Stir();
  }
  moved = true;
}

void PoseListener::Unwatch() {
  if (!watched_) return;
  // Walks the links rather than the listeners, so taking out the first needs no special case.
  for (PoseListener** at = &watched_->listeners_; *at; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
  // The parents may differ from those Watch counted in, but AttachTo and Detach carry the counts
  // along with a moved branch, so the sums still match.
  for (Transform* t = watched_; t; t = t->parent_) --t->listenersBelow_;
  watched_ = nullptr;
  next_ = nullptr;
}

// Returns whether this transform ended up settled, which tells the parent's pass whether it may
// count this branch as done.
bool Transform::MarkChanged() {
  // Marking a settled branch again changes nothing anyone could see.
  if (Skippable()) return true;
  hasChanged_ = true;
  ++poseVersion_;
  // Before the listeners: one that looks at us unsettles us again.
  settled_ = true;
  TellListeners();
  worldDirty_ = rotationDirty_ = inverseDirty_ = pointDirty_ = true;
  bool all = true;
  // While quietChildren_ holds, the loop over the children is saved altogether.
  if (!quietChildren_) {
    // Cleared again by any child left restless, or stirred meanwhile.
    quietChildren_ = true;
    for (Transform* child : children_) {
      // The check MarkChanged opens with, without the call: most parts are settled.
      if (!child->Skippable()) all = child->MarkChanged() && all;
      // Asked again, since the call above may have changed the answer.
      if (!child->Skippable()) quietChildren_ = false;
    }
  }
  // A child left unsettled unsettles us too; otherwise a later mark could stop here and not reach
  // it.
  if (!all && settled_) {
    settled_ = false;
    Stir();
  }
  return settled_;
}

void Transform::SetHasChanged(bool changed) {
  // The next MarkChanged must run in full to raise the flag again, and on a settled transform it
  // would return at its first check.
  if (!changed) Unsettle();
  hasChanged_ = changed;
}

void Transform::AttachTo(Transform& parent) {
  parent_ = &parent;
  parent.children_.push_back(this);
  // The newcomer may not be marked like the rest, nor hold what they hold.
  for (Transform* t = &parent; t; t = t->parent_) {
    // Adds the count of the whole branch: one holding 3 listeners raises the new parent and each
    // of its ancestors by 3.
    t->listenersBelow_ += listenersBelow_;
    t->quietChildren_ = false;
  }
  parent.Unsettle();
}

// Takes the branch out of its parent's list and counts but marks no pose as changed; SetParent
// does that once the new place is set.
void Transform::Detach() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  for (Transform* t = parent_; t; t = t->parent_) t->listenersBelow_ -= listenersBelow_;
  parent_ = nullptr;
}

// Makes world values stale without setting hasChanged_ or settling anything, which is where it
// differs from MarkChanged.
void Transform::InvalidateWorld() {
  ++poseVersion_;
  TellListeners();
  // Both dirty: so is everything below (a child's look cleans its parents).
  if (rotationDirty_ && pointDirty_) return;
  worldDirty_ = rotationDirty_ = inverseDirty_ = pointDirty_ = true;
  for (Transform* child : children_) child->InvalidateWorld();
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  // Compares bytes, not values: 0 and -0 differ, while a NaN matches the same NaN. A cached matrix
  // is thus reused only for exactly the input it was built from.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

// Notes the current local pose in `seen` and tells whether it was new. A caller that gets true
// must rebuild its matrix, because the next call will say false. The two matrices keep separate
// records, as each is rebuilt at its own time.
bool Transform::NewLocalPose(PoseSeen& seen) const {
  if (seen.known && SameBits(seen.position, localPosition_) &&
      SameBits(seen.rotation, localRotation_) && SameBits(seen.scale, localScale_)) {
    return false;
  }
  seen = {localPosition_, localRotation_, localScale_, true};
  return true;
}

void Transform::UpdateWorld() const {
  if (NewLocalPose(localSeen_)) {
    // Scale acts first, then rotation, then translation: unrotated, with scale 2 and position (1,
    // 0, 0), the point (1, 0, 0) lands on (3, 0, 0).
    local_ = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
             glm::scale(glm::mat4(1), localScale_);
  }
  world_ = parent_ ? parent_->localToWorldMatrix() * local_ : local_;
  // The parent's matrix is fresh now, so its rotation is too: this only
  // multiplies ours in, the one way either read gets its numbers.
  UpdateRotation();
  worldDirty_ = false;
  // The inverse is left until worldToLocalMatrix needs it.
  inverseDirty_ = true;
}

namespace {

// False for any infinity or NaN (and for sums too large, which the caller
// handles the long way, like those).
bool AllFinite(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
  // A finite sum times zero is zero, but infinity or NaN times zero is NaN, which equals nothing.
  // One comparison so covers all ten numbers.
  return (p.x + p.y + p.z + q.x + q.y + q.z + q.w + s.x + s.y + s.z) * 0.0f == 0.0f;
}

}  // namespace

void Transform::UpdatePoint() const {
  if (NewLocalPose(pointSeen_)) {
    const glm::quat& q = localRotation_;
    if (AllFinite(localPosition_, q, localScale_)) {
      // Each entry is the one term of glm's sums that is not a zero; the
      // translation gets the +0 its sum ends with, which turns -0 into 0.
      const glm::mat3 r = glm::mat3_cast(q);
      // Scaling column by column gives rotation times scale without the full matrix products.
      pointLocal_[0] = glm::vec4(r[0] * localScale_.x, 0);
      pointLocal_[1] = glm::vec4(r[1] * localScale_.y, 0);
      pointLocal_[2] = glm::vec4(r[2] * localScale_.z, 0);
      pointLocal_[3] = glm::vec4(localPosition_ + 0.0f, 1);
    } else {
      // Infinities and NaNs spread through the products: take them as they are.
      pointLocal_ = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(q) *
                    glm::scale(glm::mat4(1), localScale_);
    }
  }
  pointWorld_ = parent_ ? parent_->pointMatrix() * pointLocal_ : pointLocal_;
  pointDirty_ = false;
  Unsettled();
}

void Transform::UpdateRotation() const {
  if (parent_) {
    // Climbs only to the nearest ancestor whose rotation is clean.
    if (parent_->rotationDirty_) parent_->UpdateRotation();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // A plain product per axis: 2 over 3 gives 6. Rotations between the levels are not taken into
    // account.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  rotationDirty_ = false;
  Unsettled();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Kept at unit length, since a longer quaternion would also scale the matrices built from it.
  localRotation_ = glm::normalize(q);
  MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkChanged();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) UpdateWorld();
  return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  if (worldDirty_) UpdateWorld();
  if (inverseDirty_) {
    worldInverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return worldInverse_;
}

glm::vec3 Transform::position() const {
  // Needs only the parent's point matrix, so our own can stay stale.
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  if (rotationDirty_) UpdateRotation();
  return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
  if (rotationDirty_) UpdateRotation();
  return worldScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(pointMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  // Rotation alone: scale is ignored and the vector keeps its length.
  return glm::inverse(rotation()) * world;
}

void Transform::SetPosition(const glm::vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  // World rotation is parent times local, so local is the parent's inverse times world.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  // One change for both: marking a deep hierarchy is the cost.
  if (parent_) {
    localPosition_ = parent_->InverseTransformPoint(p);
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkChanged();
}

// Gives the rotation that SetRotation(q) would lead to, without storing it. It takes the same
// steps, into the parent's space, normalized and back, so the rounding is included.
glm::quat Transform::RotationAfterSetting(const glm::quat& q) const {
  if (!parent_) return glm::normalize(q);
  const glm::quat parentRotation = parent_->rotation();
  return parentRotation * glm::normalize(glm::inverse(parentRotation) * q);
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  // In Self space the offset is turned but not scaled: after a 90 degree yaw, (0, 0, 1) moves the
  // object along world x.
  SetPosition(position() + (space == Space::Self ? rotation() * offset : offset));
}

void Transform::Rotate(const glm::vec3& degrees, Space space) {
  glm::quat turn = EulerToQuat(degrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes, on the left (below) about the
    // world's.
    SetLocalRotation(localRotation_ * turn);
  } else {
    SetRotation(turn * rotation());
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 direction = target - position();
  // A target this close gives no usable direction, so the rotation stays.
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(LookRotation(direction, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  GameObject& self = gameObject();
  // IsChildOf counts a transform as its own child, so this also refuses parenting to itself.
  if (parent && parent->IsChildOf(*this)) {
    LogError("Cannot parent \"" + self.name() + "\" under its own child \"" +
             parent->gameObject().name() + "\".");
    return;
  }
  if (parent && parent->gameObject().isTemplate() != self.isTemplate()) {
    LogError("Cannot parent \"" + self.name() + "\" between a template and a live scene.");
    return;
  }
  // Read before Detach, while the old parents still define the world pose.
  glm::vec3 worldPosition = position();
  glm::quat worldRotation = rotation();
  glm::vec3 worldScale = lossyScale();

  Detach();
  if (parent) AttachTo(*parent);

  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation) : worldRotation;
    glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1);
    // With a world scale of 6 under a parent scale of 2, the local scale becomes 3. Where the
    // parent's is 0 nothing can be divided, and the world value is taken as it is.
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  // Needed even when the local values were kept, since the new parent alters the world pose.
  MarkChanged();
  if (!self.isTemplate()) self.world().RefreshActive(self, true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts among the other siblings: in A, B, C, moving A to 1 gives B, A, C. Values out
  // of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Goes down one level for each part: "Arm/Hand" takes the first child named Arm, then its first
// child named Hand. It does not go back to try a second Arm. An empty path gives this transform,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* child : at->children_) {
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

}  // namespace engine
