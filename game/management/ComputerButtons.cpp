/*
 * Connects a category's button to the controller, so that a click hands this category to
 * SpawnList.
 */
#include "game/management/ComputerButtons.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/management/ComputerController.h"

engine::GameObject* ComputerButtons::Holder() const {
  engine::Transform* parent = transform().parent();
  return parent ? &parent->gameObject() : nullptr;
}

void ComputerButtons::TakeController() {
  if (bound_) return;
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::LogError("Catalog category without a button: " + gameObject().name());
    return;
  }
  engine::Ref<ComputerButtons> self(this);
  button->AddListener([self] {
    if (self && self->ControllerCOMP) self->ControllerCOMP->SpawnList(self.get());
  });
  // Set only once the listener is in place, so a call that found no button can be repeated later.
  bound_ = true;
}
