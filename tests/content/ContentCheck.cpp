// The content check: builds every scene and template and verifies the names,
// layers, triggers, points, slot counts and catalog rules the game's code
// relies on. Each check reports every missing or broken piece by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/Data.h"
#include "content/Game.h"
#include "content/Kit.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/ShelfReference.h"
#include "game/customers/CashRegister.h"
#include "game/customers/NPC.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace {

using aisle::content::Data;
using engine::GameObject;
using engine::Transform;

// Collects every problem so one run names them all.
class Problems {
 public:
  void Add(std::string problem) { list_.push_back(std::move(problem)); }
  // The message is built by the caller even when the check passes, so its expression must be valid
  // in both cases.
  void Check(bool ok, const std::string& problem) {
    if (!ok) Add(problem);
  }
  std::string Report() const {
    std::string out;
    // Each problem starts on a line of its own, so the list reads well behind the test framework's
    // failure text.
    for (const std::string& p : list_) out += "\n  - " + p;
    return out;
  }
  bool empty() const { return list_.empty(); }

 private:
  std::vector<std::string> list_;
};

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Starts with the game installed but no scene loaded: tests of templates work on that directly,
// and scene tests call LoadStore first. Problems found on the way are only collected, so a test
// that uses them has to end with Finish, or it passes whatever it found.
class ContentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<engine::World>();
    aisle::InstallGame(*world_);
  }

  // A failed load is fatal only inside this helper; the calling test carries on without its scene.
  void LoadStore() { ASSERT_TRUE(world_->scenes().LoadSceneNow(aisle::kStoreScene)); }

  // The one object of that name in the scene, hidden ones included.
  GameObject* One(const std::string& name) {
    // Objects are found whether active or not, since many panels and props start hidden. A missing
    // name is recorded and gives nullptr; a repeated one is recorded too, but the first match is
    // returned so that later checks can still run.
    auto all = world_->FindAll(name, true);
    if (all.empty()) {
      problems_.Add("no object \"" + name + "\"");
      return nullptr;
    }
    if (all.size() > 1)
      problems_.Add("\"" + name + "\" is not unique (" + std::to_string(all.size()) + ")");
    return all.front();
  }
  template <class T>
  T* With(const std::string& name, const char* what) {
    // A missing object is reported by One and a missing component here, so each fault appears
    // under its own message. Either way the result is nullptr and callers must test it.
    GameObject* o = One(name);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) problems_.Add("\"" + name + "\" has no " + what);
    return c;
  }
  // A missing object is already recorded by One, so the layer is compared only when there is one.
  void Layer(const std::string& name, int layer) {
    if (GameObject* o = One(name)) {
      problems_.Check(o->layer() == layer, "\"" + name + "\" is on layer " +
                                               std::to_string(o->layer()) + ", not " +
                                               std::to_string(layer));
    }
  }
  void Trigger(const std::string& name) {
    // Needs a collider before it can ask for the trigger flag, so an object without one is
    // reported for that alone.
    if (auto* c = With<engine::Collider>(name, "collider")) {
      problems_.Check(c->isTrigger(), "\"" + name + "\" is not a trigger volume");
    }
  }
  // Counts the names prefix0, prefix1 and so on until the first one that is absent. A gap ends the
  // count: with points 0, 1 and 3 the answer is 2, so numbering has to be continuous from 0.
  int Count(const std::string& prefix) {
    int n = 0;
    while (!world_->FindAll(prefix + std::to_string(n), true).empty()) ++n;
    return n;
  }
  // A minimum, not an exact number, so scenes may add more points as long as the numbering has no
  // gap.
  void AtLeast(const std::string& prefix, int n) {
    int found = Count(prefix);
    problems_.Check(found >= n, "only " + std::to_string(found) + " of " + std::to_string(n) +
                                    " points \"" + prefix + "0..\"");
  }
  // The expectation is not fatal, so a test may call this midway to have the missing pieces named
  // before a later ASSERT stops it.
  void Finish() { EXPECT_TRUE(problems_.empty()) << problems_.Report(); }

  std::unique_ptr<engine::World> world_;
  Problems problems_;
};

TEST_F(ContentCheck, BuildListHasTheThreeScenesInOrder) {
  auto& scenes = world_->scenes();
  ASSERT_EQ(scenes.sceneCount(), 3);
  // Positions matter as well as names, since scenes can also be loaded by index, as the loop below
  // does. One frame after each load shows that the scene starts up.
  EXPECT_EQ(scenes.IndexOf(aisle::kFirstScene), 0);
  EXPECT_EQ(scenes.IndexOf(aisle::kLoadingScene), 1);
  EXPECT_EQ(scenes.IndexOf("MainShopScene"), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(scenes.LoadSceneNow(i)) << i;
    world_->Step(1.0f / 60);
  }
}

// A fresh save of its own, as the front end and the runner open one.
class TempSave {
 public:
  // The store is opened only if the folder could be made, as && stops at the first failure. The
  // constructor cannot report an error itself, so tests have to assert ok().
  TempSave() { ok_ = dir_.ok() && store_.Open(dir_.path()).ok(); }
  // Closes the store before the members are destroyed; the folder is declared first and therefore
  // goes last.
  ~TempSave() { store_.Close(); }
  bool ok() const { return ok_; }

 private:
  engine::TemporaryFolder dir_{"aisle-content-"};
  engine::KeyValueStore store_;
  bool ok_ = false;
};

TEST_F(ContentCheck, ScenesRunCleanly) {
  // Every scene, with the store shown as the game shows it, runs two
  // seconds without a warning or an error.
  TempSave save;
  ASSERT_TRUE(save.ok());
  for (const char* scene : {aisle::kFirstScene, aisle::kLoadingScene, aisle::kStoreScene}) {
    // One capture for each scene, so a line is reported under the scene that wrote it.
    engine::LogCapture log;
    ASSERT_TRUE(world_->scenes().LoadSceneNow(scene));
    if (std::string(scene) == aisle::kStoreScene) {
      // These two are switched on by hand, so the store runs with its manager and player without
      // waiting for a cutscene.
      for (const char* name : {"Manager", "Player"}) {
        for (GameObject* o : world_->FindAll(name, true)) o->SetActive(true);
      }
    }
    // 120 frames are the two seconds. The loop ends early when a scene moves on to another by
    // itself, so that later lines are not charged to the wrong scene.
    for (int i = 0; i < 120 && world_->scenes().activeSceneName() == scene; ++i) {
      world_->Step(1.0f / 60);
    }
    for (const engine::LogLine& line : log.lines()) {
      // Anything above the plain log level counts, so a new warning anywhere in these two seconds
      // fails the test.
      if (line.level != engine::LogLevel::Log) problems_.Add(std::string(scene) + ": " + line.text);
    }
  }
  Finish();
}

TEST_F(ContentCheck, TheStoreMusicStartsOnceAndKeepsPlaying) {
  TempSave save;
  ASSERT_TRUE(save.ok());
  int starts = 0;
  // Registered before the scene loads, so a start during loading is counted too. The comparison
  // gives 0 or 1, and a voice without a clip adds nothing.
  const int listener = engine::AudioSystem::Of(*world_).voiceStarted.Add(
      [&](const engine::Voice& voice) { starts += voice.clip && voice.clip->name == "music_store"; });
  ASSERT_TRUE(world_->scenes().LoadSceneNow(aisle::kStoreScene));
  for (GameObject* o : world_->FindAll("Manager", true)) o->SetActive(true);
  for (int i = 0; i < 60; ++i) world_->Step(1.0f / 60);
  // The handler holds a reference to the local counter, so it must be gone before this test
  // returns.
  engine::AudioSystem::Of(*world_).voiceStarted.Remove(listener);
  // Two starts would mean doubled music and none would mean silence; the check after it makes sure
  // the single voice is still playing after a second.
  EXPECT_EQ(starts, 1);
  GameObject* music = world_->FindAll("BG", true).front();
  EXPECT_TRUE(engine::AudioSystem::Of(*world_).IsPlaying(*music->GetComponent<engine::AudioSource>()));
}

TEST_F(ContentCheck, LoadingScreenHasItsPieces) {
  ASSERT_TRUE(world_->scenes().LoadSceneNow(aisle::kLoadingScene));
  With<engine::Text>("loadingText", "text");
  if (auto* bar = With<engine::Image>("loadingBar", "image")) {
    // The image has to be of the filled type for the bar to show a fraction of itself; the other
    // image types do not use a fill amount.
    problems_.Check(bar->type == engine::ImageType::Filled, "loadingBar is not a filled image");
  }
  auto* group = With<engine::CanvasGroup>("loadingCanvasGroup", "canvas group");
  auto* start = With<engine::Button>("startButton", "button");
  One("LoadingScreen");
  if (group && start) {
    // The fade hides the group's object before the button is shown.
    GameObject* button = &start->gameObject();
    // A child cannot be shown while its parent is hidden, so the button has to live outside the
    // group that fades away.
    problems_.Check(!button->transform().IsChildOf(group->transform()),
                    "startButton would vanish with loadingCanvasGroup");
    problems_.Check(button->GetComponentInParent<engine::CanvasGroup>() != nullptr,
                    "startButton is under no canvas group");
    // Acts out the end of the fade. Testing activeInHierarchy instead of the button's own flag
    // also catches any other hidden ancestor.
    group->gameObject().SetActive(false);
    button->SetActive(true);
    problems_.Check(button->activeInHierarchy(), "startButton cannot be shown after the fade");
  }
  Finish();
}

TEST_F(ContentCheck, StoreObjectsLayersAndTriggers) {
  LoadStore();
  for (const char* name : {"Manager",
                           "Player",
                           "GameStarter",
                           "Cutscene",
                           "OpenDoorCutscene",
                           "BoxOne",
                           "BoxTwo",
                           "CashRegister",
                           "SideCashier",
                           "EmployeeCashier",
                           "Dumpset",
                           "ShoppingNPC",
                           "RandomAudioPlayer",
                           "AudioManager",
                           "EnvNavmesh",
                           "ShoppingAI",
                           "AdsCallerManager",
                           "RewardEffectManager",
                           "MeshOutlines",
                           "OrderedTutorialSequence",
                           "InternetCheck",
                           "FlyOut",
                           "FacePosition",
                           "CameraReference",
                           "PayingZone",
                           "TargetOutCash",
                           "LookPointCash",
                           "LookAtIdle",
                           "ArrivePoint",
                           "desk"}) {
    // Being found is the whole test for these names; One also complains when a second object
    // carries the same name, since a search by name could then pick the wrong one.
    One(name);
  }
  // Sounds the game finds by object name must be active, with a source.
  for (const char* name :
       {"WinsoundNextLevel", "BG", "etfx_explosion_scan", "etfx_explosion_laserTrash",
        "StoneImpactFround", "openDoorSound", "doorCloseSound", "Crafting Metallic item 5"}) {
    if (auto* source = With<engine::AudioSource>(name, "sound source")) {
      problems_.Check(source->clip != nullptr, std::string("\"") + name + "\" has no clip");
    }
  }
  if (GameObject* hub = One("Manager")) {
    // The child count is tested first, because GetChild(0) needs a child to return.
    problems_.Check(
        hub->transform().childCount() > 0 &&
            hub->transform().GetChild(0)->gameObject().GetComponent<engine::AudioSource>(),
        "the hub's first child holds no music source");
  }
  // Doors and the computer.
  std::vector<GameObject*> doors;
  // A door is recognised by a name that begins with "door" in either case and by the interact
  // layer. Both are needed: "doorCloseSound" also begins that way, while "OpenDoorCutscene" only
  // contains the word. Empty entries in the object list are skipped.
  for (GameObject* o : world_->objects()) {
    if (o && Lower(o->name()).rfind("door", 0) == 0 &&
        o->layer() == aisle::content::kLayerInteract) {
      doors.push_back(o);
    }
  }
  problems_.Check(doors.size() >= 2, "fewer than two doors (layer 15, named door...)");
  bool front = false;
  for (GameObject* d : doors) {
    problems_.Check(d->GetComponent<engine::Collider>() != nullptr, d->name() + " has no collider");
    // One door is enough: the front door is the one whose first child bears this name, so the
    // child's place matters as much as its name.
    if (d->transform().childCount() > 0 &&
        d->transform().GetChild(0)->gameObject().name() == "CloseStatus") {
      front = true;
    }
  }
  problems_.Check(front, "no door whose first child is \"CloseStatus\"");
  Layer("InteractComputer", 15);
  With<engine::Collider>("InteractComputer", "collider");
  for (const char* t :
       {"CashierTrigger", "ScanTrigger", "TriggerTrash", "BoxDestroyer", "Basket Pick"}) {
    Trigger(t);
  }
  // Goods carried along by code meet the scanner because it has a body.
  With<engine::Rigidbody>("ScanTrigger", "body");
  // Wall and road names.
  int walls = 0, roads = 0;
  for (GameObject* o : world_->objects()) {
    // Only objects with a collider count, since a name alone stops nothing. The words may stand
    // anywhere in the name and in either case.
    if (!o || !o->GetComponent<engine::Collider>()) continue;
    walls += Lower(o->name()).find("wall") != std::string::npos;
    roads += Lower(o->name()).find("road") != std::string::npos;
  }
  problems_.Check(walls >= 10, "few solid objects named ...wall...: " + std::to_string(walls));
  problems_.Check(roads >= 1, "no solid object named ...road...");
  // The expansions' blockers stop furniture by their wall boards.
  for (const char* box : {"BoxOne", "BoxTwo"}) {
    if (GameObject* b = One(box)) {
      // The first collider found in the blocker or below it is the one examined, hidden ones
      // included, so a collider with another name placed ahead of the wall boards fails this
      // check.
      auto* c = b->GetComponentInChildren<engine::Collider>(true);
      problems_.Check(c && Lower(c->gameObject().name()).find("wall") != std::string::npos,
                      std::string(box) + " has no collider named ...wall...");
    }
  }
  Finish();
}

TEST_F(ContentCheck, StorePointsAndSlots) {
  LoadStore();
  // The minimums that the later tests build on: customers, for example, are checked from every
  // PointSpawn that is numbered without a gap.
  AtLeast("SmallBoxPoint", 5);
  AtLeast("BigBoxPoint", 5);
  AtLeast("InsideRoomPoint", 3);
  AtLeast("PointSpawn", 3);
  AtLeast("TargetWayPoint", 1);
  AtLeast("CounterSlot", 6);
  AtLeast("EndSlot", 1);
  AtLeast("EmployeeSlot", 6);
  problems_.Check(Count("PointSpawn") >= 2, "fewer than two different spawn points");
  // Customers wait outside, in front of the shop window.
  for (int i = 0; i < Count("TargetWayPoint"); ++i) {
    if (GameObject* w = One("TargetWayPoint" + std::to_string(i))) {
      // The shop front faces negative z, so a waiting point has to lie beyond -6 on that axis.
      problems_.Check(w->transform().position().z < -6,
                      w->name() + " is not in front of the store");
    }
  }
  // The queue forms behind the anchor: its forward points at the counter.
  if (GameObject* zone = One("PayingZone"); zone && One("FacePosition")) {
    glm::vec3 toFace = One("FacePosition")->transform().position() - zone->transform().position();
    // A positive dot product means less than 90 degrees between the anchor's forward and the way
    // to the service position. The direction need not be exact, only not sideways or backwards.
    problems_.Check(glm::dot(toFace, zone->transform().forward()) > 0,
                    "PayingZone does not face the service position");
  }
  if (GameObject* route = One("CarRoute0")) {
    // A route needs a start and an end; with one waypoint there would be no stretch to drive.
    problems_.Check(route->transform().childCount() >= 2, "CarRoute0 has fewer than 2 waypoints");
  }
  Finish();
}

TEST_F(ContentCheck, CustomersCanWalkTheirRoutes) {
  LoadStore();
  auto* nav = world_->GetSystem<engine::NavMeshWorld>();
  ASSERT_TRUE(nav && nav->hasMesh());
  // Lets the navigation mesh catch up with the scene. The first step gives changed obstacles a
  // chance to register before the pending flag is read, and the limit of 120 frames keeps a mesh
  // that never settles from hanging the test.
  auto settle = [&] {
    world_->Step(1.0f / 60);
    for (int i = 0; i < 120 && nav->carvingPending(); ++i) world_->Step(1.0f / 60);
  };
  settle();
  auto at = [&](const std::string& name) { return One(name)->transform().position(); };
  // A path that ends where it was asked to, within half a unit.
  auto reaches = [&](glm::vec3 from, glm::vec3 to) {
    // An empty path is a failure, and so is one that stops short: the search may return a partial
    // route, so its last point is measured against the goal.
    auto path = nav->CalculatePath(from, to);
    return !path.empty() && glm::distance(path.back(), to) < 0.5f;
  };
  const glm::vec3 inside = at("FacePosition");
  // Every spawn point is tried against four goals and then for the way back. A route in does not
  // prove a route out, so both directions are asked for.
  for (int i = 0; i < Count("PointSpawn"); ++i) {
    const std::string spawn = "PointSpawn" + std::to_string(i);
    for (const char* goal : {"TargetWayPoint0", "PayingZone", "ArrivePoint", "InsideRoomPoint0"}) {
      problems_.Check(reaches(at(spawn), at(goal)), "no walk from " + spawn + " to " + goal);
    }
    problems_.Check(reaches(inside, at(spawn)), "no walk back out to " + spawn);
  }
  // The side room opens to customers once its blocker is gone.
  const glm::vec3 sideRoom{12, 0, 0};
  // Checked while the blocker stands. Without this the later success would prove nothing, because
  // the room might have been open all along.
  problems_.Check(!reaches(inside, sideRoom), "the side room is open before it is bought");
  One("BoxOne")->SetActive(false);
  // Hiding the blocker does not change the mesh at once; asking for a path before it settles would
  // still see the old hole.
  settle();
  problems_.Check(reaches(inside, sideRoom), "the side room stays closed once BoxOne is gone");
  Finish();
}

TEST_F(ContentCheck, CheckoutTerminalAndDisplay) {
  LoadStore();
  GameObject* bank = One("BankInput");
  if (bank) {
    Transform& t = bank->transform();
    // Returns nullptr for a missing parent as well as a missing child, so the lookups below can be
    // nested without a test at every level, and a break high up shows in all checks that depend on
    // it.
    auto child = [](Transform* p, int i) -> Transform* {
      return p && p->childCount() > i ? p->GetChild(i) : nullptr;
    };
    // The terminal is addressed by child positions, not names, so inserting or reordering children
    // in this object breaks it even if it looks the same.
    Transform* screen = child(&t, 1);
    problems_.Check(child(&t, 0) != nullptr, "BankInput has no change mark (child 0)");
    Transform* confirm = child(screen, 0);
    problems_.Check(confirm && confirm->gameObject().GetComponent<engine::Button>(),
                    "BankInput child 1/0 is not the confirm button");
    Transform* entry = child(child(screen, 1), 0);
    // The panel has to start hidden, because it is the act of paying that opens it.
    problems_.Check(entry && !entry->gameObject().activeSelf(),
                    "BankInput child 1/1/0 (the entry panel) is missing or shown");
    problems_.Check(child(entry, 0) != nullptr, "the entry panel has no child 0");
    Transform* field = child(entry, 2);
    problems_.Check(field && field->gameObject().GetComponent<engine::InputField>(),
                    "the entry panel's child 2 is not an input field");
  }
  if (GameObject* list = One("ContainerItems")) {
    Transform* row = list->transform().childCount() ? list->transform().GetChild(0) : nullptr;
    // The parts of the condition are in a needed order: the row must exist and have two children
    // before child 0 and child 1 are read.
    problems_.Check(row && row->childCount() >= 2 &&
                        row->GetChild(0)->gameObject().GetComponent<engine::Text>() &&
                        row->GetChild(1)->gameObject().GetComponent<engine::Text>(),
                    "the receipt row template has no name and price texts");
  }
  if (auto* total = With<engine::Text>("PriceTotal", "text")) {
    // The exact start text matters: the amount is followed by the dollar sign, with no space and
    // no decimals.
    problems_.Check(total->text == "0$", "PriceTotal starts as \"" + total->text + "\"");
  }
  Finish();
}

TEST_F(ContentCheck, TheTerminalIsTitledAfterHowTheCustomerPays) {
  LoadStore();
  auto* counter = world_->FindObjectOfType<CashRegister>(true);
  ASSERT_TRUE(counter);
  GameObject* entry = One("EntryPanel");
  auto* title = With<engine::Text>("EntryTitle", "text");
  ASSERT_TRUE(entry && title);
  // A bare object with just the NPC component is enough, as the title depends on the customer's
  // payment mode and not on a model or animator.
  auto* customer = world_->CreateObject("Payer")->AddComponent<NPC>();
  counter->UsingCharacter = &customer->transform();
  const struct {
    ShoppingScripts::Enum::ModePayement mode;
    const char* title;
  } cases[] = {{ShoppingScripts::Enum::ModePayement::Cash, "CASH PAYMENT"},
               {ShoppingScripts::Enum::ModePayement::MasterCard, "CARD PAYMENT"}};
  for (const auto& c : cases) {
    // Set before the panel is shown, since no frame is stepped in between: the title has to be
    // right at the moment the panel opens.
    customer->Mode = c.mode;
    // As the pay action opens the terminal.
    entry->SetActive(true);
    title->gameObject().SetActive(true);
    EXPECT_EQ(title->text, c.title);
    // Hidden again so that the next case is a fresh opening; the second case then proves that the
    // title is not left over from the first customer.
    entry->SetActive(false);
  }
  Finish();
}

TEST_F(ContentCheck, PlayerPieces) {
  LoadStore();
  GameObject* player = One("Player");
  if (player) {
    problems_.Check(player->GetComponent<engine::CharacterController>() != nullptr,
                    "the player has no capsule mover");
    auto* cam = player->GetComponentInChildren<engine::Camera>(true);
    // Having a camera is not enough: it must carry the main camera tag, which is how code that
    // asks for the main camera finds it.
    problems_.Check(cam && cam->gameObject().CompareTag(engine::Camera::kMainCameraTag),
                    "the player has no main camera child");
    for (const char* name : {"HolderBox", "Eraser"}) {
      if (GameObject* o = One(name)) {
        // Both have to sit below the player in the hierarchy, so that they move and turn along
        // with it.
        problems_.Check(o->transform().IsChildOf(player->transform()),
                        std::string(name) + " is not part of the player");
      }
    }
    if (GameObject* e = One("Eraser")) problems_.Check(!e->activeSelf(), "the eraser starts shown");
  }
  for (const char* notice : {"EmptyBoxUi", "ShelfFullUi", "WrongValueObject"}) {
    // These notices are shown on an event, so one left visible in the scene would greet the player
    // with a false message.
    if (GameObject* o = One(notice))
      problems_.Check(!o->activeSelf(), std::string(notice) + " starts shown");
  }
  Finish();
}

TEST_F(ContentCheck, HudObjectsNamedAfterTheirFields) {
  LoadStore();
  for (const char* name :
       {"BtnInteract", "TurnOff",      "Shop",         "Customization",  "LeaveCash",
        "SettingBtn",  "ActiveEraser", "EmptyHand",    "SoundBtn",       "PickUp",
        "DataPrompt",  "DropBtn",      "UnpackItem",   "RotateLeft",     "RotateRight",
        "PlaceBtn",    "MoveBtn",      "FillShelfBtn", "ChangePriceBtn", "ClearBasket",
        "OrderBtn",    "RewardHelper", "BtnVerifie",   "startButton"}) {
    // This button belongs to the loading scene and is checked there; looking for it in the store
    // would report a fault that is none.
    if (std::string(name) == "startButton") continue;
    With<engine::Button>(name, "button");
  }
  for (const char* name : {"NameStore", "CashValue", "StoreLevel", "PriceCash", "TotalItems",
                           "TotalPrice", "CountdownText"}) {
    With<engine::Text>(name, "text");
  }
  if (auto* fill = With<engine::Image>("LevelValueFill", "image")) {
    // As with the loading bar, the level bar can show a fraction only as a filled image.
    problems_.Check(fill->type == engine::ImageType::Filled, "LevelValueFill is not filled");
  }
  for (const char* name :
       {"PanelLoginName", "PanelComputer", "PanelSettings", "PanelGhost", "PanelColorize",
        "PanelPrices", "PanelController", "PanelJoystick", "PanelShop", "PanelCustomize",
        "PanelBasket", "NotificationPref", "AdCountdownPanel", "pointingHand", "tutorialUI",
        "InternetPanel", "shelfOrderingPanel", "AimOutline", "SpeedButton"}) {
    One(name);
  }
  for (const char* name : {"ValueR", "ValueG", "ValueB", "SliderResolution", "SliderCashierLook",
                           "SliderLookX", "SliderLookY", "SoundSlider"}) {
    // Listed apart from the plain panels because their values are read and set through the slider
    // component, so an object of the right name alone would not do.
    With<engine::Slider>(name, "slider");
  }
  With<engine::InputField>("fieldValue", "input field");
  With<engine::Joystick>("MoveStick", "stick");
  With<engine::Joystick>("LookStick", "stick");
  // The prompt: its first child a text, its second's first child an image.
  if (GameObject* p = One("DataPrompt")) {
    Transform& t = p->transform();
    // The conditions run from left to right, so each child is read only after the counts have
    // shown that it is there.
    problems_.Check(t.childCount() >= 2 &&
                        t.GetChild(0)->gameObject().GetComponent<engine::Text>() &&
                        t.GetChild(1)->childCount() > 0 &&
                        t.GetChild(1)->GetChild(0)->gameObject().GetComponent<engine::Image>(),
                    "DataPrompt's children are not a text and a framed image");
  }
  // The notification template: a text among its children, under a parent.
  if (GameObject* n = One("NotificationPref")) {
    // It serves as a pattern for the notices that are shown, so it has to stay hidden itself. The
    // text is searched among inactive children too, as the whole template is inactive.
    problems_.Check(!n->activeSelf(), "NotificationPref starts shown");
    problems_.Check(n->GetComponentInChildren<engine::Text>(true) != nullptr,
                    "NotificationPref has no text");
  }
  Finish();
}

TEST_F(ContentCheck, ComputerCatalogPages) {
  LoadStore();
  const auto& catalog = Data().catalog;
  // Walks the catalog data instead of a fixed list, so a category added there without its button
  // and page in the scene is reported here.
  for (const auto& c : catalog.categories) {
    GameObject* button = One(c.button);
    if (!button) continue;
    problems_.Check(button->GetComponent<engine::Button>() != nullptr, c.button + " is no button");
    // The button's parent is the category's holder, whose name is changed while the category is
    // open, so a button at the root could not work.
    problems_.Check(button->transform().parent() != nullptr, c.button + " has no holder");
    if (auto* view = With<engine::ScrollRect>(c.button + "View", "scroll view")) {
      GameObject* content = view->content ? &view->content->gameObject() : nullptr;
      // The one child is the pattern for the rows. A second child would be left standing among the
      // real rows, and an empty list would leave nothing to copy.
      problems_.Check(content && content->transform().childCount() == 1,
                      c.button + "View: the list must hold just the row template");
      if (content && content->transform().childCount() == 1) {
        Transform* row = content->transform().GetChild(0);
        for (const char* part : {"ItemName", "ItemDescription", "Price", "ItemImage", "Adding"}) {
          problems_.Check(row->Find(part) != nullptr, c.button + " row has no " + part);
        }
        if (Transform* adding = row->Find("Adding")) {
          // The first three children are used by position: "-" at 0, "+" at 1, the basket button
          // at 2. The field may sit anywhere below, since it is found by its type.
          problems_.Check(adding->childCount() >= 3 &&
                              adding->GetChild(0)->gameObject().name() == "-" &&
                              adding->GetChild(1)->gameObject().name() == "+" &&
                              adding->GetChild(2)->gameObject().GetComponent<engine::Button>() &&
                              adding->gameObject().GetComponentInChildren<engine::InputField>(true),
                          c.button + " row's quantity group is not -, +, basket button, field");
        }
      }
    }
  }
  if (GameObject* lock = One("LevelLock")) {
    problems_.Check(lock->GetComponentInChildren<engine::Text>(true) != nullptr,
                    "LevelLock has no text");
  }
  if (GameObject* sall = One("BasketSall")) {
    Transform& t = sall->transform();
    // Basket lines follow the template in the same list, so with the template at 0 the first line
    // is child 1.
    problems_.Check(t.parent() && t.parent()->GetChild(0) == &t,
                    "BasketSall is not the list's first child");
    problems_.Check(t.childCount() >= 3 &&
                        t.GetChild(1)->gameObject().GetComponent<engine::Text>() &&
                        t.GetChild(2)->gameObject().GetComponent<engine::Text>(),
                    "BasketSall's children 1 and 2 are not texts");
  }
  for (const auto& c : catalog.customisations) {
    if (GameObject* e = One(c.name)) {
      // Both buttons are asked for by name as direct children, so wrapping one in another object
      // would break the lookup.
      problems_.Check(e->transform().Find("BtnShop") && e->transform().Find("BtnDone"),
                      c.name + " lacks BtnShop or BtnDone");
    }
  }
  Finish();
}

TEST_F(ContentCheck, BoxTemplates) {
  GameObject* small = world_->LoadTemplate("Interactive Box");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->layer(), aisle::content::kLayerSmallBox);
  // The largest order line carries 12 units, one a slot.
  int slots = 0;
  while (small->transform().Find("Slot" + std::to_string(slots))) ++slots;
  // Slots are counted from Slot0 up to the first missing number, so a gap in the names shortens
  // the box. More than 12 is fine.
  EXPECT_GE(slots, 12);
  EXPECT_NE(small->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(small->GetComponent<engine::BoxCollider>(), nullptr);
  auto* anim = small->GetComponent<engine::Animation>();
  ASSERT_NE(anim, nullptr);
  // The clips are fetched by these names, so renaming one in the template leaves the box without
  // that movement.
  EXPECT_NE(anim->GetClip("Open"), nullptr);
  EXPECT_NE(anim->GetClip("Close"), nullptr);
  EXPECT_NE(small->GetComponentInChildren<engine::Outline>(true), nullptr);

  GameObject* big = world_->LoadTemplate("BigBox");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->layer(), aisle::content::kLayerBigBox);
  Transform* canvas = big->transform().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  // Asserted before child 0 is read: the picture on the box is that first child, whatever its
  // name.
  ASSERT_GT(canvas->childCount(), 0);
  EXPECT_NE(canvas->GetChild(0)->gameObject().GetComponent<engine::Image>(), nullptr);
  EXPECT_NE(big->GetComponent<engine::Animation>(), nullptr);
  // These templates have to load by name; nothing more is asked of them here.
  EXPECT_NE(world_->LoadTemplate("DropMarker"), nullptr);
  EXPECT_NE(world_->LoadTemplate("LandingEffect"), nullptr);
  EXPECT_NE(world_->LoadTemplate("Car"), nullptr);
}

TEST_F(ContentCheck, GoodsTemplatesFitTheirSlots) {
  for (const auto* goods : Data().catalog.Goods()) {
    // Each product's catalog name is also its template's name. A missing one is recorded and
    // skipped, so the rest are still measured.
    GameObject* model = world_->LoadTemplate(goods->name);
    if (!model) {
      problems_.Add("no template \"" + goods->name + "\"");
      continue;
    }
    problems_.Check(model->GetComponent<engine::Collider>() != nullptr,
                    goods->name + " has no collider");
    glm::vec3 size = aisle::content::BoundsOf(*goods).size();
    glm::vec3 slot = aisle::content::kShelfSlotSize;
    // Compared axis by axis without turning the model, so a product that would fit only when
    // rotated counts as too large.
    problems_.Check(size.x <= slot.x && size.y <= slot.y && size.z <= slot.z,
                    goods->name + " is larger than a shelf slot");
    // In a box: 15 x 14 cm cells at 0.37.
    glm::vec3 boxed = size * aisle::content::kBoxUnitScale;
    // Units are shrunk to 0.37 inside a box. At full size that allows about 0.405 in width (0.15 /
    // 0.37), 0.378 in depth and 1.027 in height; the shelf slot above may be the tighter limit on
    // some axes.
    problems_.Check(boxed.x <= 0.15f && boxed.z <= 0.14f && boxed.y <= 0.38f,
                    goods->name + " does not fit a box slot at 0.37");
  }
  Finish();
}

TEST_F(ContentCheck, FurnitureTemplates) {
  int shelves = 0, fridges = 0, freezers = 0, islands = 0;
  for (const auto* item : Data().catalog.Furniture()) {
    const auto& unit = *item->unit;
    GameObject* model = world_->LoadTemplate(unit.model);
    if (!model) {
      problems_.Add("no template \"" + unit.model + "\"");
      continue;
    }
    // Each piece of furniture needs a second template for the preview while it is being placed,
    // under the name GhostName derives from the model's.
    problems_.Check(world_->LoadTemplate(aisle::content::GhostName(unit.model)) != nullptr,
                    unit.model + " has no ghost");
    problems_.Check(model->GetComponentInChildren<engine::BoxCollider>(true) != nullptr,
                    unit.model + " has no box collider");
    problems_.Check(model->layer() == aisle::content::kLayerFurniture,
                    unit.model + " is not on layer 11");
    auto* piece = model->GetComponent<ShelfReference>();
    problems_.Check(piece && piece->Interactable, unit.model + " has no ShelfReference and ghost");
    // Furniture without racks is done at this point: it needs no rows, slots or target point, and
    // it does not count towards the kinds below.
    if (!unit.hasRacks()) continue;
    std::string lower = Lower(unit.model);
    // A name adds to every kind whose word it contains, so an island shelf counts both as a shelf
    // and as an island. That is why two shelves are asked for in the end.
    shelves += lower.find("shelf") != std::string::npos;
    fridges += lower.find("fridge") != std::string::npos;
    freezers += lower.find("freezer") != std::string::npos;
    islands += lower.find("island") != std::string::npos;
    problems_.Check(model->transform().Find("PointTarget") != nullptr,
                    unit.model + " has no PointTarget");
    // Shared by all rows of one unit and made anew for the next, so names must differ within a
    // unit but may repeat between units.
    std::set<std::string> slotNames;
    for (int r = 0; r < unit.rows; ++r) {
      Transform* row = model->transform().Find("Row" + std::to_string(r));
      if (!row) {
        problems_.Add(unit.model + " has no Row" + std::to_string(r));
        continue;
      }
      const std::string where = unit.model + "/Row" + std::to_string(r);
      problems_.Check(row->gameObject().GetComponent<engine::Collider>() != nullptr,
                      where + " has no collider");
      // The parent is compared as well, because the background must hang directly on the row and
      // not deeper inside it.
      problems_.Check(row->Find("PriceBG") && row->Find("PriceBG")->parent() == row,
                      where + " has no direct child PriceBG");
      Transform* tag = row->Find("PriceTag");
      problems_.Check(tag && tag->gameObject().GetComponent<engine::Collider>() &&
                          tag->gameObject().GetComponentInChildren<engine::Text>(true),
                      where + " has no PriceTag with a collider and a text");
      if (tag) {
        auto* text = tag->gameObject().GetComponentInChildren<engine::Text>(true);
        // A label without a text was already reported by the check above, so it is let through
        // here instead of being listed twice.
        problems_.Check(!text || text->text.empty(), where + " price label is not empty at start");
      }
      problems_.Check(row->Find("Toggle") != nullptr, where + " has no highlight");
      auto* rack = row->gameObject().GetComponent<Racks>();
      if (!rack) {
        problems_.Add(where + " has no Racks");
        continue;
      }
      // The slots wired into the component must match the catalog's number exactly: fewer would
      // waste space, and more would hold goods the data knows nothing about.
      problems_.Check(rack->SlotsMenu.size() == static_cast<size_t>(unit.slotsPerRow),
                      where + " has " + std::to_string(rack->SlotsMenu.size()) + " slots");
      // The set refuses a name it already holds, so the second of two equal names fails, whichever
      // rows they are in. An empty entry fails too, before its name is read.
      for (const auto& slot : rack->SlotsMenu) {
        // Slot record keys hold the slot's name and its place in its row only.
        problems_.Check(slot && slotNames.insert(slot->gameObject().name()).second,
                        where + " shares a slot name with another row");
      }
      problems_.Check(!rack->Prices.empty() && rack->ToggleShelf,
                      where + " has no price labels or highlight in its Racks");
    }
    auto* shelf = model->GetComponent<ShoppingShelf>();
    // The list of rows must be as long as the catalog says. The && order keeps a missing component
    // from being dereferenced.
    problems_.Check(
        shelf && shelf->Shelfs.size() == static_cast<size_t>(unit.rows) && shelf->PointTarget,
        unit.model + " has no ShoppingShelf with its rows and PointTarget");
  }
  problems_.Check(shelves >= 2 && islands >= 1 && fridges >= 1 && freezers >= 1,
                  "the catalog lacks a wall shelf, an island shelf, a fridge or a freezer");
  Finish();
}

TEST_F(ContentCheck, CustomerTemplates) {
  const auto& looks = Data().customers.looks;
  int male = 0, female = 0;
  for (const auto& look : looks) {
    (look.gender == aisle::content::Gender::Male ? male : female)++;
    GameObject* t = world_->LoadTemplate(look.name);
    if (!t) {
      problems_.Add("no customer template \"" + look.name + "\"");
      continue;
    }
    problems_.Check(t->GetComponent<engine::CapsuleCollider>() != nullptr,
                    look.name + " has no capsule");
    auto* rb = t->GetComponent<engine::Rigidbody>();
    // A body is needed for the customer to set off triggers, and it has to be kinematic so that
    // navigation, not gravity or collisions, decides where the customer goes.
    problems_.Check(rb && rb->isKinematic, look.name + " has no kinematic body to meet triggers");
    auto* animator = t->GetComponent<engine::Animator>();
    if (!animator) {
      problems_.Add(look.name + " has no animator");
    } else {
      for (const char* state :
           {"MiddlePick", "HighPick", "LowPick", "HoldCard", "Movement", "Walk", "Idle"}) {
        // States are played by name, so each look's animator must know all of them, even if two
        // looks share the same clips.
        problems_.Check(animator->HasState(state), look.name + " animator lacks " + state);
      }
      // The second layer lets arms and hands move on their own while the first keeps the legs
      // walking.
      problems_.Check(animator->layerCount() >= 2, look.name + " animator has no second layer");
    }
    GameObject* basket = nullptr;
    for (const char* prop : {"Shopping Basket", "Paper bag", "Bankcard", "CashHandy"}) {
      auto found = std::vector<GameObject*>{};
      // A search by hand through all descendants with an explicit stack. It goes through the
      // transforms, so inactive props are found as well, which matters because they are all
      // expected to start hidden.
      std::vector<Transform*> stack{&t->transform()};
      while (!stack.empty()) {
        Transform* n = stack.back();
        stack.pop_back();
        if (n->gameObject().name() == prop) found.push_back(&n->gameObject());
        for (Transform* c : n->children()) stack.push_back(c);
      }
      if (found.empty()) {
        problems_.Add(look.name + " has no \"" + prop + "\"");
        continue;
      }
      problems_.Check(!found[0]->activeSelf(), look.name + "/" + prop + " starts shown");
      if (std::string(prop) == "Shopping Basket") basket = found[0];
      if (std::string(prop) == "Bankcard" || std::string(prop) == "CashHandy") {
        // The player picks these two by aiming at them, and a ray can hit only something that has
        // a collider.
        problems_.Check(found[0]->GetComponent<engine::Collider>() != nullptr,
                        look.name + "/" + prop + " cannot be aimed at");
      }
      if (std::string(prop) == "Paper bag") {
        problems_.Check(found[0]->GetComponent<engine::MeshRenderer>() != nullptr,
                        look.name + "/Paper bag has no mesh");
      }
    }
    if (basket) {
      bool onlySlots = basket->transform().childCount() >= 1;
      // Stays true only if no direct child has children of its own: what lies in the basket is
      // placed in these slots, so they must start empty.
      for (Transform* c : basket->transform().children()) onlySlots &= c->childCount() == 0;
      problems_.Check(onlySlots, look.name + " basket's direct children are not empty slots");
    }
  }
  problems_.Check(looks.size() >= 6 && male >= 1 && female >= 1,
                  "fewer than 6 looks, or one gender missing");
  Finish();
}

TEST_F(ContentCheck, CatalogRules) {
  const auto& catalog = Data().catalog;
  int goodsCategories = 0, furnitureCategories = 0;
  // Names taken by templates that are not goods or furniture; the looks of the customers join them
  // below. A catalog model of the same name would make loading by name ambiguous.
  std::set<std::string> templateNames{"Interactive Box", "BigBox", "DropMarker", "LandingEffect",
                                      "Car"};
  for (const auto& look : Data().customers.looks) templateNames.insert(look.name);
  for (const auto& c : catalog.categories) {
    (c.furniture ? furnitureCategories : goodsCategories)++;
    for (const auto& item : c.items) {
      problems_.Check(!templateNames.count(item.modelName()),
                      item.modelName() + " shares its template name");
    }
  }
  problems_.Check(goodsCategories >= 4, "fewer than 4 categories of goods");
  problems_.Check(furnitureCategories >= 1, "no furniture category");
  problems_.Check(catalog.Goods().size() >= 30, "fewer than 30 goods");
  std::set<int> levels;
  for (const auto* g : catalog.Goods()) levels.insert(g->level);
  // Only the two ends are required; a level in between without new goods is allowed.
  problems_.Check(levels.count(1) && levels.count(10), "goods do not span levels 1 to 10");

  // A first launch has 250 cash at level 1 (entries open up to level 2): a
  // shelf and a first order of 12 units of the cheapest good must fit.
  const float cash = 250;
  // Start far above any price. If no shelf or no product is open at the beginning, the huge value
  // stays, the sum exceeds the cash and the check fails as it should.
  float cheapestShelf = 1e9f, cheapestGoods = 1e9f;
  for (const auto* f : catalog.Furniture()) {
    // Only furniture with racks counts, because a first order needs somewhere to stand.
    if (f->unit->hasRacks() && f->level <= 2) cheapestShelf = std::min(cheapestShelf, f->price);
  }
  int openGoods = 0;
  for (const auto* g : catalog.Goods()) {
    if (g->level <= 2) {
      cheapestGoods = std::min(cheapestGoods, g->price);
      ++openGoods;
    }
  }
  // If the cheapest shelf cost 100, for example, 150 would be left, and the cheapest product could
  // cost at most 12.50 a unit.
  problems_.Check(cheapestShelf + 12 * cheapestGoods <= cash,
                  "250 cash does not buy a starter shelf and a first order");
  problems_.Check(openGoods >= 8, "fewer than 8 goods to order at the start");
  // Later goods are worth the wait: they cost more a unit.
  float early = 0, late = 0;
  int ne = 0, nl = 0;
  for (const auto* g : catalog.Goods()) {
    // The comma joins the sum and the count into one statement under the if. Levels 3 to 5 go into
    // neither group, which keeps the two averages well apart.
    if (g->level <= 2) early += g->price, ++ne;
    if (g->level >= 6) late += g->price, ++nl;
  }
  // Compares averages, not totals, so the number of goods in each group does not matter: with an
  // early average of 2, the late one must be above 4. The count is tested first to avoid dividing
  // by zero.
  problems_.Check(nl > 0 && late / nl > 2 * (early / ne), "late goods are not worth more");
  Finish();
}

}  // namespace

// The store's name is the player's own text: tags in it show as typed.
TEST_F(ContentCheck, TypedStoreNameShowsAsTyped) {
  LoadStore();
  const std::string typed = "<color=red>J</color>";  // within the field's limit
  auto* label = With<engine::Text>("NameStore", "text");
  auto* field = With<engine::InputField>("fieldValue", "input field");
  // Called before the assertion, so that a missing label or field is named in the report and not
  // just seen as a null pointer.
  Finish();
  ASSERT_TRUE(label && field && field->textComponent);
  // The same text goes in by both routes, set directly on the label and typed through the input
  // field, because each has a text component of its own that could read the tags.
  label->text = typed;
  field->SetText(typed);
  const engine::Text* shownTexts[] = {label, field->textComponent.get()};
  for (const engine::Text* shown : shownTexts) {
    auto runs = shown->Runs();
    // Markup that was interpreted would leave a run holding only the letter J in red. One run with
    // the full typed string shows that the tags were taken as plain characters.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, typed);
  }
}
