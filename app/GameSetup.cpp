/*
 * Picks the starting scene by name: the two built-in names are matched first, so they win over a
 * listed scene of the same name, and other names go to the scene manager.
 */
#include "app/GameSetup.h"

#include "app/DemoScene.h"
#include "engine/core/World.h"

namespace aisle::app {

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
  // Looked up before loading so that an unknown name gets a message.
  if (scenes.IndexOf(name) < 0) {
    error = "there is no scene \"" + name + "\"";
    return false;
  }
  return scenes.LoadSceneNow(name);
}

}  // namespace aisle::app
