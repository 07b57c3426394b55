/*
 * Checks how GameStarter hands over to the store. On a first start it plays the cutscene and then
 * switches the player and manager on; with the saved flag set, or with no cutscene, it does so by
 * the end of the first frame. Build leaves these objects off so that the switch can be seen.
 */
#include <gtest/gtest.h>

#include "StoreScene.h"
#include "engine/anim/PlayableDirector.h"
#include "game/core/GameStarter.h"

namespace {

struct StarterScene {
  engine::GameObject* manager;
  engine::GameObject* player;
  engine::GameObject* cutscene;
};

StarterScene Build(engine::World& world, bool withCutscene) {
  engine::World::BuildScope scope(world);
  // The cutscene stays null unless asked for, and that null is passed on to the starter.
  StarterScene s{world.CreateObject("Manager"), world.CreateObject("Player"), nullptr};
  s.manager->SetActive(false);
  s.player->SetActive(false);
  if (withCutscene) {
    s.cutscene = world.CreateObject("Cutscene");
    s.cutscene->AddComponent<engine::PlayableDirector>()->duration = 2;
    s.cutscene->SetActive(false);
  }
  auto* starter = world.CreateObject("GameStarter")->AddComponent<GameStarter>();
  starter->Manager = s.manager;
  starter->Player = s.player;
  starter->cutscene = s.cutscene;
  return s;
}

void RunSeconds(engine::World& world, float seconds) {
  // The cast drops a part frame, so 2.1 gives 125 or 126 frames, either of them past the
  // cutscene's duration of 2.
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(test::kFrame);
}

}  // namespace

TEST(GameStarter, FirstStartPlaysTheCutsceneThenSwitchesTheStoreOn) {
  test::TestStore save;
  engine::World world;
  StarterScene s = Build(world, true);
  world.Step(test::kFrame);
  EXPECT_TRUE(s.cutscene->activeSelf());
  EXPECT_FALSE(s.player->activeSelf());
  EXPECT_FALSE(s.manager->activeSelf());
  // The flag is saved when the cutscene starts, not when it ends, so leaving midway does not bring
  // it back next time.
  EXPECT_EQ(save.store().GetInt("CutscenePlayed"), 1);
  EXPECT_FALSE(save.store().HasUnflushedChanges());  // flushed at once

  RunSeconds(world, 2.1f);
  EXPECT_FALSE(s.cutscene->activeSelf());
  EXPECT_TRUE(s.player->activeSelf());
  EXPECT_TRUE(s.manager->activeSelf());
  EXPECT_EQ(save.store().GetInt("LvlCompleteAdCallDB"), 1);
}

TEST(GameStarter, LaterStartsSwitchTheStoreOnBeforeTheFirstFrame) {
  test::TestStore save;
  // Set before the world is built, so the starter finds it on its first look.
  save.store().SetInt("CutscenePlayed", 1);
  engine::World world;
  StarterScene s = Build(world, true);
  world.Step(test::kFrame);
  EXPECT_FALSE(s.cutscene->activeSelf());
  EXPECT_TRUE(s.player->activeSelf());
  EXPECT_TRUE(s.manager->activeSelf());
  EXPECT_EQ(save.store().GetInt("LvlCompleteAdCallDB"), 1);
}

TEST(GameStarter, WithoutACutsceneItWarnsAndStartsAtOnce) {
  test::TestStore save;
  engine::World world;
  // Capturing begins before Build, so a warning given during the set-up would be caught too.
  engine::LogCapture log;
  StarterScene s = Build(world, false);
  world.Step(test::kFrame);
  EXPECT_TRUE(log.Contains("Cutscene object not assigned in inspector."));
  EXPECT_TRUE(s.player->activeSelf());
  EXPECT_TRUE(s.manager->activeSelf());
}
