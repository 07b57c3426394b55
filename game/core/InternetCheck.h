#pragma once
// Shows its panel while the device cannot reach the internet. A notice
// only: nothing in the game needs the network, so play goes on under it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

class InternetCheck : public engine::Behaviour<InternetCheck> {
 public:
  engine::Ref<engine::GameObject> panel;

  void Update() override;
};
