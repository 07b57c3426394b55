#pragma once
// Marks a button as one step of the first-run tutorial; lower numbers come
// first.

#include "engine/core/Component.h"

class TutorialStep : public engine::Behaviour<TutorialStep> {
 public:
  int sequenceID = 0;
  bool isPressed = false;  // pressed while it was the current step
};
