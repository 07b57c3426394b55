#pragma once
// The first scene's starter: after a short splash it moves on to the loading
// screen (build index 1).

#include "engine/core/Component.h"

class ShopLoad : public engine::Behaviour<ShopLoad> {
 public:
  void Start() override;

 private:
  engine::Sequence LoadAfterSplash();
};
