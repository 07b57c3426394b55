#pragma once
// Shows its element only while another object is shown, through the
// element's canvas group (its own object stays active, so the game's paths
// to it hold). The card terminal's confirm button follows the entry panel.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace aisle::content {

class ShowWhileActive : public engine::Behaviour<ShowWhileActive> {
 public:
  engine::Ref<engine::GameObject> target;

  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  // Found once: looking it up every frame cast every component of the object.
  engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace aisle::content
