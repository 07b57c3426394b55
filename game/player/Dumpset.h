#pragma once
// The trash container. Its lids open while the player stands at it; a box
// lying in its destroyer zone is cleared the moment the player walks up, or
// at once while the player is already there.

#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

class Dumpset : public engine::Behaviour<Dumpset> {
 public:
  std::vector<engine::Ref<engine::Transform>> BodyCap;  // the lids, each with an animator
  glm::quat ClosedRotation{1, 0, 0, 0};
  // Raised from the moment the player walks up until the end of that frame.
  bool IsBussy = false;

  void Start() override;

  // Opens (Status true) or closes the lids.
  void OpenBox(bool Status);
  // The player stands in the trash trigger.
  bool PlayerAtBin() const { return playerAtBin_; }

 private:
  engine::Sequence LoadingAction(bool Status);
  bool playerAtBin_ = false;
};
