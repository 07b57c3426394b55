#pragma once
// The runner's reach into the platform modules and the game: the store, the
// UI, the input axes, the camera and the character mover. Kept apart from the
// runner so that each module's calls live in one place.

#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/sim/Runner.h"

namespace engine {
class World;
}  // namespace engine

namespace aisle {
class Game;
}  // namespace aisle

namespace aisle::sim {

// The component on the first of the objects that has one, shown ones first.
template <class T>
T* FirstWith(const std::vector<engine::GameObject*>& objects) {
  T* hidden = nullptr;
  for (engine::GameObject* object : objects) {
    T* component = object->GetComponent<T>();
    if (!component) continue;
    if (object->activeInHierarchy()) return component;
    if (!hidden) hidden = component;
  }
  return hidden;
}

bool CompareNumbers(double actual, CompareOp op, double expected);
bool CompareTexts(const std::string& actual, CompareOp op, const std::string& expected);

// Floats widened to double print their binary noise (0.1 as 0.10000000149);
// the state rounds to six decimals, enough for every comparison a script makes.
double Rounded(double value);
// A number for a message: six significant digits.
std::string FormatNumber(double value);

// The shared flags of the scene (Senses.cpp): one by name, none without
// the player's flags; all of them for the state (null without).
std::optional<bool> FlagValue(const engine::World& world, std::string_view name);
void AddFlags(const engine::World& world, nlohmann::ordered_json& state);

class Subsystems {
 public:
  // For the game's world and save (opened from `dataDir`); see storeError().
  Subsystems(Game& game, const std::filesystem::path& dataDir);
  ~Subsystems();
  Subsystems(const Subsystems&) = delete;
  Subsystems& operator=(const Subsystems&) = delete;

  // After the game is installed: saves on game time.
  void WorldReady();
  // Why the save could not be opened; empty when it is open.
  const std::string& storeError() const;

  CommandResult Press(engine::GameObject& button);
  // On the first of `objects` that has a field (or slider), shown ones first.
  CommandResult Type(const std::vector<engine::GameObject*>& objects, std::string_view name,
                     const std::string& text);
  CommandResult Slide(const std::vector<engine::GameObject*>& objects, std::string_view name,
                      float value);
  CommandResult SetAxis(std::string_view name, float value);
  CommandResult KvSet(const Command& command);
  CommandResult ExpectKv(const Command& command);
  // Why an object has no text, or no button to ask.
  CommandResult NoText(std::string_view name) const;
  CommandResult NoButton(std::string_view name) const;

  // The text of a UI text or input field on the object, if it has one.
  static std::optional<std::string> TextOf(const engine::GameObject& object);
  static std::optional<bool> Interactable(const engine::GameObject& object);
  // Active and not hidden by the UI.
  static bool Shown(const engine::GameObject& object);

  // The player's camera: its character's camera, else the child with a
  // camera, else the first child, else the player itself.
  static engine::GameObject& Camera(engine::GameObject& player);
  // Where aiming points: the middle of its colliders, else its position.
  static glm::vec3 Centre(const engine::GameObject& object);
  // Moves the object there, past its character mover if it has one.
  static void PlaceDirectly(engine::GameObject& object, const glm::vec3& position);

  // Sections of the state: every stored key, every UI element.
  void AddStore(nlohmann::ordered_json& state) const;
  void AddUi(nlohmann::ordered_json& state) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace aisle::sim
