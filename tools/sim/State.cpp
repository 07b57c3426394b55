// The state of a run as JSON: what `dump` prints and `--json` writes.

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {

double Rounded(double value) {
  const double r = std::round(value * 1e6) / 1e6;
  return r == 0 ? 0 : r;  // no "-0"
}

namespace {

nlohmann::ordered_json Vector(const glm::vec3& v) {
  return {Rounded(v.x), Rounded(v.y), Rounded(v.z)};
}

nlohmann::ordered_json ObjectEntry(const engine::GameObject& object) {
  const engine::Transform& t = object.transform();
  return {{"name", object.name()},
          {"layer", object.layer()},
          {"position", Vector(t.position())},
          {"euler", Vector(t.eulerAngles())}};
}

bool IsCustomer(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    const std::string type = component->TypeName();
    if (type == "NPC" || type.ends_with("::NPC")) return true;
  }
  return false;
}

}  // namespace

std::string Runner::StateJson() const {
  const engine::Time& time = world_->time();
  nlohmann::ordered_json state;
  state["time"] = Rounded(time.time);
  state["frame"] = time.frameCount;
  state["scene"] = world_->scenes().activeSceneName();
  subsystems_->AddStore(state);
  subsystems_->AddUi(state);

  nlohmann::ordered_json notifications = nlohmann::ordered_json::array();
  for (const NotificationRecord& n : notifications_) {
    notifications.push_back({{"text", n.text}, {"time", Rounded(n.time)}, {"frame", n.frame}});
  }
  state["notifications"] = std::move(notifications);

  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const LogRecord& line : logLines_) {
    log.push_back({{"level", engine::LogLevelName(line.level)},
                   {"text", line.text},
                   {"time", Rounded(line.time)},
                   {"frame", line.frame}});
  }
  state["log"] = std::move(log);

  if (engine::GameObject* player = FindPlayer()) {
    const glm::vec3 camera = Subsystems::Camera(*player).transform().eulerAngles();
    state["player"] = {{"name", player->name()},
                       {"position", Vector(player->transform().position())},
                       {"yaw", Rounded(camera.y)},
                       {"pitch", Rounded(camera.x)}};
  } else {
    state["player"] = nullptr;
  }

  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  nlohmann::ordered_json customers = nlohmann::ordered_json::array();
  for (const engine::GameObject* object : world_->objects()) {
    if (!object || !object->activeInHierarchy()) continue;
    const int layer = object->layer();
    if (layer == 6 || layer == 11 || layer == 12 || layer == 15) {
      objects.push_back(ObjectEntry(*object));
    }
    if (IsCustomer(*object)) customers.push_back(ObjectEntry(*object));
  }
  state["objects"] = std::move(objects);
  state["customers"] = std::move(customers);
  return state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace aisle::sim
