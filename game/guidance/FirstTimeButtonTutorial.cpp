/*
 * Draws attention to a button once and reacts to its first press. Awake loads the stored flag and
 * the button's resting pose, which OnEnable needs to decide on the prompt and to start the
 * animation. hideOnInteraction chooses who ends the prompt and fires eventToCall: the player's
 * press, or ShowTutorial itself with a timed hide.
 */
#include "game/guidance/FirstTimeButtonTutorial.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ShopBackend.h"
#include "game/guidance/OnceKeys.h"

using ShoppingScripts::ShopBackend;

namespace {
std::string ShownKey(const engine::GameObject& object) { return object.name() + "_TutorialShown"; }
}  // namespace

void FirstTimeButtonTutorial::Awake() {
  hasTutorialBeenShown = ShopBackend::GetValueFromInt(ShownKey(gameObject())) == 1;
  image_ = gameObject().GetComponent<engine::Image>();
  if (!image_) engine::LogWarning("Button image component not found!");
  // Recorded before any bounce starts, so the end of the tween can restore the true pose.
  recordedScale_ = transform().localScale();
  recordedRotation_ = transform().localRotation();
}

void FirstTimeButtonTutorial::OnEnable() {
  if (hasTutorialBeenShown) return;
  if (showhand && hand) hand->SetActive(true);
  ShowTutorial();
  PlayAttention();
  // The member stops repeats on later enablings in this run; the stored key stops them in later
  // runs.
  hasTutorialBeenShown = true;
  ShoppingScripts::Helper::StoreOnceKey(ShownKey(gameObject()));
}

void FirstTimeButtonTutorial::ShowTutorial() {
  if (engine::GameObject* ui = tutorialUI.get()) {
    ui->SetActive(true);
    if (auto* text = ui->GetComponentInChildren<engine::Text>()) text->text = tutorialText;
  }
  if (!hideOnInteraction) {
    // The name must match an entry in Methods.
    Invoke("HideTutorial", 3);
    eventToCall.Invoke();
  }
}

void FirstTimeButtonTutorial::PlayAttention() {
  auto& tweens = engine::TweenSystem::Of(world());
  // The callback holds a Ref instead of `this`, because the button may be destroyed before the
  // tween ends.
  engine::Ref<FirstTimeButtonTutorial> self(this);
  tweens.LocalScale(transform(), recordedScale_ * 1.2f, 0.4f)
      .SetEase(engine::Ease::OutBounce)
      .SetLoops(2, engine::LoopType::PingPong)
      .OnComplete([self] {
        if (!self) return;
        self->transform().SetLocalScale(self->recordedScale_);
        self->transform().SetLocalRotation(self->recordedRotation_);
      });
  if (engine::Image* image = image_.get()) {
    const glm::vec4 before = image->color();
    engine::Ref<engine::Image> target(image);
    tweens.Color(*image, {1, 0.9f, 0.7f, 1}, 0.5f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(2, engine::LoopType::PingPong)
        .OnComplete([target, before] {
          if (target) target->SetColor(before);
        });
  }
}

void FirstTimeButtonTutorial::OnPointerDown(const engine::PointerEventData&) {
  // The press does not depend on the prompt: it also counts in a run where the prompt stayed away
  // because it was shown before. With hideOnInteraction off, it only gives the sound and the
  // flash.
  if (isButtonPressed || !isActiveAndEnabled()) return;
  PlayConfirmation();
  isButtonPressed = true;
  if (hideOnInteraction) {
    HideTutorial();
    eventToCall.Invoke();
  }
}

void FirstTimeButtonTutorial::PlayConfirmation() {
  if (confirmationSound) {
    engine::AudioSource::PlayClipAtPoint(confirmationSound, transform().position());
  }
  if (engine::Image* image = image_.get()) {
    engine::TweenSystem::Of(world())
        .Color(*image, confirmationFlashColor, 0.2f)
        .SetLoops(2, engine::LoopType::PingPong);
  }
}

void FirstTimeButtonTutorial::HideTutorial() {
  if (tutorialUI) tutorialUI->SetActive(false);
}

std::span<const engine::NamedMethod> FirstTimeButtonTutorial::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"HideTutorial",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<FirstTimeButtonTutorial&>(c).HideTutorial();
       }},
  };
  return methods;
}
