// The first scene and the loading screen.

#include "content/Kit.h"
#include "content/SceneFlow.h"
#include "content/hud/UiKit.h"
#include "content/scenes/Scenes.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace aisle::content {

using engine::GameObject;

namespace {

// The screens before the store have no 3D world: one camera clears to the
// brand colour behind the UI.
void BackdropCamera(engine::World& world, glm::vec4 color) {
  GameObject* camera = world.CreateObject("Main Camera");
  camera->SetTag(engine::Camera::kMainCameraTag);
  camera->AddComponent<engine::Camera>()->backgroundColor = color;
}

void Brand(UiKit& ui, GameObject* parent, float y) {
  ui.Label("Logo", parent, anchor::kCenter, {0, y}, {1400, 180}, "AISLE", 170, style::kAccent);
  ui.Label("Tagline", parent, anchor::kCenter, {0, y - 130}, {1400, 70}, "RUN YOUR OWN SUPERMARKET",
           style::kBody, style::kTextDim);
}

}  // namespace

void BuildFirstScene(engine::World& world) {
  engine::World::BuildScope scope(world);
  UiKit ui(world);
  BackdropCamera(world, {0.09f, 0.11f, 0.16f, 1});
  GameObject* canvas = ui.ScreenCanvas("SplashCanvas", nullptr, 0);
  ui.Panel("Background", canvas, anchor::kFill, {0, 0}, {0, 0}, {0.09f, 0.11f, 0.16f, 1})
      ->raycastTarget = false;
  Brand(ui, canvas, 60);
  world.CreateObject(names::kShopLoad);
  AttachFirstSceneFlow(world);
}

void BuildLoadingScene(engine::World& world) {
  engine::World::BuildScope scope(world);
  UiKit ui(world);
  BackdropCamera(world, {0.09f, 0.11f, 0.16f, 1});
  GameObject* canvas = ui.ScreenCanvas("LoadingCanvas", nullptr, 0);
  ui.Panel("Background", canvas, anchor::kFill, {0, 0}, {0, 0}, {0.09f, 0.11f, 0.16f, 1})
      ->raycastTarget = false;
  // Everything sits under one group with a common transparency; the faded
  // group inside it holds the text and the bar, and the start button stands
  // beside it, since the fade ends by hiding the faded group's object.
  GameObject* root = ui.Element("LoadingRoot", canvas, anchor::kFill, {0, 0}, {0, 0});
  root->AddComponent<engine::CanvasGroup>();
  GameObject* group = ui.Element(names::kLoadingCanvasGroup, root, anchor::kFill, {0, 0}, {0, 0});
  group->AddComponent<engine::CanvasGroup>();
  Brand(ui, group, 170);
  ui.Label(names::kLoadingText, group, anchor::kCenter, {0, -120}, {1400, 80}, "LOADING GAME...",
           style::kLarge, style::kText);
  engine::Image* track =
      ui.Panel("LoadingTrack", group, anchor::kCenter, {0, -220}, {1000, 40}, {1, 1, 1, 0.15f});
  engine::Image* bar = ui.Panel(names::kLoadingBar, &track->gameObject(), anchor::kFill, {0, 0},
                                {0, 0}, style::kAccent);
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  bar->SetFillAmount(0);
  engine::Button* start = ui.Button(names::kStartButton, root, anchor::kCenter, {0, -200},
                                    {460, 150}, "START", style::kGo, style::kTitle);
  start->gameObject().SetActive(false);
  world.CreateObject(names::kLoadingScreen);
  AttachLoadingScreen(world);
}

}  // namespace aisle::content
