#pragma once
// The running game: the open save and the world that plays it. The windowed
// front end and the headless runner both start through Game::Open, and a
// restart is closing the running game and opening a new one over the same
// save. InstallGame puts the game into a world: the platform systems it
// needs, every template and the build list of its three scenes (the first
// scene, the loading screen, "MainShopScene").

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/core/SceneNames.h"

namespace engine {
class World;
}

namespace aisle {

using ShoppingScripts::SceneNames::kFirstScene;
using ShoppingScripts::SceneNames::kLoadingScene;
using ShoppingScripts::SceneNames::kStoreScene;

void InstallGame(engine::World& world);

struct GameOptions {
  // The folder of the save.
  std::filesystem::path saveDir;
  // Seeds the random numbers before the game is installed; none: they go on
  // from where they are (a restart continues its run's numbers).
  std::optional<uint32_t> seed;
  // Puts the game into the new world; empty: InstallGame. Tests install
  // small games of their own.
  std::function<void(engine::World&)> install;
};

class Game {
 public:
  // Opens the save (refusing one another instance holds), makes a world and
  // makes both current, adds the store's flushing system (saves on pause,
  // quit and a few seconds after a write), seeds the random numbers and
  // installs the game. A save that cannot open leaves saveError() set and
  // the world running without it: the caller decides whether to go on.
  explicit Game(const GameOptions& options);
  // The world goes first, the store flushes as it closes.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  engine::World& world() { return *world_; }
  const engine::World& world() const { return *world_; }
  engine::KeyValueStore& store() { return store_; }
  const engine::KeyValueStore& store() const { return store_; }
  // False once closed.
  bool running() const { return world_ != nullptr; }
  // Why the save could not be opened; empty when it is open.
  const std::string& saveError() const { return saveError_; }

  // As a player quitting: the game hears it first, then everything is
  // saved and the world goes. Nothing is left to run afterwards.
  void Close();

 private:
  engine::KeyValueStore store_;
  std::unique_ptr<engine::World> world_;
  std::string saveError_;
};

}  // namespace aisle
