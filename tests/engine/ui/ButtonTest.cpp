/*
 * Checks when a button fires and whom it calls, through simulated touches and through ui.Click,
 * which also reports why a click failed. The fixture's buttons add their name to clicks when they
 * fire, so that list is the record most cases compare. Later cases look at the two kinds of
 * callback on onClick: persistent ones bound to a target and a method name, and run-time
 * listeners, which differ in how they survive removal and copying. The last case covers triggers
 * that react to the press itself.
 */
#include "UIFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"

using engine::Button;
using engine::ClickResult;
using engine::GameObject;

namespace test {
namespace {

TEST_F(UITest, ClickNeedsPressAndReleaseOnTheButton) {
  MakeButton("A", canvas, {100, 100});
  MakeButton("B", canvas, {400, 100});
  struct Case {
    const char* what;
    glm::vec2 down, up;
    std::vector<std::string> clicks;
  };
  // A spans the points from (110, 110) to (290, 190), and (450, 150) is on B. Sliding from A to B
  // clicks neither, since the press and the release must be on the same button.
  const Case cases[] = {
      {"tap", {150, 150}, {150, 150}, {"A"}},
      {"slide within", {110, 110}, {290, 190}, {"A"}},
      {"slide off", {150, 150}, {350, 150}, {}},
      {"slide onto another", {150, 150}, {450, 150}, {}},
      {"slide on from outside", {50, 50}, {150, 150}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    ui.PointerDown(1, c.down);
    // The move goes through the midpoint, so the finger is seen under way and does not just jump
    // to its release point.
    ui.PointerMove(1, (c.down + c.up) * 0.5f);
    ui.PointerUp(1, c.up);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(UITest, NonInteractableOrHiddenButtonsDoNotClick) {
  Button* b = MakeButton("B", canvas, {100, 100});
  auto* group = canvas->AddComponent<engine::CanvasGroup>();
  struct Case {
    const char* what;
    std::function<void(bool)> set;  // true: break it, false: mend it
  };
  const Case cases[] = {
      {"not interactable", [&](bool on) { b->interactable = !on; }},
      {"group not interactable", [&](bool on) { group->interactable = !on; }},
      {"button disabled", [&](bool on) { b->SetEnabled(!on); }},
      {"object hidden", [&](bool on) { b->gameObject().SetActive(!on); }},
      {"group transparent", [&](bool on) { group->alpha = on ? 0.0f : 1.0f; }},
  };
  // Each case is mended before the next one starts. The second tap proves it: without it, a fault
  // left behind could make the following cases pass for the wrong reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    c.set(true);
    Tap({150, 150});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(ui.Click(b->gameObject()).clicked());
    EXPECT_TRUE(clicks.empty());
    c.set(false);
    Tap({150, 150});
    EXPECT_EQ(clicks.size(), 1u);
  }
}

// Turning a button off while it is held must not let the release click it.
TEST_F(UITest, ButtonTurnedOffWhileHeldDoesNotClick) {
  Button* b = MakeButton("B", canvas, {100, 100});
  ui.PointerDown(1, {150, 150});
  EXPECT_TRUE(b->pressed());
  b->interactable = false;
  // The release is at the very point of the press, so the flag is the one thing that can stop the
  // click. The held state still has to end.
  ui.PointerUp(1, {150, 150});
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(b->pressed());
}

TEST_F(UITest, RunnerClickTellsWhyNothingHappened) {
  Button* under = MakeButton("Under", canvas, {100, 100});
  // At 50 by 50 the cover stops short of Under at (100, 100); it is enlarged further down to lie
  // over it.
  GameObject* cover = Panel("Cover", canvas, {0, 0}, {50, 50});
  Button* off = MakeButton("Off", canvas, {2000, 100});
  Button* ok = MakeButton("Ok", canvas, {600, 100});

  engine::ClickOutcome o = ui.Click(ok->gameObject());
  EXPECT_EQ(o.result, ClickResult::Clicked);
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});

  cover->GetComponent<engine::RectTransform>()->sizeDelta = {400, 400};
  o = ui.Click(under->gameObject());
  EXPECT_EQ(o.result, ClickResult::Covered);
  // The message names the object in the way, in quotes.
  EXPECT_NE(o.message.find("\"Cover\""), std::string::npos) << o.message;

  EXPECT_EQ(ui.Click(off->gameObject()).result, ClickResult::OffScreen);

  ok->interactable = false;
  EXPECT_EQ(ui.Click(ok->gameObject()).result, ClickResult::NotInteractable);
  // Ok is still not interactable here, so this also fixes which reason wins when both apply:
  // Hidden.
  ok->gameObject().SetActive(false);
  EXPECT_EQ(ui.Click(ok->gameObject()).result, ClickResult::Hidden);
  // None of the failed clicks reached a listener; the single entry is from the first, successful
  // one.
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});

  GameObject* worldCanvas = MakeCanvas("WorldCanvas");
  worldCanvas->GetComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::WorldSpace;
  Button* inWorld = MakeButton("InWorld", worldCanvas, {0, 0});
  EXPECT_EQ(ui.Click(inWorld->gameObject()).result, ClickResult::NotOnScreenCanvas);
}

TEST_F(UITest, RemovingListenersKeepsTheSceneBoundOnes) {
  Button* b = MakeButton("B", canvas, {100, 100});
  GameObject* t = world.CreateObject("Target");
  auto* target = t->AddComponent<Target>();
  b->onClick.AddPersistent(target, "Hit");
  int runtime = 0;
  b->AddListener([&] { ++runtime; });

  // This also drops the listener that records into clicks, which is why that list stays empty
  // after the tap.
  b->RemoveAllListeners();
  Tap({150, 150});
  EXPECT_EQ(target->hits, 1);
  EXPECT_EQ(runtime, 0);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->onClick.persistentCount(), 1);

  // Re-binding, as the HUD does every frame, leaves exactly one run-time action.
  for (int i = 0; i < 3; ++i) {
    b->RemoveAllListeners();
    b->AddListener([&] { ++runtime; });
  }
  // Invoke calls the listeners directly, with no pointer involved. Three rounds of binding give
  // one run-time call, and the persistent target goes from 1 hit to 2.
  b->onClick.Invoke();
  EXPECT_EQ(runtime, 1);
  EXPECT_EQ(target->hits, 2);
}

// A copied template keeps its scene wiring, aimed at the copy's own parts,
// and none of the run-time listeners of the original.
TEST_F(UITest, CopiesKeepSceneBoundCallsOnTheirOwnParts) {
  GameObject* row = world.CreateTemplate("Row");
  auto* rt = row->AddComponent<engine::RectTransform>();
  rt->sizeDelta = {200, 100};
  row->AddComponent<engine::Image>();
  auto* rowTarget = row->AddComponent<Target>();
  auto* button = row->AddComponent<Button>();
  button->onClick.AddPersistent(rowTarget, "Hit");
  GameObject* outside = world.CreateObject("Outside");
  auto* outsideTarget = outside->AddComponent<Target>();
  // This target is not part of the row, so the copy must go on calling the same object, with the
  // same argument.
  button->onClick.AddPersistent(outsideTarget, "Take", engine::Arg(7));
  int runtime = 0;
  button->AddListener([&] { ++runtime; });

  GameObject* copy = world.Instantiate(*row, &canvas->transform());
  Button* copied = copy->GetComponent<Button>();
  // The count covers run-time listeners; the two persistent calls are not in it, as the click
  // below shows.
  EXPECT_EQ(copied->onClick.listenerCount(), 0);
  ASSERT_EQ(ui.Click(*copy).result, ClickResult::Clicked);
  EXPECT_EQ(copy->GetComponent<Target>()->hits, 1);
  // The copy's call was re-aimed at its own Target, so the template's one stays untouched.
  EXPECT_EQ(rowTarget->hits, 0);
  ASSERT_EQ(outsideTarget->taken.size(), 1u);
  EXPECT_EQ(std::get<int>(outsideTarget->taken[0]), 7);
  EXPECT_EQ(runtime, 0);
}

TEST_F(UITest, SceneBoundCallToADestroyedTargetIsSkipped) {
  Button* b = MakeButton("B", canvas, {100, 100});
  GameObject* t = world.CreateObject("Target");
  b->onClick.AddPersistent(t->AddComponent<Target>(), "Hit");
  world.DestroyImmediate(t);
  // Capturing starts after the target is gone, so the one warning counted comes from the tap.
  engine::LogCapture log;
  Tap({150, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});  // the others still run
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(UITest, PointerDownReachesTriggersOnTheElementOrAbove) {
  Button* b = MakeButton("B", canvas, {100, 100});
  auto* trigger = b->gameObject().AddComponent<engine::EventTrigger>();
  int downs = 0;
  trigger->onPointerDown.AddListener([&] { ++downs; });
  // A panel with a trigger but no graphic of its own: its child takes the touch.
  GameObject* holder = Element("Holder", canvas, {600, 100}, {300, 300});
  auto* holderTrigger = holder->AddComponent<engine::EventTrigger>();
  int holderDowns = 0;
  holderTrigger->onPointerDown.AddListener([&] { ++holderDowns; });
  // Icon covers (610, 110) to (660, 160) on the canvas, so the tap at (620, 120) lands on it and
  // the press is passed up to Holder's trigger.
  Panel("Icon", holder, {10, 10}, {50, 50});

  ui.PointerDown(1, {150, 150});
  EXPECT_EQ(downs, 1);  // fires on the press, before any release
  EXPECT_TRUE(clicks.empty());
  ui.PointerUp(1, {150, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});  // the button still clicks

  Tap({620, 120});
  EXPECT_EQ(holderDowns, 1);
  Tap({800, 300});  // inside Holder's rectangle but on nothing that takes touches
  EXPECT_EQ(holderDowns, 1);
  EXPECT_EQ(downs, 1);
}

}  // namespace
}  // namespace test
