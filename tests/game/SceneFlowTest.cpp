/*
 * Follows the player from the title scene through the loading screen into the store, and checks
 * the cutscene's speed button separately. FlowGame holds a three-scene build list and notes each
 * scene as it is built, so a test can tell a reload from no load at all. Scene changes asked for
 * during a frame take effect in a Step, and waits are checked by stopping just before and just
 * after the expected moment. Most tests open a TestStore first, because the loading screen reads
 * and writes its first-time mark there.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/CutsceneController.h"
#include "game/core/LoadingScreen.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopLoad.h"
#include "game/core/ShopMain.h"

namespace {

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::SceneLoadMode;

// Adding a half rounds to the nearest frame, so a product that falls just below a whole number
// loses none. 2.95 seconds give 177 steps and 0.1 give 6.
void RunSeconds(engine::World& world, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(test::kFrame);
}

struct LoadingParts {
  LoadingScreen* screen = nullptr;
  engine::Text* text = nullptr;
  engine::Image* bar = nullptr;
  engine::Button* start = nullptr;
  engine::CanvasGroup* group = nullptr;
};

// The loading screen as the content builds it: the start button beside the
// faded group, unless `buttonInsideGroup`.
LoadingParts BuildLoading(engine::World& world, bool buttonInsideGroup = false) {
  LoadingParts p;
  engine::GameObject* root = world.CreateObject("LoadingRoot");
  engine::GameObject* group = world.CreateObject("loadingCanvasGroup", &root->transform());
  p.group = group->AddComponent<engine::CanvasGroup>();
  p.text = world.CreateObject("loadingText", &group->transform())->AddComponent<engine::Text>();
  p.bar = world.CreateObject("loadingBar", &group->transform())->AddComponent<engine::Image>();
  // Starts empty, so the rise seen in the tests comes from the screen alone.
  p.bar->SetFillAmount(0);
  engine::GameObject* start = world.CreateObject(
      "startButton", buttonInsideGroup ? &group->transform() : &root->transform());
  p.start = start->AddComponent<engine::Button>();
  p.screen = world.CreateObject("LoadingScreen")->AddComponent<LoadingScreen>();
  p.screen->loadingText = p.text;
  p.screen->loadingBar = p.bar;
  p.screen->startButton = p.start;
  p.screen->loadingCanvasGroup = p.group;
  // The method is bound by its name as text, so renaming it would still compile here but leave the
  // button without its handler.
  p.start->onClick.AddPersistent(p.screen, "OnStartButtonPressed");
  return p;
}

// A build list of title, loading screen and store; every scene build is counted.
struct FlowGame {
  // The scene builders below capture this object's address, so a FlowGame must not be copied or
  // moved.
  engine::World world;
  LoadingParts loading;
  std::vector<std::string> built;

  explicit FlowGame(int first = 0) {
    // The order is the build index: title 0, loading screen 1, store 2. ShopLoad goes on to index
    // 1 by number, so reordering the list changes where it leads.
    world.scenes().SetBuildList({
        {"ShopLoad",
         [this](engine::World& w) {
           built.push_back("ShopLoad");
           w.CreateObject("ShopLoad")->AddComponent<ShopLoad>();
         }},
        {"LoadingScreen",
         [this](engine::World& w) {
           built.push_back("LoadingScreen");
           // Refilled each time the loading scene is built. The pointers are valid only while that
           // scene is the active one.
           loading = BuildLoading(w);
         }},
        {"MainShopScene",
         [this](engine::World& w) {
           built.push_back("MainShopScene");
           w.CreateObject("Store");
         }},
    });
    // Loads at once and does not wait for a frame, so with first = 1 the loading parts are already
    // filled in when the constructor returns.
    world.scenes().LoadSceneNow(first);
  }
  const std::string& scene() { return world.scenes().activeSceneName(); }
};

}  // namespace

TEST(LoadSceneMode, MovesThroughTheBuildListRelativeToTheActiveScene) {
  struct Case {
    SceneLoadMode mode;
    int value;
    std::optional<std::string> loaded;  // none: nothing is loaded
  };
  // All cases start at index 1: next gives 2 and back gives 0, target uses the value as the index,
  // and refesh ignores its 7 and builds scene 1 again. Index 3 is past the end and mode 4 is no
  // known mode, so neither loads anything.
  const Case cases[] = {
      {SceneLoadMode::next, 0, "MainShopScene"},        {SceneLoadMode::back, 0, "ShopLoad"},
      {SceneLoadMode::target, 0, "ShopLoad"},           {SceneLoadMode::target, 2, "MainShopScene"},
      {SceneLoadMode::refesh, 7, "LoadingScreen"},      {SceneLoadMode::target, 3, std::nullopt},
      {static_cast<SceneLoadMode>(4), 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // Puts mode and value into one number for the failure message; mode 4 with value 0 reads as
    // 40.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.value);
    test::TestStore save;
    FlowGame game(1);
    // LoadSceneMode is called without a world, so the one it acts on is made current first.
    game.world.MakeCurrent();
    // Forgets the build done by the constructor. For refesh the scene name is the same before and
    // after, so only this list proves the reload.
    game.built.clear();
    ShopBackend::LoadSceneMode(c.mode, c.value);
    EXPECT_TRUE(game.built.empty());  // the switch waits for the end of the frame
    game.world.Step(test::kFrame);
    if (c.loaded) {
      EXPECT_EQ(game.built, std::vector<std::string>{*c.loaded});
      EXPECT_EQ(game.scene(), *c.loaded);
    } else {
      EXPECT_TRUE(game.built.empty());
      EXPECT_EQ(game.scene(), "LoadingScreen");
    }
  }
}

TEST(LoadSceneMode, PastEitherEndOfTheBuildListStaysWithAnError) {
  // Back from 0 would be index -1 and next from 2 would be 3. Neither wraps round, and each leaves
  // exactly one error in the log.
  for (int first : {0, 2}) {
    test::TestStore save;
    FlowGame game(first);
    engine::LogCapture log;
    ShopBackend::LoadSceneMode(first == 0 ? SceneLoadMode::back : SceneLoadMode::next);
    game.world.Step(test::kFrame);
    EXPECT_EQ(game.world.scenes().activeSceneIndex(), first);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
}

TEST(ShopLoad, MovesOnToBuildIndexOneAfterThreeSeconds) {
  test::TestStore save;
  FlowGame game;
  // 177 frames, three short of three seconds; the next 6 carry it past the mark to 183.
  RunSeconds(game.world, 2.95f);
  EXPECT_EQ(game.scene(), "ShopLoad");
  RunSeconds(game.world, 0.1f);
  EXPECT_EQ(game.scene(), "LoadingScreen");
}

TEST(ShopMain, RestartsAStoppedClock) {
  test::TestStore save;
  engine::World world;
  // With the time scale at 0, scaled time does not advance, so the restart must not depend on it.
  world.time().timeScale = 0;
  world.CreateObject("ShopMain")->AddComponent<ShopMain>();
  world.Step(test::kFrame);
  EXPECT_EQ(world.time().timeScale, 1);
}

TEST(LoadingScreen, ChoosesTheFirstTimeLoadingOnlyWhileFirstTimeUserIsOne) {
  struct Case {
    std::optional<int> stored;
    bool firstTime;
  };
  // An unset mark counts as 1. Other values, even 2 and -1, mean the short loading and are left as
  // they were.
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "unset");
    test::TestStore save;
    if (c.stored) save.store().SetInt("FirstTimeUser", *c.stored);
    FlowGame game(1);
    game.world.Step(test::kFrame);
    EXPECT_EQ(game.loading.text->text, c.firstTime ? "LOADING CHARACTERS..." : "LOADING GAME...");
    // The default of 1 makes a missing write show up: if the screen failed to store 0 after a
    // first run, this would read 1.
    EXPECT_EQ(save.store().GetInt("FirstTimeUser", 1), c.firstTime ? 0 : *c.stored);
  }
}

TEST(LoadingScreen, FirstTimeBarRisesThenTheStoreWaitsBehindTheFadeAndTheButton) {
  test::TestStore save;
  FlowGame game(1);
  const LoadingParts& p = game.loading;
  game.world.Step(test::kFrame);
  EXPECT_FALSE(p.start->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(p.bar->fillAmount(), 0);

  float last = 0;
  // 478 steps here and the one before make 479, one frame short of eight seconds. The bar must be
  // nearly full by then, but the store scene must not have started to load.
  for (int frame = 1; frame < 8 * 60 - 1; ++frame) {
    game.world.Step(test::kFrame);
    ASSERT_GE(p.bar->fillAmount(), last);
    last = p.bar->fillAmount();
  }
  EXPECT_NEAR(p.bar->fillAmount(), 1, 0.01f);
  EXPECT_EQ(p.text->text, "ALMOST READY...");
  EXPECT_FALSE(p.screen->asyncLoadOperation);

  // Six more frames pass the eight seconds. The store now loads with its activation held back, and
  // the group has begun to fade.
  RunSeconds(game.world, 0.1f);
  EXPECT_EQ(p.text->text, "LOADING COMPLETE");
  EXPECT_FLOAT_EQ(p.bar->fillAmount(), 1);
  ASSERT_TRUE(p.screen->asyncLoadOperation);
  EXPECT_FALSE(p.screen->asyncLoadOperation->allowSceneActivation);
  EXPECT_LT(p.group->alpha, 1);
  EXPECT_FALSE(p.start->gameObject().activeSelf());

  // The fade takes about a second and ends by hiding the group.
  RunSeconds(game.world, 0.8f);
  EXPECT_GT(p.group->alpha, 0);
  EXPECT_FALSE(p.start->gameObject().activeSelf());
  // The fade has now had about 1.1 seconds. The button appears only once the group is hidden, so
  // it cannot be pressed during the fade.
  RunSeconds(game.world, 0.2f);
  EXPECT_FALSE(p.group->gameObject().activeSelf());
  EXPECT_TRUE(p.start->gameObject().activeSelf());

  // Held back however long the player waits.
  RunSeconds(game.world, 5);
  EXPECT_EQ(game.scene(), "LoadingScreen");
  // Progress stops at 0.9 while activation is not allowed; it does not mean that the loading is
  // unfinished.
  EXPECT_NEAR(p.screen->asyncLoadOperation->progress(), 0.9f, 1e-5f);
}

TEST(LoadingScreen, StartButtonEntersTheStoreOneSecondAfterThePress) {
  test::TestStore save;
  // Chooses the shorter loading of a returning player, 5 seconds instead of 8.
  save.store().SetInt("FirstTimeUser", 0);
  FlowGame game(1);
  RunSeconds(game.world, 6.2f);  // 5 s of loading and the fade
  ASSERT_TRUE(game.loading.start->gameObject().activeSelf());
  game.loading.start->onClick.Invoke();
  // 57 frames after the press the old scene is still active; 6 more make 63, just past one second.
  // From then on the parts in game.loading belong to a scene that is gone, so only the new scene
  // is looked at.
  RunSeconds(game.world, 0.95f);
  EXPECT_EQ(game.scene(), "LoadingScreen");
  RunSeconds(game.world, 0.1f);
  EXPECT_EQ(game.scene(), "MainShopScene");
  EXPECT_EQ(game.built.back(), "MainShopScene");
  EXPECT_NE(game.world.Find("Store"), nullptr);
}

TEST(LoadingScreen, AStartBeforeTheStoreIsLoadingDoesNothing) {
  test::TestStore save;
  FlowGame game(1);
  engine::LogCapture log;
  game.world.Step(test::kFrame);
  // Called directly, because the button is still hidden this early. The 1.1 seconds that follow
  // are longer than the delay after a real press, so a switch begun by mistake would show.
  game.loading.screen->OnStartButtonPressed();
  RunSeconds(game.world, 1.1f);
  EXPECT_EQ(game.scene(), "LoadingScreen");
  EXPECT_TRUE(log.Contains("the store scene is not loading"));
  // The loading goes on and finishes as usual.
  RunSeconds(game.world, 8);
  EXPECT_TRUE(game.loading.start->gameObject().activeSelf());
  EXPECT_EQ(game.scene(), "LoadingScreen");
}

TEST(LoadingScreen, AStartButtonInsideTheFadedGroupIsReported) {
  test::TestStore save;
  engine::World world;
  engine::LogCapture log;
  {
    // The scope closes before the Step, so the whole screen is wired up when its first frame runs.
    engine::World::BuildScope scope(world);
    // The fade ends by deactivating the group. A button inside it would vanish too, and the player
    // could never enter the store.
    BuildLoading(world, true);
  }
  world.Step(test::kFrame);
  EXPECT_TRUE(log.Contains("the start button lies inside the faded group"));
}

namespace {

struct SpeedScene {
  CutsceneController* controller = nullptr;
  engine::PlayableDirector* director = nullptr;
  engine::Text* label = nullptr;
  engine::Button* button = nullptr;
};

// The button and its label are always created; the flags only decide whether there is a director
// and whether the controller is told of the button. The controller gets no reference to the label
// and has to reach it through the button.
SpeedScene BuildSpeed(engine::World& world, bool withDirector, bool withButton) {
  engine::World::BuildScope scope(world);
  SpeedScene s;
  engine::GameObject* cutscene = world.CreateObject("Cutscene");
  if (withDirector) {
    s.director = cutscene->AddComponent<engine::PlayableDirector>();
    s.director->duration = 30;
  }
  engine::GameObject* button = world.CreateObject("SpeedButton", &cutscene->transform());
  s.button = button->AddComponent<engine::Button>();
  s.label = world.CreateObject("Text", &button->transform())->AddComponent<engine::Text>();
  // A text the controller never writes, so a label left alone can be recognised.
  s.label->text = "label";
  s.controller = cutscene->AddComponent<CutsceneController>();
  s.controller->cutsceneDirector = s.director;
  if (withButton) s.controller->speedButton = s.button;
  return s;
}

}  // namespace

TEST(CutsceneController, EachClickStepsTheSpeedAndItsLabel) {
  engine::World world;
  SpeedScene s = BuildSpeed(world, true, true);
  world.Step(test::kFrame);
  EXPECT_EQ(s.label->text, "1x Speed");
  // The speed goes 1, 2, 3 and back to 1; the fourth click shows that the cycle starts over.
  for (int expected : {2, 3, 1, 2}) {
    s.button->onClick.Invoke();
    EXPECT_EQ(s.label->text, std::to_string(expected) + "x Speed");
    EXPECT_EQ(s.director->speed(), static_cast<float>(expected));
  }
}

TEST(CutsceneController, WithoutADirectorOnlyTheLabelChanges) {
  engine::World world;
  SpeedScene s = BuildSpeed(world, false, true);
  world.Step(test::kFrame);
  // The director is null here, so the click must step the speed without using it.
  s.button->onClick.Invoke();
  EXPECT_EQ(s.label->text, "2x Speed");
}

TEST(CutsceneController, WithoutAButtonNothingIsBound) {
  engine::World world;
  SpeedScene s = BuildSpeed(world, true, false);
  world.Step(test::kFrame);
  // The button exists but was never handed to the controller, so the click must leave the label
  // and the speed of 1 as they were.
  s.button->onClick.Invoke();
  EXPECT_EQ(s.label->text, "label");
  EXPECT_EQ(s.director->speed(), 1);
}
