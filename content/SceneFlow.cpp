/*
 * Looks up the flow's objects by name in a world that is already built, adds the driving component
 * to each holder that lacks it, and fills that component's references with what the lookups found.
 * The entry points share no state and can run separately, each for its own holder object. A holder
 * that can't be found ends its attach early, while a reference that can't be found leaves the
 * others to be wired.
 */
#include "content/SceneFlow.h"

#include "content/Kit.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CutsceneController.h"
#include "game/core/GameStarter.h"
#include "game/core/LoadingScreen.h"
#include "game/core/ShopLoad.h"
#include "game/core/ShopMain.h"

namespace aisle::content {

namespace {

using engine::Quoted;

void AttachCutsceneSpeed(engine::GameObject* cutscene) {
  // Find gets a path, so the button is looked for below this cutscene, not across the world as
  // RequireNamed does.
  engine::Transform* buttonAt =
      cutscene->transform().Find(std::string(names::kCutsceneUI) + "/" + names::kSpeedButton);
  if (!buttonAt) {
    engine::LogError(Quoted(names::kCutscene) + " has no " + names::kCutsceneUI + "/" +
                     names::kSpeedButton + ".");
    return;
  }
  auto* controller = Ensure<CutsceneController>(*cutscene);
  controller->cutsceneDirector = cutscene->GetComponent<engine::PlayableDirector>();
  controller->speedButton = buttonAt->gameObject().GetComponent<engine::Button>();
  if (!controller->speedButton) engine::LogError(Quoted(names::kSpeedButton) + " has no button.");
}

}  // namespace

void AttachFirstSceneFlow(engine::World& world) {
  if (engine::GameObject* holder = RequireNamed(world, names::kShopLoad)) Ensure<ShopLoad>(*holder);
}

void AttachLoadingScreen(engine::World& world) {
  engine::GameObject* holder = RequireNamed(world, names::kLoadingScreen);
  if (!holder) return;
  // The loading bar and fade run on game time, which must be running.
  Ensure<ShopMain>(*holder);
  auto* screen = Ensure<LoadingScreen>(*holder);
  // These lookups go by name through the whole world, so the parts need not sit under the holder.
  // One that fails is logged and stays null.
  screen->loadingText = RequireComponent<engine::Text>(world, names::kLoadingText, "text");
  screen->loadingBar = RequireComponent<engine::Image>(world, names::kLoadingBar, "image");
  screen->loadingCanvasGroup =
      RequireComponent<engine::CanvasGroup>(world, names::kLoadingCanvasGroup, "canvas group");
  screen->startButton = RequireComponent<engine::Button>(world, names::kStartButton, "button");
  if (screen->startButton)
    screen->startButton->onClick.AddPersistent(screen, "OnStartButtonPressed");
}

void AttachSceneFlow(engine::World& world) {
  engine::GameObject* holder = RequireNamed(world, names::kGameStarter);
  if (!holder) return;
  auto* starter = Ensure<GameStarter>(*holder);
  starter->Manager = RequireNamed(world, names::kManager);
  starter->Player = RequireNamed(world, names::kPlayer);
  starter->cutscene = RequireNamed(world, names::kCutscene);
  starter->opendoorCutscene = RequireNamed(world, names::kOpenDoorCutscene);
  // RequireNamed has already logged a missing cutscene, so it is just skipped here.
  if (starter->cutscene) AttachCutsceneSpeed(starter->cutscene.get());
}

}  // namespace aisle::content
