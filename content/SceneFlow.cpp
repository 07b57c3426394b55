#include "content/SceneFlow.h"

#include "content/Kit.h"
#include "engine/core/World.h"
#include "game/core/GameStarter.h"

namespace aisle::content {

void AttachSceneFlow(engine::World& world) {
  engine::GameObject* holder = RequireNamed(world, "GameStarter");
  if (!holder) return;
  GameStarter* starter = holder->GetComponent<GameStarter>();
  if (!starter) starter = holder->AddComponent<GameStarter>();
  starter->Manager = RequireNamed(world, "Manager");
  starter->Player = RequireNamed(world, "Player");
  starter->cutscene = RequireNamed(world, "Cutscene");
  starter->opendoorCutscene = RequireNamed(world, "OpenDoorCutscene");
}

}  // namespace aisle::content
