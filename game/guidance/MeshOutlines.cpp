#include "game/guidance/MeshOutlines.h"

namespace {
engine::Ref<MeshOutlines> gInstance;
}  // namespace

MeshOutlines* MeshOutlines::_instance() { return gInstance.get(); }

void MeshOutlines::Awake() {
  if (!gInstance) gInstance = this;
}

// No outlines blink yet, so there is nothing to stop or start.
void MeshOutlines::TurnOffOutline() {}
void MeshOutlines::turnoffdooroutline() {}
void MeshOutlines::SetDoorOutline() {}
