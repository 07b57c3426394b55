#pragma once
// Removes or puts in one category of the ordering computer, for scene
// wiring.

#include "engine/core/Component.h"

class ComputerController;
class ComputerButtons;

class ListModifier : public engine::Behaviour<ListModifier> {
 public:
  engine::Ref<ComputerController> computerController;
  engine::Ref<ComputerButtons> newComputerButton;
  bool flag = false;  // the one removal of this run is used up

  void RemoveAndDestroyElement(int index);
  void AddElementAtIndex7();

  std::span<const engine::NamedMethod> Methods() const override;
};
