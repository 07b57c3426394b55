#pragma once
// The first-run tutorial: a pointing hand leads the player through the
// marked buttons (TutorialStep) in the order of their numbers. Markers are
// searched for again every checkInterval seconds, so buttons on panels that
// open later join in at their place. Once the last one is pressed the
// tutorial is stored as completed and never runs again.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class OrderedTutorialSequence : public engine::Behaviour<OrderedTutorialSequence> {
 public:
  std::string playerPrefKey = "TutorialCompleted";
  engine::Ref<engine::Image> pointingHand;
  float pointDuration = 1;
  float checkInterval = 1;
  std::vector<engine::Ref<engine::GameObject>> tutorialButtons;
  int currentStep = 0;
  bool tutorialInProgress = false;

  void Start() override;

  // A pointer press on a listed object.
  void Pressed(engine::GameObject& button);

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  engine::Sequence Search();
  void RebuildButtonList();
  void SkipPressed();
  void Advance(int pressedID);
  bool MoreToCome(int pressedID) const;
  void ShowHandOnCurrent();
  void ShowHand(engine::GameObject& button);
  void HideHand();
  void Complete();

  // Objects whose presses already reach Pressed, so each press counts once.
  std::vector<engine::Ref<engine::GameObject>> listened_;
  // A press hides the hand for pointDuration; the search must not show it
  // again before then.
  bool handDelayed_ = false;
  bool anyPressed_ = false;
  int lastPressedID_ = 0;
};
