// The first-run guidance over small worlds: the ordered tutorial, the
// one-time prompts and relays, the outline and halo hints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Halo.h"
#include "engine/render/Outline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/guidance/CoolHaloSequencer.h"
#include "game/guidance/FirstTimeButtonTutorial.h"
#include "game/guidance/ListModifier.h"
#include "game/guidance/MeshOutlines.h"
#include "game/guidance/OrderedTutorialSequence.h"
#include "game/guidance/SingleUseButtonWithPrefs.h"
#include "game/guidance/SingleUseObjectEvent.h"
#include "game/guidance/TriggerEventHandler.h"
#include "game/guidance/TutorialStep.h"
#include "game/guidance/firstTimeorder.h"
#include "game/guidance/onDisableEvent.h"
#include "game/guidance/onEnableEvent.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"

namespace test {
namespace {

using engine::GameObject;

// Counts the scene events it receives.
class Fired : public engine::Behaviour<Fired> {
 public:
  // Starts at zero in each world, because NewWorld() adds a fresh Fired. A count checked after a
  // relaunch therefore holds that run's events alone.
  int count = 0;
  // Events are bound with AddPersistent(fired, "Hit"), that is by name, so the string in this
  // table must match the one the tests pass.
  std::span<const engine::NamedMethod> Methods() const override {
    // Static because the returned span only points at the array: a local one would be gone as soon
    // as the call returned.
    static const engine::NamedMethod methods[] = {
        {"Hit", [](engine::Component& c, const engine::Arg&) { ++static_cast<Fired&>(c).count; }},
    };
    return methods;
  }
};

// Fixture that holds one save and one world at a time. NewWorld() swaps the world and keeps the
// save, which is how the tests tell what lasts across launches from what belongs to a single run.
class Guidance : public ::testing::Test {
 protected:
  Guidance() { NewWorld(); }

  // A relaunch over the same save.
  void NewWorld() {
    // The old world is torn down before the next one is made, so every raw pointer a test took
    // from it is dead from here on. The fixture's own pointers are set again below, except
    // handObject_, which stays stale until Tutorial() is called; don't use hand() or Pointed() in
    // a new world before that.
    world.reset();
    world = std::make_unique<engine::World>();
    // Results are read back through save.store(), so the game code has to be working on that same
    // store before any object of the new world is created.
    save.store().MakeCurrent();
    ui = &engine::UISystem::Of(*world);
    ui->SetScreenSize({1920, 1080});
    canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    // Sits on an object of its own, so hiding or destroying the objects under test leaves the
    // counter alone.
    fired = world->CreateObject("Fired")->AddComponent<Fired>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }
  // Rounds to the nearest whole number of frames. If the division gives 59.98 through float error,
  // adding 0.5 makes 60.48 and the cast leaves 60, where a bare cast would run one frame short.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // Places the button under the canvas unless a parent is given. The position is anchored, so it
  // counts from the parent, and a button on a panel is shown and hidden with that panel.
  GameObject* Button(const std::string& name, glm::vec2 at, GameObject* parent = nullptr) {
    GameObject* o = world->CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->anchoredPosition = at;
    rect->sizeDelta = {120, 80};
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>();
    return o;
  }
  // A button that the tutorial can lead to. The ids give the order and may have gaps: the tests
  // use 1, 2, 3 as well as 10, 20, 30.
  GameObject* Marked(const std::string& name, int id, glm::vec2 at, GameObject* parent = nullptr) {
    GameObject* o = Button(name, at, parent);
    o->AddComponent<TutorialStep>()->sequenceID = id;
    return o;
  }
  // Builds the pointing hand and the sequence that drives it. No frame runs in here, so the hand
  // and the interval are in place before the caller's first Frames(). An interval of 0 means a
  // check every frame.
  OrderedTutorialSequence* Tutorial(float checkInterval = 1) {
    GameObject* handObject = world->CreateObject("pointingHand", &canvas->transform());
    handObject->AddComponent<engine::RectTransform>()->sizeDelta = {60, 60};
    auto* tutorial =
        world->CreateObject("OrderedTutorialSequence")->AddComponent<OrderedTutorialSequence>();
    tutorial->pointingHand = handObject->AddComponent<engine::Image>();
    // Kept for hand() and Pointed(), which work out from the hand's place which button it shows.
    handObject_ = handObject;
    tutorial->checkInterval = checkInterval;
    return tutorial;
  }
  GameObject* hand() const { return handObject_; }
  // Where the hand stands: the button it points at, else "".
  std::string Pointed() const {
    GameObject* h = hand();
    // A hidden hand reads as "", while a visible hand near no marker reads as "?" below. The two
    // must stay apart, or a stray hand would pass for one that is waiting.
    if (!h || !h->activeInHierarchy()) return "";
    // The hand is expected 50 units above its button, so taking 50 off its height gives the point
    // to compare with the buttons' own positions. Change this offset together with the one the
    // tutorial uses.
    glm::vec2 at = h->GetComponent<engine::RectTransform>()->position() - glm::vec2(0, 50);
    for (auto* step : world->FindObjectsOfType<TutorialStep>()) {
      auto* rect = step->gameObject().GetComponent<engine::RectTransform>();
      // Half a unit of slack absorbs float rounding and is far smaller than the gaps between the
      // markers in these tests.
      if (glm::length(rect->position() - at) < 0.5f) return step->gameObject().name();
    }
    return "?";
  }
  // Goes through the UI system instead of invoking the button's event directly, so a press here
  // takes the route of a click.
  void Press(GameObject* button) { ui->Click(*button); }

  // Declared before the world, so it is constructed first and destroyed last: objects that still
  // touch the store while the world is torn down find it alive.
  TestStore save;
  std::unique_ptr<engine::World> world;
  engine::UISystem* ui = nullptr;
  GameObject* canvas = nullptr;
  // This pointer, like the others around it, is borrowed: the world owns the objects, and the
  // pointers last no longer than it does.
  Fired* fired = nullptr;
  GameObject* handObject_ = nullptr;
};

// ---- the ordered tutorial ----

TEST_F(Guidance, TheHandLeadsThroughTheMarkersInTheirOrder) {
  // Capturing starts before the tutorial runs, so the check that the completion message has not
  // come yet covers the whole sequence.
  engine::LogCapture log;
  // Created in the order 3, 1, 2, so a hand that followed creation order instead of the ids would
  // fail at the first check.
  GameObject* three = Marked("Three", 3, {300, 0});
  GameObject* one = Marked("One", 1, {-300, 0});
  GameObject* two = Marked("Two", 2, {0, 0});
  Tutorial();
  Frames(1);
  EXPECT_EQ(Pointed(), "One");
  // Early presses and repeats change nothing.
  Press(two);
  Press(three);
  Frames(1);
  EXPECT_EQ(Pointed(), "One");
  Press(one);
  Frames(1);
  // After a press the hand goes away for a while before it shows the next step.
  EXPECT_EQ(Pointed(), "");
  // A second press on a finished step during that pause must not count as a press of step two.
  Press(one);
  RunFor(1.05f);
  EXPECT_EQ(Pointed(), "Two");
  Press(two);
  RunFor(1.05f);
  EXPECT_EQ(Pointed(), "Three");
  EXPECT_FALSE(log.Contains("Tutorial Complete!"));
  Press(three);
  Frames(1);
  EXPECT_TRUE(log.Contains("Tutorial Complete!"));
  // The completion is saved, and this value is what the relaunch below depends on.
  EXPECT_EQ(save.store().GetInt("TutorialCompleted"), 1);
  EXPECT_FALSE(hand()->activeSelf());
  EXPECT_EQ(world->Find("OrderedTutorialSequence"), nullptr);

  // Never again.
  NewWorld();
  Marked("One", 1, {-300, 0});
  // Marker One is present and unpressed again, so the saved flag alone keeps the tutorial from
  // starting. Its object is switched off and not destroyed, since it is still read after two
  // seconds.
  OrderedTutorialSequence* again = Tutorial();
  RunFor(2);
  EXPECT_FALSE(again->gameObject().activeSelf());
  EXPECT_EQ(Pointed(), "");
}

TEST_F(Guidance, TheTutorialGoesOnWhenMarkersComeAndGo) {
  // A marker on a panel that opens later, and one that joins below the
  // current step: the hand finds the next unpressed one, never a done one.
  GameObject* panel = world->CreateObject("Panel", &canvas->transform());
  panel->AddComponent<engine::RectTransform>();
  GameObject* open = Marked("Open", 10, {-300, 0});
  GameObject* row = Marked("Row", 20, {0, 200}, panel);
  GameObject* order = Marked("Order", 30, {300, 0}, panel);
  // Hidden before the tutorial exists, so Row and Order are inactive when it first looks for
  // markers.
  panel->SetActive(false);
  OrderedTutorialSequence* tutorial = Tutorial(0);  // a check every frame
  Frames(1);
  EXPECT_EQ(Pointed(), "Open");
  Press(open);
  // Progress has to be kept by id and not by position in a list. With Open gone, Row moves up a
  // place, and a stored index would step over it.
  open->SetActive(false);  // its button goes with the press: the list shrinks
  RunFor(1.1f);
  EXPECT_EQ(Pointed(), "");  // nothing marked is shown
  panel->SetActive(true);
  Frames(2);
  EXPECT_EQ(Pointed(), "Row");
  Press(row);
  // Before the hand moves on, a marker joins with a lower number.
  Marked("Late", 5, {0, -200});
  RunFor(1.1f);
  // Late is visible and unpressed, but its 5 lies below the 20 just finished, so the hand passes
  // it over and goes on to 30.
  EXPECT_EQ(Pointed(), "Order");
  Press(order);
  Frames(1);
  // Late has still not been pressed, so the end of the tutorial does not wait for a marker that
  // was passed over.
  EXPECT_FALSE(tutorial->tutorialInProgress);
  EXPECT_EQ(save.store().GetInt("TutorialCompleted"), 1);
}

TEST_F(Guidance, TheHandWaitsWhileTheNextStepsPanelIsHidden) {
  // A store named in an earlier run: its first step never shows again. The
  // catalog's step sits on a page that another page replaces while the
  // close button stays: the hand must not skip ahead to it, as a press
  // there would end the tutorial before the order.
  Marked("Name", 5, {0, -300})->SetActive(false);
  GameObject* open = Marked("Open", 10, {-300, 0});
  GameObject* page = world->CreateObject("Page", &canvas->transform());
  page->AddComponent<engine::RectTransform>();
  GameObject* row = Marked("Row", 20, {0, 200}, page);
  GameObject* close = Marked("Close", 40, {300, -200});
  OrderedTutorialSequence* tutorial = Tutorial(0);
  Frames(1);
  EXPECT_EQ(Pointed(), "Open");
  Press(open);
  RunFor(1.1f);
  EXPECT_EQ(Pointed(), "Row");
  page->SetActive(false);
  Frames(2);
  // Close is visible and unpressed, yet step 20 is still due, so the hand hides instead of moving
  // on to 40.
  EXPECT_EQ(Pointed(), "");
  // A press out of turn on the step with the highest id. If it counted, the tutorial would end
  // with Row undone.
  Press(close);
  Frames(2);
  EXPECT_TRUE(tutorial->tutorialInProgress);
  EXPECT_EQ(Pointed(), "");
  page->SetActive(true);
  Frames(2);
  // Step 20 stayed current while its page was away, so showing the page brings the hand back
  // without a new press.
  EXPECT_EQ(Pointed(), "Row");
  Press(row);
  RunFor(1.1f);
  EXPECT_EQ(Pointed(), "Close");
  // The same button that was ignored earlier now ends the tutorial, because its turn has come.
  Press(close);
  Frames(1);
  EXPECT_FALSE(tutorial->tutorialInProgress);
  EXPECT_EQ(save.store().GetInt("TutorialCompleted"), 1);
}

// ---- outlines ----

struct Outlines {
  // The component under test. The three outlines below are the ones wired into it, kept here so
  // that tests can read them directly.
  MeshOutlines* hints;
  engine::Outline* computer;
  engine::Outline* door;
  engine::Outline* cashier;
};

// Builds the hints with three outlines assigned by hand. Box outlines are left out, because the
// tests that need them let the component look them up in the scene.
Outlines MakeOutlines(engine::World& world) {
  auto* hints = world.CreateObject("MeshOutlines")->AddComponent<MeshOutlines>();
  auto make = [&](const char* name) {
    auto* o = world.CreateObject(name)->AddComponent<engine::Outline>();
    // Dark from the start, so an outline found lit later was lit by the hints.
    o->SetEnabled(false);
    return o;
  };
  Outlines out{hints, make("InteractComputer"), make("doorFront"), make("counter_checkout")};
  hints->Computer = out.computer;
  hints->doorStatus = out.door;
  hints->Cashier = out.cashier;
  return out;
}

TEST_F(Guidance, TheComputerBlinksUntilOpenedTwice) {
  Outlines o = MakeOutlines(*world);
  Frames(1);
  for (int opened : {0, 1, 2}) {
    SCOPED_TRACE(opened);
    // The number of openings is written straight to the save, so the case does not depend on the
    // computer being used.
    save.store().SetInt("computeroutline", opened);
    o.hints->SetComputerOutline();
    // Counts 0 and 1 light the outline in the same call, without waiting for a frame; at 2 it
    // stays dark.
    EXPECT_EQ(o.computer->enabled(), opened < 2);
    // With a flip every half second the outline is lit from 0 to 0.5 s, dark until 1.0 s and lit
    // again after that. The samples at 0.6 s and 1.1 s fall inside the second and third stretch,
    // clear of the flips.
    RunFor(0.6f);
    EXPECT_FALSE(o.computer->enabled());
    RunFor(0.5f);
    EXPECT_EQ(o.computer->enabled(), opened < 2);
    o.hints->TurnOffOutline();
    // Longer than one flip, which shows that the blink itself has ended and the outline was not
    // just dark for a moment.
    RunFor(0.6f);
    EXPECT_FALSE(o.computer->enabled());
  }
}

TEST_F(Guidance, AStopCancelsAPendingStart) {
  Outlines o = MakeOutlines(*world);
  GameObject* box = world->CreateObject("Interactive Box");
  auto* boxOutline =
      world->CreateObject("Model", &box->transform())->AddComponent<engine::Outline>();
  boxOutline->SetEnabled(false);
  Frames(1);
  o.hints->SetDoorOutline();
  o.hints->findsmallbox();
  // The outline sits on the child "Model", not on the box, so the lookup has to search below the
  // object it finds by name.
  EXPECT_EQ(o.hints->smallbox.get(), boxOutline);
  // Half of the one-second delay: both starts are still pending when they are stopped.
  RunFor(0.5f);
  o.hints->turnoffdooroutline();
  o.hints->Turnoffsmallboxoutline();
  // Runs far past the moment the starts were due. A stop that only darkened the outline would let
  // it light up in this time.
  RunFor(3);
  EXPECT_FALSE(o.door->enabled());
  EXPECT_FALSE(boxOutline->enabled());
  EXPECT_FALSE(o.hints->blinking(o.hints->doorStatus));

  // Left alone, the door lights after 1 s and blinks.
  o.hints->SetDoorOutline();
  // Samples at 0.9 s and 1.1 s bracket the one-second delay.
  RunFor(0.9f);
  EXPECT_FALSE(o.door->enabled());
  RunFor(0.2f);
  EXPECT_TRUE(o.door->enabled());
  EXPECT_TRUE(o.hints->blinking(o.hints->doorStatus));
}

TEST_F(Guidance, AGoneOutlineEndsItsBlink) {
  Outlines o = MakeOutlines(*world);
  Frames(1);
  o.hints->findbigbox();  // no big box in the scene: nothing at all
  EXPECT_FALSE(o.hints->bigBox);
  // The delayed start is scheduled under its method name, so this string has to follow a rename of
  // the method.
  EXPECT_FALSE(world->IsInvoking(*o.hints, "SetBigBoxOutline"));

  GameObject* box = world->CreateObject("BigBox");
  box->AddComponent<engine::Outline>()->SetEnabled(false);
  o.hints->findbigbox();
  // Past the one-second delay, so the blink is already running when the box is destroyed.
  RunFor(1.1f);
  EXPECT_TRUE(o.hints->blinking(o.hints->bigBox));
  world->Destroy(box);
  // Long enough for another flip to come due, which is when the blink would reach for the outline
  // that is gone.
  RunFor(0.6f);
  // The reference reads as empty once its target is destroyed, so the blink can test it before
  // use.
  EXPECT_FALSE(o.hints->bigBox);
  EXPECT_FALSE(o.hints->blinking(o.hints->bigBox));
  // The sequence has to end by itself, as nobody has called the stop method yet.
  EXPECT_EQ(o.hints->runningSequences(), 0);
  o.hints->Turnoffbigboxoutline();  // harmless
}

TEST_F(Guidance, ABlinkRateOfZeroFlipsEveryFrame) {
  Outlines o = MakeOutlines(*world);
  Frames(1);
  // With no time between flips the blink must still give way once per frame; a loop that never did
  // would hang the test.
  o.hints->StartCashierBlinking(0);
  // Read instead of assumed, since only the change from frame to frame matters.
  bool last = o.cashier->enabled();
  // Every frame, not once: a blink that stuck after its first flip is caught.
  for (int frame = 0; frame < 4; ++frame) {
    Frames(1);
    EXPECT_NE(o.cashier->enabled(), last) << "frame " << frame;
    last = o.cashier->enabled();
  }
  o.hints->TurnOffOutline();
  EXPECT_FALSE(o.cashier->enabled());
}

// ---- halos ----

TEST_F(Guidance, HalosLightInTurn) {
  struct Case {
    const char* what;
    bool loop, reverse;
    // Index of the lit halo at each half-second step: -1 when none is lit, 99 when more than one
    // is.
    std::vector<int> order;
  };
  // When the row reverses, each pass runs over the full list, so the end halos are lit twice
  // running: 0 1 2, then 2 1 0, then 0 1 2. Without a loop the row goes dark after one pass.
  const Case cases[] = {
      {"there and back", true, true, {0, 1, 2, 2, 1, 0, 0, 1, 2}},
      {"round", true, false, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
      {"once", false, false, {0, 1, 2, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    GameObject* row = world->CreateObject("CoolHaloSequencer");
    // Kept inactive while it is filled, so the sequencer wakes with its halos, loop and reverse
    // already set.
    row->SetActive(false);
    auto* sequencer = row->AddComponent<CoolHaloSequencer>();
    std::vector<engine::Halo*> halos;
    for (int i = 0; i < 3; ++i) {
      GameObject* h = world->CreateObject("Halo" + std::to_string(i), &row->transform());
      halos.push_back(h->AddComponent<engine::Halo>());
      halos.back()->SetEnabled(false);
      sequencer->haloObjects.emplace_back(h);
    }
    sequencer->loop = c.loop;
    sequencer->reverse = c.reverse;
    row->SetActive(true);
    std::vector<int> seen;
    for (size_t step = 0; step < c.order.size(); ++step) {
      Frames(1);
      int lit = -1;
      for (int i = 0; i < 3; ++i) {
        // The first lit halo gives its index and a second one turns the result into 99. With 0 and
        // 2 both lit, the value goes from -1 to 0 to 99, which matches no expected step.
        if (halos[i]->enabled()) lit = lit == -1 ? i : 99;
      }
      seen.push_back(lit);
      // Together with the single frame above this makes exactly one half-second step, so each
      // sample falls one frame after a change and the samples do not drift.
      RunFor(0.5f - kFrame);
    }
    EXPECT_EQ(seen, c.order);
  }
}

TEST_F(Guidance, ADisabledHaloRowGoesDark) {
  engine::LogCapture log;
  GameObject* row = world->CreateObject("CoolHaloSequencer");
  auto* sequencer = row->AddComponent<CoolHaloSequencer>();
  GameObject* h = world->CreateObject("Halo0", &row->transform());
  auto* halo = h->AddComponent<engine::Halo>();
  sequencer->haloObjects.emplace_back(h);
  // An entry without a halo is logged by name, and the row carries on with the others.
  sequencer->haloObjects.emplace_back(world->CreateObject("Plain", &row->transform()));
  // No delay means the row moves on frame by frame, so three frames are enough to reach the plain
  // object.
  sequencer->delay = 0;
  Frames(3);
  EXPECT_TRUE(log.Contains("No Halo component found on Plain."));
  sequencer->SetEnabled(false);
  // A sequence that survived the disabling would light the halo again within these frames.
  Frames(3);
  EXPECT_FALSE(halo->enabled());
  EXPECT_EQ(sequencer->runningSequences(), 0);

  auto* empty = world->CreateObject("Empty")->AddComponent<CoolHaloSequencer>();
  Frames(1);
  EXPECT_TRUE(log.Contains("No halo objects assigned!"));
  // An empty list is reported once the component starts, and no sequence is left running over
  // nothing.
  EXPECT_EQ(empty->runningSequences(), 0);
}

// ---- one-time events and relays ----

TEST_F(Guidance, AOneTimeEventHiddenDuringItsDelayFiresLater) {
  GameObject* object = world->CreateObject("Hint");
  // Inactive during setup, so the delay and the event are in place before the first enable, which
  // is the one that counts.
  object->SetActive(false);
  auto* once = object->AddComponent<SingleUseObjectEvent>();
  once->delay = 2;
  once->onFirstEnable.AddPersistent(fired, "Hit");
  object->SetActive(true);
  RunFor(1);
  // Hidden after 1 s of the 2 s delay. The three seconds that follow would cover the rest if the
  // wait went on while hidden.
  object->SetActive(false);
  RunFor(3);
  EXPECT_EQ(fired->count, 0);
  // The saved key is the object's name plus "_Enabled". It is written when the event fires and not
  // when the wait begins, or an interrupted hint would be lost for good.
  EXPECT_FALSE(save.store().HasKey("Hint_Enabled"));
  object->SetActive(true);
  RunFor(2.1f);
  EXPECT_EQ(fired->count, 1);
  EXPECT_EQ(save.store().GetInt("Hint_Enabled"), 1);
  object->SetActive(false);
  object->SetActive(true);
  RunFor(2.1f);
  EXPECT_EQ(fired->count, 1);
}

TEST_F(Guidance, EnableAndDisableEventsFireAfterTheirDelay) {
  GameObject* object = world->CreateObject("Panel");
  object->SetActive(false);
  auto* onOn = object->AddComponent<onEnableEvent>();
  auto* onOff = object->AddComponent<onDisableEvent>();
  onOn->eventToCall.AddPersistent(fired, "Hit");
  onOff->eventToCall.AddPersistent(fired, "Hit");
  // Only the disable event gets a delay, so the two paths can be told apart by when they fire.
  onOff->eventCallDelay = 0.5f;
  object->SetActive(true);  // no delay: at once
  EXPECT_EQ(fired->count, 1);
  object->SetActive(false);  // fires although its object is hidden
  // Samples at 0.4 s and 0.6 s bracket the half-second delay.
  RunFor(0.4f);
  EXPECT_EQ(fired->count, 1);
  RunFor(0.2f);
  EXPECT_EQ(fired->count, 2);
}

TEST_F(Guidance, ATaggedObjectGoneInsideTheTriggerCountsAsLeaving) {
  struct Case {
    const char* what;
    // Takes the collider of the current case. The "destroyed" entry captures the fixture, so it
    // reads the world when it is called, after NewWorld() has replaced it.
    std::function<void(engine::Collider&)> remove;
  };
  const Case cases[] = {
      {"hidden", [](engine::Collider& c) { c.gameObject().SetActive(false); }},
      {"collider disabled", [](engine::Collider& c) { c.SetEnabled(false); }},
      {"destroyed", [this](engine::Collider& c) { world->Destroy(&c.gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    GameObject* zone = world->CreateObject("Zone");
    auto* relay = zone->AddComponent<TriggerEventHandler>();
    relay->targetTag = "Player";
    relay->onTriggerEnterEvent.AddPersistent(fired, "Hit");
    // Enter and exit raise the same counter, so the totals below add both kinds.
    relay->onTriggerExitEvent.AddPersistent(fired, "Hit");
    GameObject* stranger = world->CreateObject("Stranger");
    // The handler is called directly, without any physics contact. The stranger lacks the tag and
    // must raise nothing.
    relay->OnTriggerEnter(*stranger->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(fired->count, 0);
    GameObject* player = world->CreateObject("Player");
    player->SetTag("Player");
    auto* collider = player->AddComponent<engine::BoxCollider>();
    relay->OnTriggerEnter(*collider);
    relay->OnTriggerEnter(*collider);  // again: a second enter, no second check
    EXPECT_EQ(fired->count, 2);
    // Two enters share one running check; a second check would report the same leaving twice.
    EXPECT_EQ(relay->runningSequences(), 1);
    Frames(1);
    c.remove(*collider);
    // No exit call is made here: the running check has to notice by itself that the collider is
    // gone, and 0.15 s gives it time to.
    RunFor(0.15f);
    // Two enters and one exit make three.
    EXPECT_EQ(fired->count, 3);
    EXPECT_FALSE(relay->isInsideTrigger);
    EXPECT_EQ(relay->runningSequences(), 0);
  }
}

TEST_F(Guidance, OneTimeButtonsAndPanelsAcrossRestarts) {
  engine::LogCapture log;
  // The first run starts from an empty save and the second relaunches over what the first one
  // stored.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run) NewWorld();
    GameObject* order = Button("OrderBtn", {0, 0});
    GameObject* holder = world->CreateObject("Prompt");
    holder->SetActive(false);
    auto* single = holder->AddComponent<SingleUseButtonWithPrefs>();
    single->targetButton = order->GetComponent<engine::Button>();
    single->onButtonClicked.AddPersistent(fired, "Hit");
    GameObject* shelves = world->CreateObject("ShelfOrdering");
    GameObject* other = world->CreateObject("Other");
    GameObject* computer = world->CreateObject("Computer");
    computer->SetActive(false);
    auto* first = computer->AddComponent<firstTimeorder>();
    first->shelfOrderingPanel = shelves;
    first->otherPanels = {other};
    holder->SetActive(true);
    holder->SetActive(false);
    holder->SetActive(true);  // bound once
    computer->SetActive(true);
    // Both panels start active, so each run has to hide one of them: the other panel on the first
    // opening, the shelf panel after that.
    EXPECT_EQ(shelves->activeSelf(), run == 0);
    EXPECT_EQ(other->activeSelf(), run != 0);
    Press(order);
    Press(order);
    // The counter is new in the second run, so zero means that the saved mark held back both
    // presses.
    EXPECT_EQ(fired->count, run == 0 ? 1 : 0);
  }
  EXPECT_TRUE(log.Contains("Button clicked, but the event has already been triggered."));

  GameObject* lonely = world->CreateObject("Lonely");
  // No target button is set. The message is expected at once, as no frame runs before the check.
  lonely->AddComponent<SingleUseButtonWithPrefs>();
  EXPECT_TRUE(log.Contains("Button not assigned in SingleUseButtonWithPrefs script!"));
}

TEST_F(Guidance, AButtonPromptShowsOnceButItsFirstPressFiresEveryRun) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run) NewWorld();
    GameObject* prompt = world->CreateObject("PromptPanel", &canvas->transform());
    world->CreateObject("PromptText", &prompt->transform())->AddComponent<engine::Text>();
    prompt->SetActive(false);
    GameObject* button = Button("DoorButton", {0, 0});
    // Inactive until the prompt, text and event are assigned, because enabling the button is what
    // starts the tutorial.
    button->SetActive(false);
    auto* tip = button->AddComponent<FirstTimeButtonTutorial>();
    tip->tutorialUI = prompt;
    tip->tutorialText = "Open the door.";
    tip->eventToCall.AddPersistent(fired, "Hit");
    button->SetActive(true);
    EXPECT_EQ(prompt->activeSelf(), run == 0);
    RunFor(2);
    // However the button is scaled to draw attention, it must be back at its normal size by now.
    EXPECT_NEAR(button->transform().localScale().x, 1, 1e-4);
    Press(button);
    Press(button);
    EXPECT_FALSE(prompt->activeSelf());
    // One in each run: the saved mark holds back the prompt, not the event, and the second press
    // in the same run adds nothing.
    EXPECT_EQ(fired->count, 1);
    EXPECT_EQ(save.store().GetInt("DoorButton_TutorialShown"), 1);
  }
}

// ---- the computer's categories ----

TEST_F(Guidance, ListModifierKeepsTheCategoriesWhole) {
  struct Case {
    const char* what;
    int categories;
    int expectCount;  // -1: refused, list unchanged
    bool oldPageHidden;
  };
  const Case cases[] = {
      {"nine: replaces the eighth", 9, 9, true},
      {"seven: appends", 7, 8, false},
      {"five: refused", 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    auto* computer = world->CreateObject("Computer")->AddComponent<ComputerController>();
    // Makes a category as the computer expects it: a button under a holder of its own, with its
    // page as a separate object. The page name is the category name plus "Page", which the check
    // for C7Page relies on.
    auto category = [&](const std::string& name) {
      GameObject* holder = world->CreateObject(name + "Holder");
      GameObject* button = world->CreateObject(name, &holder->transform());
      button->AddComponent<engine::Button>();
      auto* buttons = button->AddComponent<ComputerButtons>();
      buttons->ScroolView = &world->CreateObject(name + "Page")->transform();
      return buttons;
    };
    for (int i = 0; i < c.categories; ++i) {
      computer->COMP.emplace_back(category("C" + std::to_string(i)));
    }
    auto* modifier = world->CreateObject("ListModifier")->AddComponent<ListModifier>();
    modifier->computerController = computer;
    modifier->newComputerButton = category("New");
    modifier->AddElementAtIndex7();
    // An assert, because index 7 is read below and would be out of bounds if the list were too
    // short.
    ASSERT_EQ(static_cast<int>(computer->COMP.size()), c.expectCount);
    for (const auto& entry : computer->COMP) EXPECT_TRUE(entry);
    // True for nine entries (the old page is hidden) and for seven (8 is more than 7), but not for
    // five, where the list has no index 7 to read.
    if (c.expectCount > c.categories || c.oldPageHidden) {
      // Index 7 serves both cases: it is the eighth of nine entries, and also the place right
      // after seven.
      EXPECT_EQ(computer->COMP[7].get(), modifier->newComputerButton.get());
      EXPECT_EQ(modifier->newComputerButton->ControllerCOMP.get(), computer);
    }
    if (c.oldPageHidden) {
      EXPECT_FALSE(world->Find("C7Page"));
    }
  }

  // The one removal of a run: out of range uses it up; a removal hides the page.
  NewWorld();
  auto* computer = world->CreateObject("Computer")->AddComponent<ComputerController>();
  GameObject* page = world->CreateObject("Page");
  GameObject* only = world->CreateObject("Only");
  auto* cat = only->AddComponent<ComputerButtons>();
  cat->ScroolView = &page->transform();
  computer->COMP.emplace_back(cat);
  auto* modifier = world->CreateObject("ListModifier")->AddComponent<ListModifier>();
  modifier->computerController = computer;
  engine::LogCapture log;
  modifier->RemoveAndDestroyElement(3);
  EXPECT_TRUE(log.Contains("Index out of range"));
  // Index 0 is valid, but the failed call before has used up the one removal, so the entry stays.
  modifier->RemoveAndDestroyElement(0);
  EXPECT_EQ(computer->COMP.size(), 1u);
  // Clearing the flag allows one more removal.
  modifier->flag = false;
  modifier->RemoveAndDestroyElement(0);
  Frames(1);
  EXPECT_TRUE(computer->COMP.empty());
  // The page is still there to be read, so it was hidden and not destroyed, while the button's own
  // object is gone.
  EXPECT_FALSE(page->activeSelf());
  EXPECT_FALSE(world->Find("Only"));
}

}  // namespace
}  // namespace test
