#pragma once
// Position, rotation and scale of a game object, and its place in the
// hierarchy. Every game object has exactly one, as its first component.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// Learns that a transform's world pose changed (whenever its poseVersion
// counts) without looking at the transform: physics keeps one per collider
// and only looks again at those that moved.
class PoseListener {
 public:
  PoseListener() = default;
  PoseListener(const PoseListener&) = delete;
  PoseListener& operator=(const PoseListener&) = delete;
  virtual ~PoseListener() { Unwatch(); }

  void Watch(Transform& transform);
  void Unwatch();

  // Set by every change; the owner clears it once it has looked.
  bool moved = true;
  // Sets `moved`; OnMoved hears of it when it was clear, so an owner can
  // queue what moved instead of visiting every listener.
  void Tell() {
    if (moved) return;
    moved = true;
    OnMoved();
  }

 protected:
  virtual void OnMoved() {}

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  PoseListener* next_ = nullptr;
};

class Transform final : public Component {
 public:
  // A transform has no trigger or collision callbacks: physics passes it by.
  Transform() { DeclarePhysicsCallbacks(typeid(Transform), 0); }
  Transform(const Transform& other);
  ~Transform() override;
  std::unique_ptr<Component> Clone() const override;

  // Local pose, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  // World pose, through the parents.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // The world rotation SetRotation(q) would leave, to the bit, without
  // setting it: a mover can then place itself with one change.
  glm::quat RotationAfterSetting(const glm::quat& q) const;

  glm::vec3 forward() const { return rotation() * kForward; }
  glm::vec3 right() const { return rotation() * kRight; }
  glm::vec3 up() const { return rotation() * kUp; }

  const glm::mat4& localToWorldMatrix() const;
  const glm::mat4& worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& offset, Space space = Space::Self);
  void Rotate(const glm::vec3& degrees, Space space = Space::Self);
  void LookAt(const glm::vec3& target, const glm::vec3& up = kUp);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world pose when worldPositionStays, else the local pose.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // A child by name, or a path of names separated by "/".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

  // Set whenever the pose of this transform or of a parent changes; code
  // clears it once it has reacted.
  bool hasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed);
  // Counts the changes of the world pose; equal counts mean the same pose.
  std::uint32_t poseVersion() const {
    Unsettle();
    return poseVersion_;
  }

 private:
  friend class World;
  friend class PoseListener;
  // True when it leaves this branch settled.
  bool MarkChanged();
  // Settled: this transform and all below it are marked changed (flag set,
  // world pose dirty, count moved on) and nobody has looked since, so a
  // move above need not visit them again; only their listeners would have
  // to hear it, and a settled branch is skipped only when it has none.
  // Whatever looks (a pose read, a count read, the flag cleared) unsettles
  // the transform and its parents; a parent is never settled above a child
  // that is not.
  void Unsettle() const {
    for (const Transform* t = this; t && t->settled_; t = t->parent_) {
      t->settled_ = false;
      t->Stir();
    }
  }
  // Only this transform was looked at (its parents were, to get here).
  void Unsettled() const {
    if (!settled_) return;
    settled_ = false;
    Stir();
  }
  bool Skippable() const { return settled_ && listenersBelow_ == 0; }
  // This may no longer be skippable: the parent's next move looks again.
  void Stir() const {
    if (parent_) parent_->quietChildren_ = false;
  }
  // Every change of the hierarchy goes through these two.
  void AttachTo(Transform& parent);
  void Detach();
  void TellListeners() {
    for (PoseListener* l = listeners_; l; l = l->next_) l->Tell();
  }
  // The world pose is derived lazily and kept until this or a parent moves.
  void InvalidateWorld();
  void UpdateWorld() const;
  // Only the world rotation and scale: most readers of a moved transform
  // want its facing, and the matrix costs several times more.
  void UpdateRotation() const;
  // The matrix TransformPoint maps through (see pointWorld_).
  const glm::mat4& pointMatrix() const {
    if (pointDirty_) UpdatePoint();
    return pointWorld_;
  }
  void UpdatePoint() const;

  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t poseVersion_ = 0;
  PoseListener* listeners_ = nullptr;
  int listenersBelow_ = 0;  // listeners of this transform and all below it
  bool hasChanged_ = false;
  mutable bool settled_ = false;
  // Every child was skippable after the last marking, and none has been
  // stirred since (looked at, given a listener): a move need not visit
  // them, which for a walking customer's many parts is a cache miss each.
  mutable bool quietChildren_ = false;

  // A local pose a matrix was built from, compared bit for bit: the same
  // bits give the same matrix.
  struct PoseSeen {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    bool known = false;
  };
  // True when the local pose is not the one `seen` holds; `seen` takes it.
  bool NewLocalPose(PoseSeen& seen) const;

  // The local matrix and the local pose it was built from: most rebuilds
  // of the world matrix come from a parent's move, with this pose as it was.
  mutable glm::mat4 local_{1};
  mutable PoseSeen localSeen_;
  mutable glm::mat4 world_{1};
  mutable glm::mat4 worldInverse_{1};
  // The matrix points are mapped through, built straight from the pose
  // instead of through glm's products with identity matrices. It can differ
  // from world_ only in the sign of a zero entry, which no mapped point
  // shows: the translation column, added last, is never -0. Mapping a point
  // of a moved part then costs a fraction of the full matrix. Kept with its
  // own local matrix and the local pose that was built from, as above.
  mutable glm::mat4 pointLocal_{1};
  mutable PoseSeen pointSeen_;
  mutable glm::mat4 pointWorld_{1};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::vec3 worldScale_{1};
  // A dirty transform has only dirty children, so invalidation stops early.
  // A dirty rotation (and scale) always comes with a dirty matrix; the point
  // matrix is cleaned on its own.
  mutable bool worldDirty_ = true;
  mutable bool rotationDirty_ = true;
  mutable bool inverseDirty_ = true;
  mutable bool pointDirty_ = true;  // dirty whenever the matrix is
};

}  // namespace engine
