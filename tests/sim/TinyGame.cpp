/*
 * Supplies the scenes as builder functions and gives the world the physics system the store's
 * colliders need. BuildStore places the objects, then passes the canvas and a new Till to
 * BuildHud, which creates the widgets and fills in the Till's references. Those references are set
 * after the component is added, so the code relies on Awake running only once they are in place.
 * The small behaviours show their effects through log lines, texts and a notification event that a
 * script can check.
 */
#include "tests/sim/TinyGame.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Notifications.h"

namespace aisle::sim::test {
namespace {

// Used in both the first scene and the store with different lines, so the log tells which of them
// has woken.
class SaysOnAwake : public engine::Behaviour<SaysOnAwake> {
 public:
  explicit SaysOnAwake(std::string line = {}) : line_(std::move(line)) {}
  void Awake() override { engine::Log(line_); }

 private:
  std::string line_;
};

// Shows a copy of its notification template 0.3 s after the start, as the
// store hub does.
class Hub : public engine::Behaviour<Hub> {
 public:
  engine::Ref<engine::GameObject> NotificationPref;

  void Start() override { StartSequence(Show()); }

 private:
  // Copies the template under the template's own parent, so the copy lands on the same canvas.
  // Text is set before the copy is activated, so it never shows the template's wording. The
  // delayed Destroy does not hold up the sequence: the event fires at about 0.3 s, with the copy
  // on screen until about 1.3 s.
  engine::Sequence Show() {
    co_await engine::WaitSeconds(0.3f);
    engine::GameObject* pref = NotificationPref.get();
    engine::GameObject* copy = world().Instantiate(*pref, pref->transform().parent());
    // The copy is still inactive here, so the search is told to include inactive objects.
    copy->GetComponentInChildren<engine::Text>(true)->text = "WELCOME";
    copy->SetActive(true);
    world().Destroy(copy, 1.0f);
    ShoppingScripts::Helper::NotificationShown(world()).Invoke("WELCOME");
  }
};

// Hops to a random spot twice a second, so a run depends on its seed.
class Wanderer : public engine::Behaviour<Wanderer> {
 public:
  void Update() override {
    // Counts frames, not seconds: every 30th frame is twice a second only at 60 frames per second.
    if (world().time().frameCount % 30 != 0) return;
    const float x = engine::Random::Range(-5.0f, 5.0f);
    transform().SetPosition({x, 0, 0});
    engine::Log("wander " + std::to_string(x));
  }
};

// Counts the taps on its button into its text; says what the field and the
// slider were set to.
class Till : public engine::Behaviour<Till> {
 public:
  // BuildHud fills these four; Awake uses them without a null check.
  engine::Ref<engine::Button> buy;
  engine::Ref<engine::Text> counter;
  engine::Ref<engine::InputField> name;
  engine::Ref<engine::Slider> volume;

  void Awake() override {
    // Increments before converting, so the first tap turns the counter from "0" to "1".
    buy->AddListener([this] { counter->text = std::to_string(++taps_); });
    name->onValueChanged.AddListener([](const std::string& t) { engine::Log("name: " + t); });
    volume->onValueChanged.AddListener(
        [](float v) { engine::Log("volume: " + std::to_string(v)); });
  }

 private:
  int taps_ = 0;
};

// Common base for the buttons, the field and the slider: a 160 by 60 rectangle with an image. The
// caller adds the control itself.
engine::GameObject* Element(engine::World& w, const char* name, engine::Transform& parent,
                            glm::vec2 at) {
  engine::GameObject* o = w.CreateObject(name, &parent);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->anchoredPosition = at;
  rect->sizeDelta = {160, 60};
  o->AddComponent<engine::Image>();
  return o;
}

// Lays out one button for each state a press can meet: usable, not interactable, inactive, and
// inside a fully transparent group. The top row is spaced 300 apart with widths of 160, leaving
// gaps of 140, so no button covers another.
void BuildHud(engine::World& w, engine::Transform& canvas, Till& till) {
  engine::GameObject* buy = Element(w, "BuyButton", canvas, {-600, 300});
  till.buy = buy->AddComponent<engine::Button>();
  engine::GameObject* locked = Element(w, "LockedButton", canvas, {-300, 300});
  locked->AddComponent<engine::Button>()->interactable = false;
  Element(w, "HiddenButton", canvas, {0, 300})->AddComponent<engine::Button>();
  w.Find("HiddenButton")->SetActive(false);

  engine::GameObject* panel = w.CreateObject("Panel", &canvas);
  panel->AddComponent<engine::RectTransform>()->sizeDelta = {1920, 1080};
  // GhostButton is active and interactable by its own settings; only this group's alpha makes it
  // invisible.
  panel->AddComponent<engine::CanvasGroup>()->alpha = 0;
  Element(w, "GhostButton", panel->transform(), {300, 300})->AddComponent<engine::Button>();

  engine::GameObject* counter = w.CreateObject("Counter", &canvas);
  counter->AddComponent<engine::RectTransform>()->anchoredPosition = {-600, 0};
  till.counter = counter->AddComponent<engine::Text>();
  till.counter->text = "0";

  engine::GameObject* field = Element(w, "NameField", canvas, {-600, -300});
  till.name = field->AddComponent<engine::InputField>();
  engine::GameObject* slider = Element(w, "Volume", canvas, {0, -300});
  till.volume = slider->AddComponent<engine::Slider>();
}

}  // namespace

// Customers are recognised by the name of their component.
class NPC : public engine::Behaviour<NPC> {};

namespace {

void BuildStore(engine::World& w) {
  engine::GameObject* player = w.CreateObject("Player");
  player->transform().SetPosition({0, 1, 0});
  player->AddComponent<engine::CharacterController>();
  // The camera is a child, so its local 0.6 adds to the player's height of 1 and puts the eye at
  // 1.6.
  engine::GameObject* camera = w.CreateObject("PlayerCamera", &player->transform());
  camera->transform().SetLocalPosition({0, 0.6f, 0});

  // Two objects share one name at different distances from the player, 4 and 10 along the ground,
  // so counting and choosing by name both have something to tell apart.
  for (glm::vec3 at : {glm::vec3(4, 0, 0), glm::vec3(0, 0, -10)}) {
    engine::GameObject* box = w.CreateObject("Box");
    box->SetLayer(6);
    box->transform().SetPosition(at);
  }
  engine::GameObject* rack = w.CreateObject("Rack");
  rack->transform().SetPosition({0, 0, 5});
  rack->transform().SetEulerAngles({0, -90, 0});
  // Aimed at by its solid shape, not by its trigger.
  rack->AddComponent<engine::BoxCollider>()->SetCenter({0, 1, 0});
  // The centre is in the rack's own space. Turned by -90 degrees, an offset of 30 along local z
  // ends up at (-30, 0, 5) in the world, far from the solid shape's centre at (0, 1, 5), so aiming
  // at the wrong one is easy to notice.
  auto* reach = rack->AddComponent<engine::BoxCollider>();
  reach->SetIsTrigger(true);
  reach->SetCenter({0, 0, 30});

  // A wall the player cannot walk through, but can be put past.
  engine::GameObject* wall = w.CreateObject("Wall");
  // Stands between the player at z 0 and the rack at z 5, filling z from 1.9 to 2.1 and x from -10
  // to 10.
  wall->transform().SetPosition({0, 1, 2});
  wall->AddComponent<engine::BoxCollider>()->SetSize({20, 4, 0.2f});

  engine::GameObject* parent = w.CreateObject("Parent");
  // Never switched off itself; it is hidden only because its parent is.
  w.CreateObject("HiddenChild", &parent->transform());
  parent->SetActive(false);

  engine::GameObject* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* pref = w.CreateObject("NotificationPref", &canvas->transform());
  pref->AddComponent<engine::RectTransform>();
  engine::GameObject* message = w.CreateObject("Message", &pref->transform());
  message->AddComponent<engine::RectTransform>();
  message->AddComponent<engine::Text>();
  // Stays inactive, since it serves only as the template the Hub copies.
  pref->SetActive(false);
  BuildHud(w, canvas->transform(), *w.CreateObject("Till")->AddComponent<Till>());
  engine::GameObject* hub = w.CreateObject("Hub");
  hub->AddComponent<Hub>()->NotificationPref = pref;
  hub->AddComponent<SaysOnAwake>("store awake");

  // The object's name differs from its component's, so a customer count that went by object names
  // would find none.
  w.CreateObject("Shopper")->AddComponent<NPC>();
  engine::GameObject* wanderer = w.CreateObject("Wanderer");
  wanderer->SetLayer(11);
  wanderer->AddComponent<Wanderer>();
}

}  // namespace

void InstallTinyGame(engine::World& world) {
  world.GetOrAddSystem<engine::PhysicsWorld>();
  std::vector<engine::SceneDefinition> scenes;
  // Builders are passed as functions, so the objects are made when a builder is called on a world,
  // not while this list is put together.
  scenes.push_back({std::string(kFirstScene), [](engine::World& w) {
                      w.CreateObject("Splash")->AddComponent<SaysOnAwake>("first scene awake");
                    }});
  scenes.push_back({"LoadingScene", [](engine::World& w) { w.CreateObject("Loading"); }});
  scenes.push_back({"MainShopScene", BuildStore});
  world.scenes().SetBuildList(std::move(scenes));
}

}  // namespace aisle::sim::test
