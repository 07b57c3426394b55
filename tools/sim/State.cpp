// The state of a run as JSON: what `dump` prints and `--json` writes.

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/Halo.h"
#include "engine/render/Outline.h"
#include "tools/sim/Runner.h"
#include "tools/sim/Subsystems.h"

namespace aisle::sim {

// Scales by a million, rounds to a whole number and scales back. A tiny negative shows why the
// zero test follows: -0.0000004 becomes -0.4, which rounds to -0, and since -0 equals 0 the plain
// 0 is returned.
double Rounded(double value) {
  const double r = std::round(value * 1e6) / 1e6;
  return r == 0 ? 0 : r;  // no "-0"
}

// Large values switch to exponent form, so 1234567 comes out as 1.23457e+06. Even a long result
// such as -1.23457e-308 takes 13 characters, so the buffer never cuts one short.
std::string FormatNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

namespace {

nlohmann::ordered_json Vector(const glm::vec3& v) {
  // Three bare numbers in braces become a JSON array; braces become an object only when each
  // element is a pair that starts with a string, as in ObjectEntry.
  return {Rounded(v.x), Rounded(v.y), Rounded(v.z)};
}

nlohmann::ordered_json ObjectEntry(const engine::GameObject& object) {
  const engine::Transform& t = object.transform();
  return {{"name", object.name()},
          {"layer", object.layer()},
          {"position", Vector(t.position())},
          {"euler", Vector(t.eulerAngles())}};
}

// A customer's animator: its state and parameters.
nlohmann::ordered_json AnimatorEntry(const engine::GameObject& object) {
  // The animator may sit on a child instead of the object itself. Without one the entry is JSON
  // null, so the "animator" key is still written.
  const engine::Animator* animator = object.GetComponentInChildren<engine::Animator>();
  if (!animator) return nullptr;
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const engine::Animator::ParameterValue& p : animator->parameterValues()) {
    if (p.type == engine::AnimatorParameterType::Bool ||
        p.type == engine::AnimatorParameterType::Trigger) {
      // Parameter values are held as numbers whatever their type; bools and triggers are turned
      // back into true or false here, and the other types stay rounded numbers.
      parameters[p.name] = p.value != 0;
    } else {
      parameters[p.name] = Rounded(p.value);
    }
  }
  return {{"state", animator->GetCurrentAnimatorStateInfo(0).name},
          {"parameters", std::move(parameters)}};
}

// Goes by the type's name, with or without a namespace: "NPC" and "shop::NPC" match, while
// "ShopNPC" does not because the suffix must include the "::".
bool IsCustomer(const engine::GameObject& object) {
  for (const auto& component : object.components()) {
    const std::string type = component->TypeName();
    if (type == "NPC" || type.ends_with("::NPC")) return true;
  }
  return false;
}

}  // namespace

// Builds the whole document afresh on each call. The ordered JSON type keeps keys in the order
// they are added, so the order of the statements below is the order of the sections in the output.
std::string Runner::StateJson() const {
  const engine::Time& time = world().time();
  nlohmann::ordered_json state;
  state["time"] = Rounded(time.time);
  state["frame"] = time.frameCount;
  state["scene"] = world().scenes().activeSceneName();
  subsystems_->AddStore(state);
  subsystems_->AddUi(state);

  // Starts as an explicit array so that a run without notifications prints [], where a default
  // JSON value would print null. The other lists below do the same.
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

  nlohmann::ordered_json played = nlohmann::ordered_json::array();
  for (const SoundRecord& r : played_) {
    played.push_back({{"clip", r.clip},
                      {"source", r.source},
                      {"oneShot", r.oneShot},
                      {"time", Rounded(r.time)},
                      {"frame", r.frame}});
  }
  state["played"] = std::move(played);
  nlohmann::ordered_json voices = nlohmann::ordered_json::array();
  for (const engine::Voice& v : engine::AudioSystem::Of(world()).voices()) {
    // A voice can be without a source or a clip; the empty string then stands in, so each entry
    // has the same keys.
    const engine::AudioSource* source = v.source.get();
    voices.push_back({{"clip", v.clip ? v.clip->name : std::string()},
                      {"source", source ? source->gameObject().name() : std::string()},
                      {"audible", v.audible()},
                      {"volume", Rounded(v.effectiveVolume)},
                      {"oneShot", v.oneShot},
                      {"loop", v.loop}});
  }
  state["voices"] = std::move(voices);
  state["listener"] = Rounded(engine::AudioSystem::Of(world()).listenerVolume());
  AddFlags(world(), state);
  // The "goods" section exists only when the census option is on; otherwise the key is left out
  // altogether, not written as empty.
  if (options_.goodsCensus) {
    nlohmann::ordered_json live = nlohmann::ordered_json::object();
    nlohmann::ordered_json gone = nlohmann::ordered_json::object();
    for (int k = 0; k < kGoodsPlaces; ++k) {
      const std::string place(GoodsPlaceName(static_cast<GoodsPlace>(k)));
      live[place] = goods_.live[static_cast<size_t>(k)];
      gone[place] = goods_.gone[static_cast<size_t>(k)];
    }
    state["goods"] = {{"live", std::move(live)}, {"gone", std::move(gone)}};
  }

  if (engine::GameObject* player = FindPlayer()) {
    // Position is read from the player but the angles from whatever Camera() picks: turning about
    // y is the yaw, about x the pitch. Camera() returns a reference in every case, so no null test
    // is needed.
    const glm::vec3 camera = Subsystems::Camera(*player).transform().eulerAngles();
    state["player"] = {{"name", player->name()},
                       {"position", Vector(player->transform().position())},
                       {"yaw", Rounded(camera.y)},
                       {"pitch", Rounded(camera.x)}};
  } else {
    // The key stays, with null, so a reader can tell a scene without a player from a missing
    // section.
    state["player"] = nullptr;
  }

  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  nlohmann::ordered_json customers = nlohmann::ordered_json::array();
  nlohmann::ordered_json effects = nlohmann::ordered_json::array();
  // One walk fills three lists, and an object may land in several of them. Inactive objects are
  // dropped here, whereas AddUi lists hidden elements and marks them as not shown.
  for (const engine::GameObject* object : world().objects()) {
    if (!object || !object->activeInHierarchy()) continue;
    const int layer = object->layer();
    // The layers limit only the "objects" list; a customer or a hinted object on another layer
    // still reaches its own list below.
    if (layer == 6 || layer == 11 || layer == 12 || layer == 15) {
      objects.push_back(ObjectEntry(*object));
    }
    if (IsCustomer(*object)) {
      nlohmann::ordered_json entry = ObjectEntry(*object);
      entry["animator"] = AnimatorEntry(*object);
      customers.push_back(std::move(entry));
    }
    const engine::Outline* outline = object->GetComponent<engine::Outline>();
    const engine::Halo* halo = object->GetComponent<engine::Halo>();
    // Having either component is enough for an entry, even when it is disabled. A missing
    // component and a disabled one both read as false.
    if (outline || halo) {
      effects.push_back({{"name", object->name()},
                         {"outline", outline && outline->enabled()},
                         {"halo", halo && halo->enabled()}});
    }
  }
  state["objects"] = std::move(objects);
  state["customers"] = std::move(customers);
  state["hints"] = std::move(effects);
  // Indents by two and leaves non-ASCII letters as they are. The replace handler swaps invalid
  // UTF-8 for the replacement character; the default one would throw, and a single bad byte in a
  // name or log line would cost the whole dump.
  return state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace aisle::sim
