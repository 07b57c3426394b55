/*
 * Drives doors as the interact button does and checks their yaw, the shared closed flag and the
 * sounds. The turn depends on the door object's name, and a door without a child stays silent. Use
 * takes the state before the change, shows the end angle at once and leaves a sequence running for
 * some frames. CheckDoor goes by the object's name instead and renames it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "game/player/BooleanManager.h"
#include "game/player/Door.h"

namespace {

// Doors, the store's shared flags and the three door sounds.
class Doors : public ::testing::Test {
 protected:
  Doors() {
    flags = world.CreateObject("Player")->AddComponent<BooleanManager>();
    // The tests identify sounds by these object names, and sounds keeps this order, so index 0 is
    // the opening sound.
    for (const char* name : {"openDoorSound", "doorCloseSound", "Crafting Metallic item 5"}) {
      auto* source = world.CreateObject(name)->AddComponent<engine::AudioSource>();
      source->clip = engine::AudioSystem::Of(world).AddClip(name, 5);
      sounds.push_back(source);
    }
  }

  // The default yaw of 30 lets a test tell a return to the starting angle from a reset to 0.
  // Passing null for firstChild makes a door with no child at all.
  Door* MakeDoor(const std::string& name, const char* firstChild = "Handle", float yaw = 30) {
    engine::GameObject* leaf = world.CreateObject(name);
    leaf->transform().SetLocalEulerAngles({0, yaw, 0});
    if (firstChild) world.CreateObject(firstChild, &leaf->transform());
    Door* door = leaf->AddComponent<Door>();
    Frames(1);  // its set-up before the first frame
    return door;
  }
  // What the interact button does with a door.
  void Toggle(Door* door) {
    // Use must see the state before the flip: a closed door passes false and turns by minus its
    // turn, and the next call passes true and turns it back.
    door->Use(door->opened);
    door->opened = !door->opened;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(test::kFrame);
  }
  static float Yaw(const Door* door) { return door->transform().localEulerAngles().y; }
  // The sound objects that are playing, and then silence them all.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    for (engine::AudioSource* s : sounds) {
      if (s->isPlaying()) heard.push_back(s->gameObject().name());
      // Stopping each source here means that the next call reports just the sounds started since.
      s->Stop();
    }
    return heard;
  }

  engine::World world;
  BooleanManager* flags = nullptr;
  std::vector<engine::AudioSource*> sounds;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Doors, TurnByTheirNameAndComeBackAfterTwoUses) {
  struct Case {
    const char* name;
    float turn;
  };
  const Case cases[] = {
      {"door+Staff", -90}, {"DoorOpener", 180}, {"doorFront", 90}, {"DoorOpener2", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Door* door = MakeDoor(c.name);
    EXPECT_EQ(door->TargetRotation, c.turn);
    EXPECT_FALSE(door->opened);

    // Opening turns it back by the turn (its first use starts from closed).
    Toggle(door);
    // Angles are compared through DeltaAngle because one direction has several values: for
    // doorFront 30 - 90 = -60, which may read back as 300. No frame has run yet, so the end angle
    // shows at once.
    EXPECT_NEAR(engine::DeltaAngle(30 - c.turn, Yaw(door)), 0, 1e-3f);
    Frames(60);
    EXPECT_NEAR(engine::DeltaAngle(30 - c.turn, Yaw(door)), 0, 1e-3f);
    Toggle(door);
    Frames(60);
    EXPECT_NEAR(engine::DeltaAngle(30, Yaw(door)), 0, 1e-3f);
    EXPECT_EQ(door->runningSequences(), 0);

    // Status true turns it forward.
    door->Use(true);
    EXPECT_NEAR(engine::DeltaAngle(30 + c.turn, Yaw(door)), 0, 1e-3f);
  }
}

TEST_F(Doors, TheFrontDoorOpensAndClosesTheStore) {
  Door* front = MakeDoor("doorFront", "CloseStatus");
  EXPECT_TRUE(flags->IsClosed);
  Toggle(front);
  EXPECT_FALSE(flags->IsClosed);
  EXPECT_EQ(Heard(), Names{"Crafting Metallic item 5"});
  Frames(60);
  Toggle(front);
  EXPECT_TRUE(flags->IsClosed);
  EXPECT_EQ(Heard(), Names{"Crafting Metallic item 5"});

  // Opened by name through the scene toggle, the store opens too.
  front->CheckDoor();
  // The name holds the state for CheckDoor: having become "dooropen", the object makes the next
  // call close.
  EXPECT_EQ(front->gameObject().name(), "dooropen");
  EXPECT_FALSE(flags->IsClosed);
  front->CheckDoor();
  EXPECT_EQ(front->gameObject().name(), "doorclose");
  EXPECT_TRUE(flags->IsClosed);
}

TEST_F(Doors, PlainDoorsSoundTheirWayAndBareOnesStaySilent) {
  Door* staff = MakeDoor("doorStaff");
  Toggle(staff);
  EXPECT_EQ(Heard(), Names{"openDoorSound"});
  Toggle(staff);
  EXPECT_EQ(Heard(), Names{"doorCloseSound"});
  staff->CheckDoor();  // opens: any name but "dooropen"
  EXPECT_EQ(Heard(), Names{"openDoorSound"});
  staff->CheckDoor();
  EXPECT_EQ(Heard(), Names{"doorCloseSound"});
  EXPECT_TRUE(flags->IsClosed);  // only the front door touches the store

  // Without a child the door makes no sound and logs nothing either, unlike a door whose sound
  // object is missing.
  Door* bare = MakeDoor("doorBare", nullptr);
  engine::LogCapture log;
  Toggle(bare);
  EXPECT_TRUE(Heard().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Doors, ASecondUseMidSwingEndsAtTheSecondTurn) {
  Door* door = MakeDoor("doorStaff", "Handle", 0);
  Toggle(door);
  Frames(18);  // 0.3 s into the swing
  EXPECT_NEAR(engine::DeltaAngle(-90, Yaw(door)), 0, 1e-3f);
  Toggle(door);
  // The second use replaces the running sequence; if both ran on, the count would be 2. The turns
  // add up: 0 - 90 + 90 = 0.
  EXPECT_EQ(door->runningSequences(), 1);
  Frames(60);
  EXPECT_NEAR(engine::DeltaAngle(0, Yaw(door)), 0, 1e-3f);
  EXPECT_EQ(door->runningSequences(), 0);
}

TEST_F(Doors, AMissingSoundIsReportedNotFatal) {
  Door* door = MakeDoor("doorStaff");
  // Switched off after the door's first frame, so it is the use itself that reports the missing
  // sound. The door still turns, 30 - 90 = -60.
  sounds[0]->gameObject().SetActive(false);  // "openDoorSound"
  engine::LogCapture log;
  Toggle(door);
  EXPECT_TRUE(log.Contains("openDoorSound"));
  EXPECT_NEAR(engine::DeltaAngle(-60, Yaw(door)), 0, 1e-3f);
}
