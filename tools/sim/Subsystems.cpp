/*
 * Carries out the script commands that touch the UI, the input axes and the key-value store, and
 * writes those same parts into the JSON state. Instance methods reach the world and the store
 * through one private State, filled by the constructor; the static helpers need nothing but the
 * object they are given. A target that does not exist makes a command fail, while one that exists
 * but cannot be operated only logs a warning. If the save did not open, the reason is kept,
 * WorldReady does nothing and the store commands answer Unrunnable with that reason.
 */
#include "tools/sim/Subsystems.h"

#include <cstdio>
#include <glm/common.hpp>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/Game.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/KeyValueStoreSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/player/PlayerCharacter.h"

namespace aisle::sim {

namespace {

using engine::Quoted;

CommandResult Fail(std::string seen) { return {Outcome::Failed, std::move(seen)}; }

// A player can only operate what is shown and interactable; say why not.
bool Operable(const engine::Selectable& element, std::string_view verb, std::string_view name) {
  const engine::GameObject& object = element.gameObject();
  std::string why;
  // Visibility is tested first, so an element that is both hidden and not interactable is reported
  // as hidden.
  if (!Subsystems::Shown(object)) {
    why = "it is hidden";
  } else if (!element.IsInteractable()) {
    why = "it is not interactable";
  } else {
    return true;
  }
  // Only a warning: Type and Slide skip the change and return their default result, just as Press
  // does for a click that did not land.
  engine::LogWarning(std::string(verb) + " " + Quoted(name) + " did nothing: " + why);
  return false;
}

}  // namespace

// Holds references, so the world and the store must outlive it. An empty storeError means the save
// is open, and the methods test it for exactly that.
struct Subsystems::State {
  engine::World& world;
  engine::KeyValueStore& store;
  std::string storeError;
};

Subsystems::Subsystems(Game& game, const std::filesystem::path& dataDir)
    : state_(std::make_unique<State>(game.world(), game.store())) {
  // Each game opens the save from disk, so a restart reads back what was saved.
  if (!game.saveError().empty()) {
    // Recorded instead of thrown, so the error surfaces through storeError() or at the first store
    // command.
    state_->storeError = "cannot open the save in " + dataDir.string() + ": " + game.saveError();
  }
}

const std::string& Subsystems::storeError() const { return state_->storeError; }

// Defined here because the unique_ptr can delete State only where the struct is complete; the
// header merely declares it.
Subsystems::~Subsystems() = default;

void Subsystems::WorldReady() {
  if (!state_->storeError.empty()) return;
  // Saves a few seconds after a write, as in play; on game time, so that the
  // flushes of a run do not depend on how fast the machine is.
  engine::World& world = state_->world;
  // The lambda captures the World behind the local reference, not the local itself, so the clock
  // stays valid after this method returns, for as long as the world lives.
  world.GetOrAddSystem<engine::KeyValueStoreSystem>().SetClock(
      [&world] { return world.time().unscaledTime; });
}

// Leaves the decision to the UI system's own click instead of calling Operable, and passes on the
// reason that click gives when nothing was pressed.
CommandResult Subsystems::Press(engine::GameObject& button) {
  engine::ClickOutcome outcome = engine::UISystem::Of(state_->world).Click(button);
  if (!outcome.clicked()) {
    engine::LogWarning("press " + Quoted(button.name()) + " did nothing: " + outcome.message);
  }
  return {};
}

CommandResult Subsystems::Type(const std::vector<engine::GameObject*>& objects,
                               std::string_view name, const std::string& text) {
  // Null means that none of the objects has a field. If only inactive ones have it, FirstWith
  // still returns the first of those, and Operable then refuses it with a warning.
  engine::InputField* field = FirstWith<engine::InputField>(objects);
  if (!field) return Fail("no input field named " + Quoted(name));
  if (Operable(*field, "type", name)) field->SetText(text);
  return {};
}

CommandResult Subsystems::Slide(const std::vector<engine::GameObject*>& objects,
                                std::string_view name, float value) {
  // Follows the same path as Type: find, check, then set. The value is handed on as given, without
  // comparing it to the slider's range here.
  engine::Slider* slider = FirstWith<engine::Slider>(objects);
  if (!slider) return Fail("no slider named " + Quoted(name));
  if (Operable(*slider, "slide", name)) slider->SetValue(value);
  return {};
}

CommandResult Subsystems::SetAxis(std::string_view name, float value) {
  // The first axis command creates the input system if the world has none; until then AddUi
  // reports no axes.
  state_->world.GetOrAddSystem<engine::Input>().SetAxis(name, value);
  return {};
}

CommandResult Subsystems::KvSet(const Command& c) {
  // Unrunnable and not Failed, since the trouble is the save itself and not something the script
  // expected of the game.
  if (!state_->storeError.empty()) return {Outcome::Unrunnable, state_->storeError};
  engine::KeyValueStore& store = state_->store;
  // The script's own value kind picks the setter, so writing a key also decides how ExpectKv will
  // compare it later. Text comes from c.text, both numeric kinds from the first number.
  switch (c.valueKind) {
    case ValueKind::Text: store.SetString(c.name, c.text); break;
    case ValueKind::Float: store.SetFloat(c.name, static_cast<float>(c.numbers[0])); break;
    case ValueKind::Int: store.SetInt(c.name, static_cast<int32_t>(c.numbers[0])); break;
  }
  return {};
}

CommandResult Subsystems::ExpectKv(const Command& c) {
  if (!state_->storeError.empty()) return {Outcome::Unrunnable, state_->storeError};
  const engine::KeyValueStore& store = state_->store;
  // The kind found in the store, not the way the script wrote the value, decides the comparison. A
  // text key holding "7" is compared as text with what was written, while an int key holding 7 is
  // compared with the number parsed from it. A key that is not stored at all is a failure.
  std::optional<engine::ValueKind> kind = store.KindOf(c.name);
  if (!kind) return Fail("the key " + Quoted(c.name) + " is not stored");
  if (*kind == engine::ValueKind::Text) {
    const std::string value = store.GetString(c.name);
    if (CompareTexts(value, c.op, c.text)) return {};
    return Fail("the text " + Quoted(value));
  }
  std::optional<double> expected = ParseNumber(c.text);
  const bool isInt = *kind == engine::ValueKind::Int;
  // A numeric key cannot be compared with something that is not a number, so this is a mistake in
  // the script and not a failed expectation.
  if (!expected) {
    return {Outcome::Unrunnable, "the key " + Quoted(c.name) + " holds " +
                                     (isInt ? "an int" : "a float") + ", and " + Quoted(c.text) +
                                     " is not a number"};
  }
  const double value = isInt ? store.GetInt(c.name) : store.GetFloat(c.name);
  if (CompareNumbers(value, c.op, *expected)) return {};
  return Fail(std::string(isInt ? "the int " : "the float ") + FormatNumber(value));
}

// Looks nothing up and always fails: the caller must already know that the object lacks these
// components. NoButton works the same way.
CommandResult Subsystems::NoText(std::string_view name) const {
  return Fail("the object " + Quoted(name) + " has no UI text or input field");
}

CommandResult Subsystems::NoButton(std::string_view name) const {
  return Fail("the object " + Quoted(name) + " has no button");
}

std::optional<std::string> Subsystems::TextOf(const engine::GameObject& object) {
  // An input field wins over a text on the same object. No value means the object has neither,
  // which differs from an empty string in one of them.
  if (auto* field = object.GetComponent<engine::InputField>()) return field->text();
  if (auto* text = object.GetComponent<engine::Text>()) return text->text;
  return std::nullopt;
}

std::optional<bool> Subsystems::Interactable(const engine::GameObject& object) {
  // Asks for the base type that input fields and sliders share, so one lookup serves the different
  // kinds of element. No value means there is nothing to ask, which is not the same as false.
  if (auto* selectable = object.GetComponent<engine::Selectable>()) {
    return selectable->IsInteractable();
  }
  return std::nullopt;
}

bool Subsystems::Shown(const engine::GameObject& object) {
  if (!object.activeInHierarchy()) return false;
  // A canvas group at alpha 0 hides everything under it, up to a group that
  // ignores its parents.
  for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
    const engine::CanvasGroup* group = t->gameObject().GetComponent<engine::CanvasGroup>();
    // A disabled group counts as absent: it neither hides anything nor ends the climb.
    if (!group || !group->enabled()) continue;
    // Tested before ignoreParentGroups, because a group that ignores its parents still hides its
    // own content when its alpha is 0.
    if (group->alpha <= 0) return false;
    if (group->ignoreParentGroups) break;
  }
  return true;
}

engine::GameObject& Subsystems::Camera(engine::GameObject& player) {
  if (auto* character = player.GetComponent<PlayerCharacter>()) {
    // A character whose camera is not set falls through to the search among the children.
    if (engine::Transform* camera = character->CameraTransform.get()) return camera->gameObject();
  }
  for (engine::Transform* child : player.transform().children()) {
    if (child->gameObject().GetComponentInChildren<engine::Camera>(true)) {
      // Returns the direct child, even if the camera itself sits deeper below it, so callers read
      // and turn that child's transform.
      return child->gameObject();
    }
  }
  const auto& children = player.transform().children();
  if (!children.empty()) return children.front()->gameObject();
  return player;
}

glm::vec3 Subsystems::Centre(const engine::GameObject& object) {
  // The aiming ray hits solid colliders, so their middle is what a player aims at.
  std::optional<engine::Bounds> solid;
  for (const engine::Collider* collider : object.GetComponentsInChildren<engine::Collider>()) {
    // Triggers and disabled colliders must not shift the aim, as the ray does not stop at them.
    if (!collider->enabled() || collider->isTrigger()) continue;
    // The first box starts the union and later ones grow it; starting from a default box could
    // pull in a point that is no part of the object. Boxes spanning x 0 to 1 and 4 to 5 join to 0
    // to 5, with the centre at 2.5.
    if (solid) {
      solid->Encapsulate(collider->bounds());
    } else {
      solid = collider->bounds();
    }
  }
  if (solid) return solid->center;
  // Else the middle of the box around every mesh it draws.
  glm::vec3 low(std::numeric_limits<float>::max());
  // Uses lowest() because min() is the smallest positive float, which would be wrong for an object
  // whose coordinates are all negative.
  glm::vec3 high(std::numeric_limits<float>::lowest());
  bool any = false;
  for (const engine::MeshRenderer* renderer :
       object.GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    const engine::Transform& t = renderer->transform();
    // The three bits of the counter choose the side on x, y and z: corner 5, binary 101, gives
    // (+0.5, -0.5, +0.5). Each of the eight corners is transformed on its own, since after a
    // rotation any of them may be the outermost.
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                           (corner & 4) ? 0.5f : -0.5f);
      const glm::vec3 p = t.TransformPoint(renderer->center + renderer->size * sign);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    any = true;
  }
  // Without an enabled renderer, low and high still hold their extreme starting values and have no
  // usable middle, so the object's position is the last resort.
  if (any) return (low + high) * 0.5f;
  return object.transform().position();
}

void Subsystems::PlaceDirectly(engine::GameObject& object, const glm::vec3& position) {
  // A live mover would sweep there and stop at the first wall.
  engine::CharacterController* mover = object.GetComponent<engine::CharacterController>();
  // False also when there is no mover, which makes the two calls below free of null tests. A mover
  // that was already off stays off.
  const bool wasEnabled = mover && mover->enabled();
  if (wasEnabled) mover->SetEnabled(false);
  object.transform().SetPosition(position);
  if (wasEnabled) mover->SetEnabled(true);
}

void Subsystems::AddStore(nlohmann::ordered_json& state) const {
  const engine::KeyValueStore& store = state_->store;
  nlohmann::ordered_json entries = nlohmann::ordered_json::object();
  for (const std::string& key : store.Keys()) {
    // A key for which the store gives no kind is treated as text. Only floats are rounded; ints
    // are written exactly.
    switch (store.KindOf(key).value_or(engine::ValueKind::Text)) {
      case engine::ValueKind::Text:
        entries[key] = {{"kind", "text"}, {"value", store.GetString(key)}};
        break;
      case engine::ValueKind::Float:
        entries[key] = {{"kind", "float"}, {"value", Rounded(store.GetFloat(key))}};
        break;
      case engine::ValueKind::Int:
        entries[key] = {{"kind", "int"}, {"value", store.GetInt(key)}};
        break;
    }
  }
  state["store"] = std::move(entries);
}

void Subsystems::AddUi(nlohmann::ordered_json& state) const {
  using Json = nlohmann::ordered_json;
  Json texts = Json::array();
  Json buttons = Json::array();
  Json fields = Json::array();
  Json sliders = Json::array();
  Json images = Json::array();
  engine::UISystem& ui = engine::UISystem::Of(state_->world);
  // Scale from screen pixels to reference units, per axis: on a screen half the reference width, x
  // 100 becomes 200. Raising the size to at least 1 prevents a division by zero when the screen
  // has no size.
  const glm::vec2 toReference =
      glm::vec2(kReferenceWidth, kReferenceHeight) / glm::max(ui.screenSize(), glm::vec2(1));
  // Where an element lies, in the reference coordinates of tap and drag.
  auto rectOf = [&](const engine::GameObject& object) -> Json {
    const engine::UIRect rect = ui.ScreenRectOf(object);
    // An element without an area gets null, so that a script is not given a point to tap that is
    // not there.
    if (rect.empty()) return nullptr;
    const glm::vec2 min = rect.min * toReference;
    const glm::vec2 max = rect.max * toReference;
    return Json::array({Rounded(min.x), Rounded(min.y), Rounded(max.x), Rounded(max.y)});
  };
  auto colour = [](const glm::vec4& c) {
    return Json::array({Rounded(c.r), Rounded(c.g), Rounded(c.b), Rounded(c.a)});
  };
  // Hidden elements are listed too, with "shown" false. The tests are independent, so an object
  // carrying both an image and a button appears in both lists.
  for (const engine::GameObject* object : state_->world.objects()) {
    if (!object) continue;
    const bool shown = Shown(*object);
    if (auto* text = object->GetComponent<engine::Text>()) {
      texts.push_back({{"name", object->name()},
                       {"shown", shown},
                       {"text", text->text},
                       {"colour", colour(text->color())}});
    }
    if (auto* image = object->GetComponent<engine::Image>()) {
      images.push_back({{"name", object->name()},
                        {"shown", shown},
                        {"fill", Rounded(image->fillAmount())},
                        {"colour", colour(image->color())},
                        {"rect", rectOf(*object)}});
    }
    if (auto* button = object->GetComponent<engine::Button>()) {
      buttons.push_back({{"name", object->name()},
                         {"shown", shown},
                         {"interactable", button->IsInteractable()},
                         {"rect", rectOf(*object)}});
    }
    if (auto* field = object->GetComponent<engine::InputField>()) {
      fields.push_back({{"name", object->name()},
                        {"shown", shown},
                        {"interactable", field->IsInteractable()},
                        {"text", field->text()}});
    }
    if (auto* slider = object->GetComponent<engine::Slider>()) {
      sliders.push_back({{"name", object->name()},
                         {"shown", shown},
                         {"interactable", slider->IsInteractable()},
                         {"value", Rounded(slider->value())},
                         {"min", Rounded(slider->minValue())},
                         {"max", Rounded(slider->maxValue())}});
    }
  }
  state["ui"] = {{"texts", std::move(texts)},
                 {"buttons", std::move(buttons)},
                 {"inputFields", std::move(fields)},
                 {"sliders", std::move(sliders)},
                 {"images", std::move(images)}};

  Json axes = Json::object();
  // Looks the input system up without creating it, so that writing the state does not change the
  // world; with none present, "axes" is an empty object.
  if (auto* input = state_->world.GetSystem<engine::Input>()) {
    for (const std::string& name : input->axisNames()) axes[name] = Rounded(input->GetAxis(name));
  }
  state["axes"] = std::move(axes);
}

}  // namespace aisle::sim
