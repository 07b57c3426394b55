#include "game/guidance/MeshOutlines.h"

#include "engine/render/Outline.h"

namespace {
engine::Ref<MeshOutlines> gInstance;
}  // namespace

MeshOutlines* MeshOutlines::_instance() { return gInstance.get(); }

void MeshOutlines::Awake() {
  if (!gInstance) gInstance = this;
}

void MeshOutlines::TurnOffOutline() {
  if (CashierOutline) CashierOutline->SetEnabled(false);
}
// No door outline blinks yet, so there is nothing to stop or start.
void MeshOutlines::turnoffdooroutline() {}
void MeshOutlines::SetDoorOutline() {}

void MeshOutlines::SetCashierOutline() {
  if (CashierOutline) CashierOutline->SetEnabled(true);
}

void MeshOutlines::turnoffcashieroutline() { TurnOffOutline(); }

std::span<const engine::NamedMethod> MeshOutlines::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"turnoffcashieroutline",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<MeshOutlines&>(c).turnoffcashieroutline();
       }},
  };
  return methods;
}
