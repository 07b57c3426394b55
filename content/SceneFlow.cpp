#include "content/SceneFlow.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameStarter.h"

namespace aisle::content {

namespace {
// Hidden ones too: the hub, the player and the cutscenes all start hidden.
engine::GameObject* Named(engine::World& world, const std::string& name) {
  std::vector<engine::GameObject*> all = world.FindAll(name, true);
  if (all.empty()) engine::LogError("The store scene has no object named " + name);
  return all.empty() ? nullptr : all.front();
}
}  // namespace

void AttachSceneFlow(engine::World& world) {
  engine::GameObject* holder = Named(world, "GameStarter");
  if (!holder) return;
  GameStarter* starter = holder->GetComponent<GameStarter>();
  if (!starter) starter = holder->AddComponent<GameStarter>();
  starter->Manager = Named(world, "Manager");
  starter->Player = Named(world, "Player");
  starter->cutscene = Named(world, "Cutscene");
  starter->opendoorCutscene = Named(world, "OpenDoorCutscene");
}

}  // namespace aisle::content
