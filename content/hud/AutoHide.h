#pragma once
// Hides its object a while after it is shown: the HUD's short notices
// (empty box, shelf full, wrong amount), which the game only ever shows.

#include "engine/core/Component.h"

namespace aisle::content {

class AutoHide : public engine::Behaviour<AutoHide> {
 public:
  float seconds = 2;

  void OnEnable() override;

 private:
  engine::Sequence HideLater();
};

}  // namespace aisle::content
