/*
 * Cycles a cutscene's playback speed from a button or by method name, keeping the level, the
 * director and the label in step.
 */
#include "game/core/CutsceneController.h"

#include <string>

#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void CutsceneController::Start() {
  if (!speedButton) return;
  engine::Ref<CutsceneController> self(this);
  speedButton->AddListener([self] {
    if (self) self->ChangeSpeed();
  });
  UpdateLabel();
}

void CutsceneController::ChangeSpeed() {
  // The remainder wraps the level: 1 gives 2, 2 gives 3, and 3 gives 0 + 1 = 1.
  speedLevel = (speedLevel % 3) + 1;
  if (cutsceneDirector) cutsceneDirector->SetSpeed(static_cast<float>(speedLevel));
  UpdateLabel();
}

void CutsceneController::UpdateLabel() {
  if (!speedButton) return;
  // The label is looked up at each update, so a replaced child text is still found.
  if (auto* label = speedButton->gameObject().GetComponentInChildren<engine::Text>(true)) {
    label->text = std::to_string(speedLevel) + "x Speed";
  }
}

std::span<const engine::NamedMethod> CutsceneController::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"ChangeSpeed",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<CutsceneController&>(c).ChangeSpeed();
       }},
  };
  return methods;
}
