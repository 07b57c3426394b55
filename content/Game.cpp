/*
 * Starts and ends a run. The constructor opens the save, makes the world and fills it through
 * InstallGame or the caller's own function; Close and the destructor both drop the world while the
 * store still exists.
 */
#include "content/Game.h"

#include "content/Data.h"
#include "content/FurnitureState.h"
#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"
#include "engine/ads/LocalAdProvider.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/net/Reachability.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/KeyValueStoreSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"

namespace aisle {

void InstallGame(engine::World& world) {
  const content::GameData& data = content::Data();
  world.GetOrAddSystem<engine::Input>();
  world.GetOrAddSystem<engine::PhysicsWorld>();
  world.GetOrAddSystem<engine::NavMeshWorld>();
  world.GetOrAddSystem<engine::TweenSystem>();
  world.GetOrAddSystem<engine::UISystem>();
  world.GetOrAddSystem<engine::AnimationSystem>();
  world.GetOrAddSystem<engine::AudioSystem>();
  world.GetOrAddSystem<engine::RenderSettings>();
  engine::AdsSystem::Of(world).SetProvider(std::make_unique<engine::LocalAdProvider>(data.ads));
  engine::Reachability::Of(world);
  content::RegisterSoundClips(world);
  content::BuildTemplates(world, data);
  // Needs BuildTemplates to have run, since it looks the furniture up by template name.
  content::AttachFurniture(world, data);
  world.scenes().SetBuildList({
      {kFirstScene, [](engine::World& w) { content::BuildFirstScene(w); }},
      {kLoadingScene, [](engine::World& w) { content::BuildLoadingScene(w); }},
      {kStoreScene, [](engine::World& w) { content::BuildStoreScene(w, content::Data()); }},
  });
}

Game::Game(const GameOptions& options) {
  // A failed open does not throw: its message stays in saveError_, and the steps below go by
  // whether that text is empty.
  if (engine::StoreStatus status = store_.Open(options.saveDir); !status) {
    saveError_ = status.message;
  }
  world_ = std::make_unique<engine::World>();
  world_->MakeCurrent();
  if (saveError_.empty()) {
    store_.MakeCurrent();
    world_->GetOrAddSystem<engine::KeyValueStoreSystem>();
  }
  // The test is whether a seed was given, so 0 counts as one. Seeding comes before the install so
  // that numbers drawn while installing follow from it.
  if (options.seed) engine::Random::InitState(*options.seed);
  if (options.install) {
    options.install(*world_);
  } else {
    InstallGame(*world_);
  }
}

// Does nothing after Close, which has already emptied world_. Unlike Close, it does not call Quit
// first.
Game::~Game() { world_.reset(); }

void Game::Close() {
  // A second call finds no world and returns, so the steps below run once.
  if (!world_) return;
  // Quitting flushes the save, and closing it flushes what the world's end
  // wrote; a flush that fails logs itself, once for each reason.
  world_->Quit();
  world_.reset();
  store_.Close();
}

}  // namespace aisle
