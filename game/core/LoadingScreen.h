#pragma once
// The loading screen: a timed bar with messages (a longer first-time run,
// a short one after that), then the store scene prepared in the background,
// a fade, and the start button that lets the player into the store.

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Scenes.h"
#include "game/core/SceneNames.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class LoadingScreen : public engine::Behaviour<LoadingScreen> {
 public:
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Image> loadingBar;  // filled from 0 to 1
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::CanvasGroup> loadingCanvasGroup;
  std::shared_ptr<engine::AsyncSceneLoad> asyncLoadOperation;  // none until loading finishes

  static constexpr std::string_view kStoreScene = ShoppingScripts::SceneNames::kStoreScene;

  void Start() override;

  // Bound to the start button: enters the store a second later.
  void OnStartButtonPressed();
  void startLevel();

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  engine::Sequence FirstTimeLoadingSequence();
  engine::Sequence RegularLoadingSequence();
  engine::Sequence Finish();
  engine::Sequence FadeOutLoadingScreen();

  void ShowMessage(std::string_view message);
  void SetFill(float amount);
};
