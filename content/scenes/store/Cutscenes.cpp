// The opening cutscene and the door cutscene: a camera on a path from the
// data, looking at one point all the way, under an overlay.

#include "content/scenes/store/StoreBuilder.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"

namespace aisle::content {

GameObject* StoreBuilder::CutsceneCamera(GameObject* parent, glm::vec3 at, glm::vec3 lookAt) {
  GameObject* camera = kit_.Node("CutsceneCamera", parent, at);
  camera->transform().SetRotation(engine::LookRotation(lookAt - at));
  camera->SetTag(engine::Camera::kMainCameraTag);
  auto* cam = camera->AddComponent<engine::Camera>();
  cam->depth = 10;
  cam->backgroundColor = Rgb(0xAFD8F0);
  camera->AddComponent<engine::AudioListener>();
  return camera;
}

GameObject* StoreBuilder::Cutscene(const char* name, const StoreLayout::Cutscene& path) {
  GameObject* scene = kit_.Node(name, nullptr);
  GameObject* camera = CutsceneCamera(scene, path.from, path.lookAt);
  auto* director = scene->AddComponent<engine::PlayableDirector>();
  director->duration = path.seconds;
  const glm::vec3 startEuler = engine::QuatToEuler(engine::LookRotation(path.lookAt - path.from));
  const glm::vec3 endEuler = engine::QuatToEuler(engine::LookRotation(path.lookAt - path.to));
  director->tracks.push_back(
      {&camera->transform(), {{0, path.from, startEuler}, {path.seconds, path.to, endEuler}}});
  return scene;
}

void StoreBuilder::Cutscenes() {
  // The opening: the camera glides from the street to the shop front.
  GameObject* opening = Cutscene(names::kCutscene, s_.cutscene);
  GameObject* overlay = ui_.ScreenCanvas(names::kCutsceneUI, opening, 30);
  ui_.Label("Title", overlay, anchor::kTop, {0, -110}, {1400, 110}, "WELCOME TO YOUR STORE", 70,
            style::kText);
  ui_.Button(names::kSpeedButton, overlay, anchor::kBottomRight, {-190, 110}, {300, style::kTouch},
             "1x Speed", style::kPanelLight, style::kLarge);
  opening->SetActive(false);

  // The door cutscene: a look at the front door after the first box is binned.
  GameObject* doorScene = Cutscene(names::kOpenDoorCutscene, s_.doorCutscene);
  GameObject* doorOverlay = ui_.ScreenCanvas(names::kCutsceneUI, doorScene, 30);
  ui_.Label("Hint", doorOverlay, anchor::kTop, {0, -110}, {1400, 110},
            "OPEN THE DOOR TO LET CUSTOMERS IN", 60, style::kText);
  doorScene->SetActive(false);
}

}  // namespace aisle::content
