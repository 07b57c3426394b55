#pragma once
// Plays a parsed script against the game, headless and deterministic: frames
// of exactly 1/60 s, one seed, a save folder of its own. The command-line
// runner and the windowed front end both drive the game through it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "tools/sim/Script.h"

namespace engine {
class KeyValueStore;
class TemporaryFolder;
class World;
}  // namespace engine

namespace aisle {
class Game;
}  // namespace aisle

namespace aisle::sim {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

struct RunnerOptions {
  // Where the save lives; empty: a fresh temporary folder.
  std::filesystem::path dataDir;
  // Keep the temporary folder at exit.
  bool keep = false;
  uint32_t seed = 1;
  // Adds the platform systems, templates and the build list of scenes to a
  // new world. Empty: the game's own.
  std::function<void(engine::World&)> install;
  // Called after every frame (the front end draws and paces here).
  std::function<void(engine::World&)> afterFrame;
  // Called for every world the runner makes, the first and each restart's.
  std::function<void(engine::World&)> worldCreated;
  // Writes every log line to the terminal as it happens.
  bool echoLog = false;
  // Takes the goods census every few frames (see GoodsCensus).
  bool goodsCensus = false;
};

enum class Outcome { Passed = 0, Failed = 1, Unrunnable = 2 };

struct CommandResult {
  Outcome outcome = Outcome::Passed;
  std::string message;  // what was expected and what was seen, or why it cannot run
};

struct RunResult {
  Outcome outcome = Outcome::Passed;
  int line = 0;        // the command that stopped the run
  std::string source;  // that command as written
  std::string message;
};

struct NotificationRecord {
  std::string text;
  double time = 0;
  int frame = 0;
};

// A voice started since the scene started (main voices and one-shots).
struct SoundRecord {
  std::string clip;
  std::string source;  // the source's object, empty for a voice at a point
  bool oneShot = false;
  double time = 0;
  int frame = 0;
};

struct LogRecord {
  engine::LogLevel level = engine::LogLevel::Log;
  std::string text;
  double time = 0;
  int frame = 0;
};

// Where a unit of goods is, for the census below.
enum class GoodsPlace { Box, Rack, Customer, Checkout, Employee, Elsewhere };
inline constexpr int kGoodsPlaces = 6;
std::string_view GoodsPlaceName(GoodsPlace place);

// Every unit of goods in the scene by where it is, and the units gone since
// the run began by where they were last seen: a unit the employee cashier
// sells goes from the employee's counter, one sold at the checkout from the
// checkout, one thrown away with its box. Taken every few frames; a relaunch
// starts a new scene without counting what it takes away.
struct GoodsCensus {
  std::array<int, kGoodsPlaces> live{};
  std::array<int, kGoodsPlaces> gone{};
  int Live() const;
  int Gone() const;
  int LiveAt(GoodsPlace p) const { return live[static_cast<size_t>(p)]; }
  int GoneFrom(GoodsPlace p) const { return gone[static_cast<size_t>(p)]; }
};

class Subsystems;

class Runner {
 public:
  explicit Runner(RunnerOptions options = {});
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs the commands in order and stops at the first that does not pass.
  RunResult Run(const Script& script);
  CommandResult Execute(const Command& command);

  void RunFrames(int count);
  // Frames until `seconds` of game time have passed.
  void RunSeconds(double seconds);

  // The running game's world, and its save.
  engine::World& world() const;
  const engine::KeyValueStore& store() const;
  // Frames run and game seconds passed over the whole run, restarts included.
  int framesRun() const { return framesRun_; }
  double secondsRun() const { return secondsRun_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Counts `text` as a notification shown now. The runner hears the game's
  // own notifications (each world's ShoppingScripts::Helper::NotificationShown) by itself.
  void RecordNotification(std::string_view text);
  const std::vector<NotificationRecord>& notifications() const { return notifications_; }
  const std::vector<LogRecord>& logLines() const { return logLines_; }
  const std::vector<SoundRecord>& played() const { return played_; }

  // The player's object: the one with the player's character, else the one
  // named "Player"; null when there is none.
  engine::GameObject* FindPlayer() const;
  // The first active object named `name`; "Player" is always the player.
  engine::GameObject* FindObject(std::string_view name) const;
  // Every object an address names, in creation order: a name, or a path
  // "Parent/Child/..." down from an object of the first name, with "#K" on
  // any part for the K-th (from 1) of that name. Active objects only,
  // unless `includeInactive`. An object whose whole name is the address is
  // found first, so names with "/" or "#" in them still work.
  std::vector<engine::GameObject*> Lookup(std::string_view address,
                                          bool includeInactive = false) const;

  // The state as JSON text.
  std::string StateJson() const;

  // The goods census, taken now.
  const GoodsCensus& Goods();

 private:
  // Opens a game over the save; `seed` reseeds the random numbers first.
  void CreateWorld(std::optional<uint32_t> seed);
  void DestroyWorld();
  void Release();
  void SceneStarted();
  void AfterFrame();

  CommandResult Restart();
  CommandResult LoadScene(const Command& command, bool boot);
  CommandResult Dump(const Command& command);
  CommandResult PlacePlayer(const glm::vec3& position);
  CommandResult TurnPlayer(float yaw, float pitch);
  CommandResult AimAt(engine::GameObject& target);
  CommandResult Goto(const Command& command);
  CommandResult ExpectVector(const Command& command);
  CommandResult ExpectVisibility(const Command& command);
  CommandResult ExpectCount(const Command& command);
  RunResult RunCommands(const std::vector<Command>& commands);
  CommandResult Until(const Command& command);
  // Senses.cpp: what a player sees, hears and touches.
  CommandResult Touch(const Command& command);
  CommandResult ExpectSeen(const Command& command);
  CommandResult ExpectHeard(const Command& command);
  CommandResult ExpectFlag(const Command& command);
  void ListenToSound();
  void TakeGoodsCensus();
  // AdsCommands.cpp: the ad provider and the connection.
  CommandResult RunAds(const Command& command);
  CommandResult ExpectAds(const Command& command);

  RunnerOptions options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::TemporaryFolder> temporary_;  // the save, when none was given
  std::unique_ptr<Game> game_;
  std::unique_ptr<Subsystems> subsystems_;
  int logListener_ = 0;
  int framesRun_ = 0;
  double secondsRun_ = 0;
  std::vector<NotificationRecord> notifications_;
  std::vector<LogRecord> logLines_;
  std::vector<SoundRecord> played_;
  GoodsCensus goods_;
  // The units seen at the last census, with where they were.
  std::vector<std::pair<engine::Ref<engine::GameObject>, GoodsPlace>> goodsSeen_;
  int netMode_ = 1;  // engine::NetMode::Online: runs do not depend on the machine
};

}  // namespace aisle::sim
