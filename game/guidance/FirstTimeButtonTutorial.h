#pragma once
// A one-time prompt on a button: on the first enabling ever it shows a text
// prompt (and a hand) and makes the button bounce and glow; the first press
// of each run flashes the button and fires its event. Remembered under the
// object name + "_TutorialShown".

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class FirstTimeButtonTutorial : public engine::Behaviour<FirstTimeButtonTutorial>,
                                public engine::PointerDownHandler {
 public:
  std::string tutorialText = "Press this button to interact with the door.";
  engine::Ref<engine::GameObject> tutorialUI;
  engine::AudioClipPtr confirmationSound;
  glm::vec4 confirmationFlashColor{1, 0.8f, 0.8f, 1};
  bool hideOnInteraction = true;
  bool hasTutorialBeenShown = false;
  bool isButtonPressed = false;
  engine::UIEvent<> eventToCall;
  bool showhand = false;
  engine::Ref<engine::GameObject> hand;

  void Awake() override;
  void OnEnable() override;
  void OnPointerDown(const engine::PointerEventData& event) override;
  void HideTutorial();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void ShowTutorial();
  void PlayAttention();
  void PlayConfirmation();

  engine::Ref<engine::Image> image_;
  glm::vec3 recordedScale_{1};
  glm::quat recordedRotation_{1, 0, 0, 0};
};
