#include "content/hud/AutoHide.h"

#include "engine/core/GameObject.h"

namespace aisle::content {

void AutoHide::OnEnable() {
  // Shown again while showing: the wait starts over.
  StopAllSequences();
  StartSequence(HideLater());
}

engine::Sequence AutoHide::HideLater() {
  co_await engine::WaitSeconds(seconds);
  gameObject().SetActive(false);
}

}  // namespace aisle::content
