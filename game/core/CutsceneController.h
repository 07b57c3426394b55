#pragma once
// The cutscene's speed button: each click steps the playback through 1x,
// 2x and 3x and back to 1x, and the button's label says which.

#include "engine/core/Component.h"

namespace engine {
class Button;
class PlayableDirector;
}  // namespace engine

class CutsceneController : public engine::Behaviour<CutsceneController> {
 public:
  engine::Ref<engine::PlayableDirector> cutsceneDirector;
  engine::Ref<engine::Button> speedButton;
  int speedLevel = 1;

  void Start() override;
  void ChangeSpeed();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void UpdateLabel();
};
