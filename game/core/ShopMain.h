#pragma once
// Sets the clock running at normal speed when its scene starts (a scene left
// while paused would otherwise keep time stopped), and can move on to the
// next scene of the build list.

#include "engine/core/Component.h"

class ShopMain : public engine::Behaviour<ShopMain> {
 public:
  void Start() override;
  void StartGame();

  std::span<const engine::NamedMethod> Methods() const override;
};
