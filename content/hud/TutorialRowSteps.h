#pragma once
// Marks buttons of the computer's catalog rows as tutorial steps. The rows
// are built when their page first shows (and again after a level up), so
// the marks are put on while the panel is open, until the tutorial is done.

#include <string>
#include <vector>

#include "engine/core/Component.h"

class OrderedTutorialSequence;

namespace aisle::content {

class TutorialRowSteps : public engine::Behaviour<TutorialRowSteps> {
 public:
  struct Step {
    std::string row;     // the row's name: the catalog entry's name
    std::string button;  // path below the row, "Adding/BasketBtn"
    int sequenceID = 0;
  };
  std::vector<Step> steps;
  engine::Ref<OrderedTutorialSequence> tutorial;

  void LateUpdate() override;
};

}  // namespace aisle::content
