#pragma once
// The colour editor. The hub paints its surfaces with the stored colour at
// start-up.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

class ShopCustomiseColor : public engine::Behaviour<ShopCustomiseColor> {
 public:
  // The colourable surfaces; a renderer with several materials is painted
  // through its second one.
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;
};
