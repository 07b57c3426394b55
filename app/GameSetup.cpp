#include "app/GameSetup.h"

#include "app/DemoScene.h"
#include "engine/core/World.h"

#if AISLE_HAVE_CONTENT
#include "content/Game.h"
#endif

namespace aisle::app {

bool InstallGameInto(engine::World& world, const Options& options, std::string& error) {
  (void)options;
  (void)error;
#if AISLE_HAVE_CONTENT
  aisle::InstallGame(world);
#else
  (void)world;
#endif
  return true;
}

bool StartScene(engine::World& world, const std::string& name, const Options& options,
                std::string& error) {
  (void)options;
  if (name == kDemoScene) {
    BuildDemoScene(world, false);
    return true;
  }
  if (name == kBenchScene) {
    BuildDemoScene(world, true);
    return true;
  }
  engine::SceneManager& scenes = world.scenes();
  if (name.empty()) {
    if (scenes.sceneCount() == 0) {
      BuildDemoScene(world, false);
      return true;
    }
    return scenes.LoadSceneNow(0);
  }
  if (scenes.IndexOf(name) < 0) {
    error = "there is no scene \"" + name + "\"";
    return false;
  }
  return scenes.LoadSceneNow(name);
}

}  // namespace aisle::app
