/*
 * Plays a script against a game that the runner opens itself, and stops at the first command that
 * does not pass. The constructor settles the data folder, starts recording the log and builds the
 * world; RunCommands then hands each command to Execute, which acts on the world directly or
 * through the subsystems. RunFrames, RunSeconds and Until move game time, and each Step there is
 * followed by AfterFrame, where the counters, the goods census and the caller's hook run.
 * Notifications and log lines are collected as they happen and emptied when a scene gives way to
 * the next, so expectations look back over the current scene only. Restart swaps the world for a
 * new one over the same folder, so references into the old world end there.
 */
#include "tools/sim/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "content/Game.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/net/Reachability.h"
#include "game/core/Notifications.h"
#include "game/core/SceneNames.h"
#include "game/player/PlayerCharacter.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {

namespace {

// Numbers this close count as equal under every operator: 1.00005 against 1 passes Equal and
// LessEqual but fails Greater.
constexpr double kNumberTolerance = 1e-4;
// Measured on the floor plane from the target's own position, not from its surface.
constexpr float kGotoDistance = 1.5f;
// A sold unit stays on its counter for 0.7 s at least.
constexpr int kGoodsCensusFrames = 10;

// Relies on a default CommandResult having the outcome Passed.
CommandResult Pass() { return {}; }
// Failed means the game did not show what was asked. It is the one outcome Until tries again.
CommandResult Fail(std::string seen) { return {Outcome::Failed, std::move(seen)}; }
// Unrunnable means the command cannot be carried out at all, so Until gives up on it at once.
CommandResult Unrunnable(std::string reason) { return {Outcome::Unrunnable, std::move(reason)}; }

namespace names = ShoppingScripts::SceneNames;
using engine::Quoted;

std::string FormatVector(const glm::vec3& v) {
  std::string text = "(";
  text += FormatNumber(v.x);
  text += ", ";
  text += FormatNumber(v.y);
  text += ", ";
  text += FormatNumber(v.z);
  text += ")";
  return text;
}

// Tells the runner when a scene is about to replace the current one.
class SceneWatch final : public engine::System {
 public:
  // The callback captures the runner, so the world that holds this system must be gone before the
  // runner is. Release sees to that.
  explicit SceneWatch(std::function<void()> unloading) : unloading_(std::move(unloading)) {}
  void SceneUnloading() override { unloading_(); }

 private:
  std::function<void()> unloading_;
};

}  // namespace

bool CompareNumbers(double actual, CompareOp op, double expected) {
  // Worked out once so that for ordinary numbers just one of Less, Equal and Greater holds. With
  // NaN on either side this is false and so is every ordering, which leaves NotEqual as the only
  // operator that passes.
  const bool equal = std::abs(actual - expected) <= kNumberTolerance;
  switch (op) {
    case CompareOp::Equal: return equal;
    case CompareOp::NotEqual: return !equal;
    case CompareOp::Less: return !equal && actual < expected;
    case CompareOp::LessEqual: return equal || actual < expected;
    case CompareOp::Greater: return !equal && actual > expected;
    case CompareOp::GreaterEqual: return equal || actual > expected;
  }
  return false;
}

// Equal and NotEqual compare the exact characters, even for numbers: "1.0" is not Equal to "1",
// yet it passes LessEqual, because there both sides are read as numbers first.
bool CompareTexts(const std::string& actual, CompareOp op, const std::string& expected) {
  // Ordering two numbers as text would put "100" before "99".
  if (op != CompareOp::Equal && op != CompareOp::NotEqual) {
    std::optional<double> a = ParseNumber(actual);
    std::optional<double> b = ParseNumber(expected);
    if (a && b) return CompareNumbers(*a, op, *b);
  }
  // Reached by an ordering only when at least one side is not a number. The order is by bytes, so
  // capitals come first: "Zebra" is less than "apple".
  const int order = actual.compare(expected);
  switch (op) {
    case CompareOp::Equal: return order == 0;
    case CompareOp::NotEqual: return order != 0;
    case CompareOp::Less: return order < 0;
    case CompareOp::LessEqual: return order <= 0;
    case CompareOp::Greater: return order > 0;
    case CompareOp::GreaterEqual: return order >= 0;
  }
  return false;
}

Runner::Runner(RunnerOptions options) : options_(std::move(options)) {
  if (options_.dataDir.empty()) {
    temporary_ = std::make_unique<engine::TemporaryFolder>("aisle-sim-");
    if (!temporary_->ok()) throw std::runtime_error(temporary_->error());
    if (options_.keep) temporary_->Keep();
    dataDir_ = temporary_->path();
  } else {
    dataDir_ = options_.dataDir;
    std::error_code error;
    // The error code keeps this call from throwing. A folder that exists already is no error, and
    // the check below also catches a path that turns out to be something other than a folder.
    std::filesystem::create_directories(dataDir_, error);
    if (error || !std::filesystem::is_directory(dataDir_)) {
      throw std::runtime_error("cannot use the data folder " + dataDir_.string() + ": " +
                               (error ? error.message() : "not a folder"));
    }
  }
  engine::SetLogToTerminal(false);
  // Added before the world is built, so lines written during start-up are recorded too.
  logListener_ = engine::AddLogListener([this](engine::LogLevel level, std::string_view text) {
    // A line can arrive while no game is running, when there is no clock to read. Such a line is
    // stamped with time 0 and frame 0.
    const engine::Time* time = game_ && game_->running() ? &world().time() : nullptr;
    LogRecord record{level, std::string(text), time ? time->time : 0, time ? time->frameCount : 0};
    if (options_.echoLog) {
      // A string_view need not end in a null character, so the length is passed along with the
      // pointer.
      std::fprintf(stderr, "[%s t=%.3f] %.*s\n", engine::LogLevelName(level), record.time,
                   static_cast<int>(text.size()), text.data());
    }
    logLines_.push_back(std::move(record));
  });
  CreateWorld(options_.seed);
  // The destructor does not run when a constructor throws, so the listener and the world are
  // released by hand first. The error text is a copy and outlives the subsystems it came from.
  if (std::string error = subsystems_->storeError(); !error.empty()) {
    Release();
    throw std::runtime_error(error);
  }
}

Runner::~Runner() { Release(); }

// Needs an open game. The reference is good until DestroyWorld, so nothing may hold it across a
// Restart.
engine::World& Runner::world() const { return game_->world(); }

const engine::KeyValueStore& Runner::store() const { return game_->store(); }

// The order matters: the game closes first, while the log is still recorded and its save folder
// still exists. The listener goes next because it points at this runner, and the temporary folder
// goes last.
void Runner::Release() {
  DestroyWorld();
  engine::RemoveLogListener(logListener_);
  engine::SetLogToTerminal(true);
  temporary_.reset();
}

// The constructor passes the seed from the options, while Restart passes none. Everything attached
// to the world has to be attached here, since a restart begins with a bare one.
void Runner::CreateWorld(std::optional<uint32_t> seed) {
  GameOptions options;
  options.saveDir = dataDir_;
  options.seed = seed;
  options.install = options_.install;
  game_ = std::make_unique<Game>(options);
  // Built on the game, so it comes after it here and goes before it in DestroyWorld.
  subsystems_ = std::make_unique<Subsystems>(*game_, dataDir_);
  game_->world().AddSystem<SceneWatch>([this] { SceneStarted(); });
  // The listener goes with the world.
  ShoppingScripts::Helper::NotificationShown(game_->world()).Add([this](const std::string& text) {
    RecordNotification(text);
  });
  ListenToSound();
  // The mode is kept in the runner and not in the world, so a restarted game begins with the mode
  // the last one had.
  engine::Reachability::Of(game_->world()).SetMode(static_cast<engine::NetMode>(netMode_));
  subsystems_->WorldReady();
  // Comes last, so the caller's hook sees a world that already has its listeners and network mode.
  if (options_.worldCreated) options_.worldCreated(game_->world());
}

// Does nothing when no game is open. The subsystems refer to the game, so they are dropped after
// it has closed but before it is destroyed.
void Runner::DestroyWorld() {
  if (!game_) return;
  goodsSeen_.clear();  // what a relaunch takes away is not gone
  game_->Close();
  subsystems_.reset();
  game_.reset();
}

void Runner::SceneStarted() {
  notifications_.clear();
  logLines_.clear();
  played_.clear();
}

void Runner::RecordNotification(std::string_view text) {
  const engine::Time& time = world().time();
  notifications_.push_back({std::string(text), time.time, time.frameCount});
}

// Must follow every Step, or the counters and the census fall behind the world. The counter goes
// up before it is tested, so the census falls on frames 10, 20, 30 and so on, and whatever stays
// for ten frames in a row is met at least once.
void Runner::AfterFrame() {
  ++framesRun_;
  secondsRun_ += world().time().deltaTime;
  // Often enough to see every sold unit on its counter before it goes.
  if (options_.goodsCensus && framesRun_ % kGoodsCensusFrames == 0) TakeGoodsCensus();
  if (options_.afterFrame) options_.afterFrame(world());
}

void Runner::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    world().Step(kFrameSeconds);
    AfterFrame();
  }
}

// Waits in whole frames of scaled game time, so it can run over by part of a frame: with frames of
// 0.02 s, a wait of 0.05 s takes three. At double time scale the same wait takes half the frames.
void Runner::RunSeconds(double seconds) {
  const engine::Time& time = world().time();
  const double startScaled = time.time;
  // Real time counts from the start of the wait, not from the moment the clock stops. If a 10 s
  // wait has run 12 real seconds at half speed and the clock then stops at 6 scaled seconds, the
  // wait ends at once.
  const double startUnscaled = time.unscaledTime;
  constexpr double kSlack = 1e-6;  // float frame steps do not sum exactly
  while (time.time - startScaled < seconds - kSlack) {
    // A stopped clock would wait forever; then real time counts.
    if (time.timeScale <= 0 && time.unscaledTime - startUnscaled >= seconds - kSlack) break;
    world().Step(kFrameSeconds);
    AfterFrame();
  }
}

// The character component decides, whatever its object is called. The name is only a fallback for
// scenes without one, and the result is null when both fail.
engine::GameObject* Runner::FindPlayer() const {
  if (auto* character = world().FindObjectOfType<PlayerCharacter>()) {
    return &character->gameObject();
  }
  return world().Find(names::kPlayer);
}

engine::GameObject* Runner::FindObject(std::string_view name) const {
  if (name == names::kPlayer) return FindPlayer();
  std::vector<engine::GameObject*> found = Lookup(name);
  return found.empty() ? nullptr : found.front();
}

// Returns every match in order, or an empty list. The whole address is first tried as a plain
// name, so an object with a slash or hash in its own name is still found; only then is it split
// into parts and walked from parent to child.
std::vector<engine::GameObject*> Runner::Lookup(std::string_view address,
                                                bool includeInactive) const {
  if (address == names::kPlayer) {
    engine::GameObject* player = FindPlayer();
    if (player) return {player};
    return {};
  }
  std::vector<engine::GameObject*> at = world().FindAll(address, includeInactive);
  if (!at.empty() || address.find_first_of("/#") == std::string_view::npos) return at;
  const std::vector<AddressPart> parts = SplitAddress(address);
  // After each round, at holds the objects that match the address so far. The first part is
  // searched in the whole world, later ones only among the direct children of those matches.
  for (size_t i = 0; i < parts.size(); ++i) {
    const AddressPart& part = parts[i];
    std::vector<engine::GameObject*> next;
    if (i == 0) {
      if (part.name == names::kPlayer) {
        if (engine::GameObject* player = FindPlayer()) next.push_back(player);
      } else {
        next = world().FindAll(part.name, includeInactive);
      }
    } else {
      for (const engine::GameObject* parent : at) {
        for (engine::Transform* child : parent->transform().children()) {
          engine::GameObject& object = child->gameObject();
          if (object.name() != part.name) continue;
          if (includeInactive || object.activeInHierarchy()) next.push_back(&object);
        }
      }
    }
    // Indexes count from 1, and 0 keeps all matches. The index picks from the children of all
    // parents together: with two shelves holding one box each, index 2 on the box is the box of
    // the second shelf. An index past the end empties the list and ends the walk.
    if (part.index > 0) {
      const size_t k = static_cast<size_t>(part.index);
      next = k <= next.size() ? std::vector<engine::GameObject*>{next[k - 1]}
                              : std::vector<engine::GameObject*>{};
    }
    at = std::move(next);
    if (at.empty()) break;
  }
  return at;
}

RunResult Runner::Run(const Script& script) { return RunCommands(script.commands); }

// Calls itself for the body of a repeat, so a failure keeps the line and source of the inner
// command. A repeat with a count of 0 runs nothing and passes.
RunResult Runner::RunCommands(const std::vector<Command>& commands) {
  for (const Command& command : commands) {
    if (command.kind == CommandKind::Repeat) {
      for (int round = 0; round < command.count; ++round) {
        RunResult result = RunCommands(command.body);
        if (result.outcome != Outcome::Passed) {
          // Nested repeats add their rounds from the inside out, so the innermost comes first in
          // the message.
          result.message += " (round " + std::to_string(round + 1) + " of " +
                            std::to_string(command.count) + " of the repeat on line " +
                            std::to_string(command.line) + ")";
          return result;
        }
      }
      continue;
    }
    CommandResult result = Execute(command);
    if (result.outcome != Outcome::Passed) {
      return {result.outcome, command.line, command.source, std::move(result.message)};
    }
  }
  return {};
}

// Checks once before any frame runs, so a condition that already holds costs no game time. After
// that it checks after every frame, the last one included. The body must hold at least one
// command, and only the first is used.
CommandResult Runner::Until(const Command& c) {
  const Command& expectation = c.body.front();
  const double seconds = c.numbers[0];
  // Held through the whole loop, so the command being waited for must not replace the world.
  const engine::Time& time = world().time();
  const double startScaled = time.time;
  const double startUnscaled = time.unscaledTime;
  constexpr double kSlack = 1e-6;
  CommandResult result = Execute(expectation);
  while (result.outcome == Outcome::Failed) {
    if (time.time - startScaled >= seconds - kSlack) break;
    if (time.timeScale <= 0 && time.unscaledTime - startUnscaled >= seconds - kSlack) break;
    world().Step(kFrameSeconds);
    AfterFrame();
    result = Execute(expectation);
  }
  if (result.outcome == Outcome::Failed) {
    result.message = "still not after " + FormatNumber(seconds) + " s: " + result.message;
  }
  return result;
}

// Reads numbers and body without checking their size, so whoever builds a Command must fill in
// what its kind needs. The result carries no line number; RunCommands adds it.
CommandResult Runner::Execute(const Command& c) {
  switch (c.kind) {
    case CommandKind::Boot: return LoadScene(c, true);
    case CommandKind::Scene: return LoadScene(c, false);
    case CommandKind::Frames: RunFrames(c.count); return Pass();
    case CommandKind::Wait: RunSeconds(c.numbers[0]); return Pass();
    case CommandKind::Press: {
      engine::GameObject* button = FindObject(c.name);
      if (!button) {
        // Hidden buttons are found too, so the press can say why it did nothing.
        std::vector<engine::GameObject*> all = Lookup(c.name, true);
        if (all.empty()) return Fail("no object named " + Quoted(c.name));
        button = all.front();
      }
      return subsystems_->Press(*button);
    }
    case CommandKind::Type: return subsystems_->Type(Lookup(c.name, true), c.name, c.text);
    case CommandKind::Slide:
      return subsystems_->Slide(Lookup(c.name, true), c.name, static_cast<float>(c.numbers[0]));
    case CommandKind::Aim: {
      engine::GameObject* player = FindPlayer();
      if (!player) return Fail("no player in the scene");
      engine::GameObject* nearest = nullptr;
      float best = 0;
      const glm::vec3 eye = Subsystems::Camera(*player).transform().position();
      for (engine::GameObject* object : Lookup(c.name)) {
        // Its own body is never in view.
        if (object->transform().IsChildOf(player->transform())) continue;
        const float d = glm::length(Subsystems::Centre(*object) - eye);
        // The first candidate is taken whatever its distance, since best starts at 0. On a tie the
        // earlier one stays.
        if (!nearest || d < best) {
          nearest = object;
          best = d;
        }
      }
      if (!nearest) return Fail("no active object named " + Quoted(c.name));
      return AimAt(*nearest);
    }
    case CommandKind::Look:
      return TurnPlayer(static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]));
    case CommandKind::Teleport:
      return PlacePlayer(glm::vec3(c.numbers[0], c.numbers[1], c.numbers[2]));
    case CommandKind::Goto: return Goto(c);
    case CommandKind::Axis: return subsystems_->SetAxis(c.name, static_cast<float>(c.numbers[0]));
    case CommandKind::KvSet: return subsystems_->KvSet(c);
    case CommandKind::Restart: return Restart();
    case CommandKind::ExpectKv: return subsystems_->ExpectKv(c);
    case CommandKind::ExpectText: {
      std::vector<engine::GameObject*> objects = Lookup(c.name, true);
      if (objects.empty()) return Fail("no object named " + Quoted(c.name));
      // The first one shown, else the first one at all.
      engine::GameObject* object = objects.front();
      for (engine::GameObject* o : objects) {
        if (o->activeInHierarchy()) {
          object = o;
          break;
        }
      }
      std::optional<std::string> text = Subsystems::TextOf(*object);
      if (!text) return subsystems_->NoText(c.name);
      if (CompareTexts(*text, c.op, c.text)) return Pass();
      return Fail("the text is " + Quoted(*text));
    }
    case CommandKind::ExpectShown:
    case CommandKind::ExpectHidden: return ExpectVisibility(c);
    case CommandKind::ExpectInteractable:
    case CommandKind::ExpectNotInteractable: {
      const bool wanted = c.kind == CommandKind::ExpectInteractable;
      std::vector<engine::GameObject*> objects = Lookup(c.name, true);
      if (objects.empty()) return Fail("no object named " + Quoted(c.name));
      // Stays empty while the objects of that name have no button. The first one that has a button
      // gives the answer, even if it is hidden.
      std::optional<bool> interactable;
      for (engine::GameObject* o : objects) {
        interactable = Subsystems::Interactable(*o);
        if (interactable) break;
      }
      if (!interactable) return subsystems_->NoButton(c.name);
      if (*interactable == wanted) return Pass();
      return Fail(*interactable ? "the button is interactable" : "the button is not interactable");
    }
    case CommandKind::ExpectCount: return ExpectCount(c);
    case CommandKind::ExpectPosition:
    case CommandKind::ExpectEuler: return ExpectVector(c);
    case CommandKind::ExpectNotification: {
      for (const NotificationRecord& n : notifications_) {
        // The whole text must match, unlike ExpectLog below, where a part of the line is enough.
        if (n.text == c.text) return Pass();
      }
      if (notifications_.empty()) return Fail("no notification since the scene started");
      std::string seen = "the notifications since the scene started were";
      for (const NotificationRecord& n : notifications_) seen += " " + Quoted(n.text);
      return Fail(seen);
    }
    case CommandKind::ExpectLog: {
      for (const LogRecord& line : logLines_) {
        if (line.text.find(c.text) != std::string::npos) return Pass();
      }
      return Fail("no log line since the scene started contains it (" +
                  std::to_string(logLines_.size()) + " lines written)");
    }
    case CommandKind::Dump: return Dump(c);
    case CommandKind::Until: return Until(c);
    // RunCommands unrolls repeats itself, so this serves callers that come straight to Execute,
    // such as Until with a repeat as its body. The line number is lost here, but the message still
    // names the round.
    case CommandKind::Repeat: {
      RunResult result = RunCommands({c});
      return {result.outcome, std::move(result.message)};
    }
    case CommandKind::Tap:
    case CommandKind::Drag: return Touch(c);
    case CommandKind::ExpectFill:
    case CommandKind::ExpectColour:
    case CommandKind::ExpectOutline:
    case CommandKind::ExpectHalo:
    case CommandKind::ExpectScale:
    case CommandKind::ExpectOver:
    case CommandKind::ExpectScene:
    case CommandKind::ExpectTimescale:
    case CommandKind::ExpectResolutionScale:
    case CommandKind::ExpectCustomers:
    case CommandKind::ExpectAnim:
    case CommandKind::ExpectAnimParam: return ExpectSeen(c);
    case CommandKind::ExpectSound:
    case CommandKind::ExpectPlayed:
    case CommandKind::ExpectVolume:
    case CommandKind::ExpectListener: return ExpectHeard(c);
    case CommandKind::ExpectFlag: return ExpectFlag(c);
    case CommandKind::Ads:
    case CommandKind::Net: return RunAds(c);
    case CommandKind::ExpectAds: return ExpectAds(c);
  }
  return Unrunnable("unknown command");
}

// Boot takes scene 0 and ignores the name. The name is checked before loading, so a misspelt scene
// leaves the current one in place.
CommandResult Runner::LoadScene(const Command& c, bool boot) {
  engine::SceneManager& scenes = world().scenes();
  if (scenes.sceneCount() == 0) return Unrunnable("the game has no scenes to load");
  if (boot) {
    scenes.LoadSceneNow(0);
    return Pass();
  }
  if (scenes.IndexOf(c.name) < 0) return Unrunnable("no scene named " + Quoted(c.name));
  scenes.LoadSceneNow(c.name);
  return Pass();
}

CommandResult Runner::Restart() {
  static constexpr std::string_view kStoreScene = aisle::kStoreScene;
  // Close the running game, open a new one over the same save.
  DestroyWorld();
  // Without a seed, so the new game does not replay the random numbers of the first one.
  CreateWorld(std::nullopt);
  if (std::string error = subsystems_->storeError(); !error.empty()) return Unrunnable(error);
  if (world().scenes().IndexOf(kStoreScene) < 0) {
    return Unrunnable("the game has no scene named " + Quoted(kStoreScene) + " to restart into");
  }
  world().scenes().LoadSceneNow(kStoreScene);
  return Pass();
}

CommandResult Runner::PlacePlayer(const glm::vec3& position) {
  engine::GameObject* player = FindPlayer();
  if (!player) return Fail("no player in the scene");
  Subsystems::PlaceDirectly(*player, position);
  return Pass();
}

// The angles are absolute, not added to the current ones. When the camera is the player object
// itself, that object takes both.
CommandResult Runner::TurnPlayer(float yaw, float pitch) {
  engine::GameObject* player = FindPlayer();
  if (!player) return Fail("no player in the scene");
  engine::GameObject& camera = Subsystems::Camera(*player);
  if (&camera == player) {
    player->transform().SetEulerAngles({pitch, yaw, 0});
  } else {
    // The body turns, the camera tilts: looking leaves the camera's own yaw at zero.
    player->transform().SetEulerAngles({0, yaw, 0});
    camera.transform().SetLocalEulerAngles({pitch, 0, 0});
  }
  return Pass();
}

// Turns the player until the target's centre is straight ahead. It does not test whether anything
// stands in between.
CommandResult Runner::AimAt(engine::GameObject& target) {
  engine::GameObject* player = FindPlayer();
  if (!player) return Fail("no player in the scene");
  engine::Transform& camera = Subsystems::Camera(*player).transform();
  const glm::vec3 centre = Subsystems::Centre(target);
  // The camera may sit off the body's axis, so turning moves it: settle twice.
  for (int pass = 0; pass < 3; ++pass) {
    const glm::vec3 d = centre - camera.position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // The camera is at the centre itself, so there is no direction to turn to.
    if (flat < 1e-5f && std::abs(d.y) < 1e-5f) break;
    // For a target straight above or below every yaw is as good, so the present one stays.
    // Otherwise a target along +x gives 90 degrees and one along +z gives 0.
    const float yaw = flat < 1e-5f ? camera.eulerAngles().y : glm::degrees(std::atan2(d.x, d.z));
    // Positive pitch looks down: a target 1 ahead and 1 below gives 45 degrees.
    const float pitch = glm::degrees(std::atan2(-d.y, flat));
    TurnPlayer(yaw, pitch);
  }
  return Pass();
}

// Stands the player in front of the target, on the side its forward axis points to, and turns to
// face it. Placing comes first because the angles depend on where the camera ends up.
CommandResult Runner::Goto(const Command& c) {
  engine::GameObject* player = FindPlayer();
  if (!player) return Fail("no player in the scene");
  engine::GameObject* target = FindObject(c.name);
  if (!target) return Fail("no active object named " + Quoted(c.name));
  if (target == player) return Pass();
  const engine::Transform& t = target->transform();
  glm::vec3 front = t.forward();
  front.y = 0;
  if (glm::length(front) < 1e-5f) {
    // Facing straight up or down: approach from where the player stands.
    front = player->transform().position() - t.position();
    front.y = 0;
    // The player is right above or below the target, so a fixed side is taken. Normalizing a zero
    // vector would give NaN for the position.
    if (glm::length(front) < 1e-5f) front = -engine::kForward;
  }
  // Normalized after flattening, so a tilted target keeps the full distance. For a target at (2,
  // 1, 4) facing +z the player goes to x 2, z 5.5, and keeps its own height.
  glm::vec3 position = t.position() + glm::normalize(front) * kGotoDistance;
  position.y = player->transform().position().y;
  Subsystems::PlaceDirectly(*player, position);
  return AimAt(*target);
}

// Hidden objects are looked up too, so a missing object fails both forms instead of passing as
// hidden. With two objects of one name and one of them shown, ExpectShown passes and ExpectHidden
// fails.
CommandResult Runner::ExpectVisibility(const Command& c) {
  const bool wanted = c.kind == CommandKind::ExpectShown;
  std::vector<engine::GameObject*> objects = Lookup(c.name, true);
  if (objects.empty()) return Fail("no object named " + Quoted(c.name));
  // Shown when any object of that name is.
  bool shown = false;
  for (engine::GameObject* o : objects) shown = shown || Subsystems::Shown(*o);
  if (shown == wanted) return Pass();
  return Fail(shown ? "it is shown" : "it is hidden");
}

// No match is a count of 0 and not an error, so a script can expect that nothing of that name is
// active.
CommandResult Runner::ExpectCount(const Command& c) {
  const int count = static_cast<int>(Lookup(c.name).size());
  if (CompareNumbers(count, c.op, c.count)) return Pass();
  return Fail(std::to_string(count) + " active object" + (count == 1 ? "" : "s") + " named " +
              Quoted(c.name));
}

CommandResult Runner::ExpectVector(const Command& c) {
  engine::GameObject* object = FindObject(c.name);
  if (!object) return Fail("no active object named " + Quoted(c.name));
  const glm::vec3 expected(c.numbers[0], c.numbers[1], c.numbers[2]);
  const float tolerance = static_cast<float>(c.numbers[3]);
  if (c.kind == CommandKind::ExpectPosition) {
    const glm::vec3 actual = object->transform().position();
    // The tolerance is a straight distance here: 0.1 off on each axis is about 0.17 away and fails
    // a tolerance of 0.15. For angles below it applies to each axis by itself.
    const float distance = glm::length(actual - expected);
    if (distance <= tolerance) return Pass();
    return Fail("the position is " + FormatVector(actual) + ", " + FormatNumber(distance) +
                " away");
  }
  // Angles compare around the circle, so -90 matches 270 and 359.999 matches 0.
  const glm::vec3 actual = object->transform().eulerAngles();
  for (int i = 0; i < 3; ++i) {
    // Compares the angles and not the orientation they produce, so (180, 0, 180) does not match
    // (0, 180, 0) although both face the same way.
    if (std::abs(engine::DeltaAngle(actual[i], expected[i])) > tolerance) {
      return Fail("the Euler angles are " + FormatVector(actual));
    }
  }
  return Pass();
}

// Without a name the state goes to standard output, otherwise to that file, replacing what it
// held.
CommandResult Runner::Dump(const Command& c) {
  const std::string json = StateJson();
  if (c.name.empty()) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return Pass();
  }
  std::ofstream file(c.name, std::ios::binary | std::ios::trunc);
  file << json << '\n';
  // Closed before the check, because buffered text may reach the disk only now and a failed write
  // would show only then.
  file.close();
  if (!file) return Unrunnable("cannot write " + Quoted(c.name));
  return Pass();
}

}  // namespace aisle::sim
