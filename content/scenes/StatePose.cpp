/*
 * Turns the object's local rotation a little each LateUpdate towards one of two poses, picked by
 * whether the animator is in the given state on layer 0.
 */
#include "content/scenes/StatePose.h"

#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace aisle::content {

void StatePose::LateUpdate() {
  if (!animator) return;
  const bool on = animator->GetCurrentAnimatorStateInfo(0).IsName(state);
  const glm::vec3& angles = on ? active : rest;
  if (!targetKnown_ || std::memcmp(&angles, &targetAngles_, sizeof angles) != 0) {
    targetAngles_ = angles;
    target_ = engine::EulerToQuat(angles);
    targetKnown_ = true;
  }
  const glm::quat target = target_;
  const glm::quat current = transform().localRotation();
  const float angle = glm::degrees(glm::angle(glm::inverse(current) * target));
  // Stopping here also keeps step / angle from dividing by zero.
  if (angle < 0.01f) return;
  const float step = degreesPerSecond * world().time().deltaTime;
  // With 48 degrees left and a 4.8 degree step, slerp moves 0.1 of the way; the cap stops it
  // overshooting.
  transform().SetLocalRotation(glm::slerp(current, target, std::min(1.0f, step / angle)));
}

}  // namespace aisle::content
