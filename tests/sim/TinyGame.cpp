#include "tests/sim/TinyGame.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

namespace aisle::sim::test {
namespace {

class SaysOnAwake : public engine::Behaviour<SaysOnAwake> {
 public:
  explicit SaysOnAwake(std::string line = {}) : line_(std::move(line)) {}
  void Awake() override { engine::Log(line_); }

 private:
  std::string line_;
};

// Shows a copy of its notification template 0.3 s after the start.
class Hub : public engine::Behaviour<Hub> {
 public:
  engine::Ref<engine::GameObject> NotificationPref;

  void Start() override { StartSequence(Show()); }

 private:
  engine::Sequence Show() {
    co_await engine::WaitSeconds(0.3f);
    engine::GameObject* pref = NotificationPref.get();
    engine::GameObject* copy = world().Instantiate(*pref, pref->transform().parent());
    copy->SetActive(true);
    world().Destroy(copy, 1.0f);
  }
};

// Hops to a random spot twice a second, so a run depends on its seed.
class Wanderer : public engine::Behaviour<Wanderer> {
 public:
  void Update() override {
    if (world().time().frameCount % 30 != 0) return;
    const float x = engine::Random::Range(-5.0f, 5.0f);
    transform().SetPosition({x, 0, 0});
    engine::Log("wander " + std::to_string(x));
  }
};

}  // namespace

// Customers are recognised by the name of their component.
class NPC : public engine::Behaviour<NPC> {};

void InstallTinyGame(engine::World& world) {
  std::vector<engine::SceneDefinition> scenes;
  scenes.push_back({std::string(kFirstScene), [](engine::World& w) {
                      w.CreateObject("Splash")->AddComponent<SaysOnAwake>("first scene awake");
                    }});
  scenes.push_back({"LoadingScene", [](engine::World& w) { w.CreateObject("Loading"); }});
  scenes.push_back({"MainShopScene", [](engine::World& w) {
                      engine::GameObject* player = w.CreateObject("Player");
                      player->transform().SetPosition({0, 1, 0});
                      engine::GameObject* camera =
                          w.CreateObject("PlayerCamera", &player->transform());
                      camera->transform().SetLocalPosition({0, 0.6f, 0});

                      for (glm::vec3 at : {glm::vec3(4, 0, 0), glm::vec3(0, 0, -10)}) {
                        engine::GameObject* box = w.CreateObject("Box");
                        box->SetLayer(6);
                        box->transform().SetPosition(at);
                      }
                      engine::GameObject* rack = w.CreateObject("Rack");
                      rack->transform().SetPosition({0, 0, 5});
                      rack->transform().SetEulerAngles({0, -90, 0});

                      engine::GameObject* parent = w.CreateObject("Parent");
                      w.CreateObject("HiddenChild", &parent->transform());
                      parent->SetActive(false);

                      engine::GameObject* canvas = w.CreateObject("Canvas");
                      engine::GameObject* pref =
                          w.CreateObject("NotificationPref", &canvas->transform());
                      pref->SetActive(false);
                      engine::GameObject* hub = w.CreateObject("Hub");
                      hub->AddComponent<Hub>()->NotificationPref = pref;
                      hub->AddComponent<SaysOnAwake>("store awake");

                      w.CreateObject("Shopper")->AddComponent<NPC>();
                      engine::GameObject* wanderer = w.CreateObject("Wanderer");
                      wanderer->SetLayer(11);
                      wanderer->AddComponent<Wanderer>();
                    }});
  world.scenes().SetBuildList(std::move(scenes));
}

}  // namespace aisle::sim::test
