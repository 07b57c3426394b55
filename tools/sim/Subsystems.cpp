#include "tools/sim/Subsystems.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace aisle::sim {

namespace {

CommandResult NotAvailable(std::string_view what) {
  return {Outcome::Unrunnable, std::string(what) + " is not available yet in this build"};
}

}  // namespace

void InstallGame(engine::World& /*world*/) {}

struct Subsystems::State {
  engine::World& world;
  std::filesystem::path dataDir;
};

Subsystems::Subsystems(engine::World& world, const std::filesystem::path& dataDir)
    : state_(std::make_unique<State>(State{world, dataDir})) {}

Subsystems::~Subsystems() = default;

void Subsystems::WorldReady() {}

void Subsystems::Flush() {}

CommandResult Subsystems::Press(engine::GameObject& /*button*/) { return NotAvailable("the UI"); }

CommandResult Subsystems::Type(std::string_view /*name*/, const std::string& /*text*/) {
  return NotAvailable("the UI");
}

CommandResult Subsystems::Slide(std::string_view /*name*/, float /*value*/) {
  return NotAvailable("the UI");
}

CommandResult Subsystems::SetAxis(std::string_view /*name*/, float /*value*/) {
  return NotAvailable("input");
}

CommandResult Subsystems::KvSet(const Command& /*command*/) {
  return NotAvailable("the key-value store");
}

CommandResult Subsystems::ExpectKv(const Command& /*command*/) {
  return NotAvailable("the key-value store");
}

CommandResult Subsystems::NoText(std::string_view /*name*/) const { return NotAvailable("the UI"); }

CommandResult Subsystems::NoButton(std::string_view /*name*/) const {
  return NotAvailable("the UI");
}

std::optional<std::string> Subsystems::TextOf(const engine::GameObject& /*object*/) {
  return std::nullopt;
}

std::optional<std::string> Subsystems::FirstText(const engine::GameObject& /*object*/) {
  return std::nullopt;
}

std::optional<bool> Subsystems::Interactable(const engine::GameObject& /*object*/) {
  return std::nullopt;
}

bool Subsystems::Shown(const engine::GameObject& object) { return object.activeInHierarchy(); }

engine::GameObject& Subsystems::Camera(engine::GameObject& player) {
  const auto& children = player.transform().children();
  if (!children.empty()) return children.front()->gameObject();
  return player;
}

glm::vec3 Subsystems::Centre(const engine::GameObject& object) {
  return object.transform().position();
}

void Subsystems::PlaceDirectly(engine::GameObject& object, const glm::vec3& position) {
  object.transform().SetPosition(position);
}

void Subsystems::AddStore(nlohmann::ordered_json& state) const {
  state["store"] = nlohmann::ordered_json::object();
}

void Subsystems::AddUi(nlohmann::ordered_json& state) const {
  state["ui"] = {{"texts", nlohmann::ordered_json::array()},
                 {"buttons", nlohmann::ordered_json::array()},
                 {"inputFields", nlohmann::ordered_json::array()},
                 {"sliders", nlohmann::ordered_json::array()}};
}

}  // namespace aisle::sim
