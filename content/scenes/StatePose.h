#pragma once
// Turns a part towards one pose while an animator plays a given state and
// back otherwise, so state-only animators (the trash lids) visibly move.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Animator;
}

namespace aisle::content {

class StatePose : public engine::Behaviour<StatePose> {
 public:
  engine::Ref<engine::Animator> animator;
  std::string state;    // the state that holds the part in `active`
  glm::vec3 active{0};  // local Euler degrees
  glm::vec3 rest{0};
  float degreesPerSecond = 240;

  void LateUpdate() override;

 private:
  // The target rotation of the last pose asked for: the conversion from
  // Euler angles is done again only when the pose changes.
  glm::vec3 targetAngles_{0};
  glm::quat target_{1, 0, 0, 0};
  bool targetKnown_ = false;
};

}  // namespace aisle::content
