/*
 * Runs a world frame by frame against an open store and checks when pending writes reach the file:
 * a set delay after the first of them, and at once on pause, quit or the world's end. The clock
 * comes from the world, so the timing depends on the frame count, not on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "StoreFixture.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/KeyValueStoreSystem.h"

using engine::KeyValueStore;
using engine::KeyValueStoreSystem;
using engine::World;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A world whose auto-flush runs on the world's own clock, so frames stand
// for seconds.
struct AutoFlushFixture : ::testing::Test {
  test::TempFolder dir;
  KeyValueStore store;
  // Declared after the store and so destroyed before it: the flush at the world's end still finds
  // the store open.
  std::unique_ptr<World> world = std::make_unique<World>();
  KeyValueStoreSystem* system = nullptr;

  void SetUp() override {
    ASSERT_TRUE(store.Open(dir.path()));
    system = &world->GetOrAddSystem<KeyValueStoreSystem>();
    system->SetClock([w = world.get()] { return w->time().unscaledTime; });
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world->Step(kFrame);
  }
};

}  // namespace

TEST_F(AutoFlushFixture, FlushesTheDelayAfterTheFirstUnflushedWrite) {
  EXPECT_EQ(system->delay(), 2.0);
  Frames(30);
  store.SetFloat("CashValue", 250);
  Frames(1);
  // One frame and these 110 make 111, or 1.85 s, short of the delay of 2 s. The 12 after them make
  // 123, or 2.05 s.
  for (int frame = 0; frame < 110; ++frame) {
    store.SetFloat("CashValue",
                   250.0f + static_cast<float>(frame));  // later writes do not delay it
    Frames(1);
  }
  EXPECT_TRUE(store.HasUnflushedChanges()) << "flushed before its time";
  Frames(12);
  EXPECT_FALSE(store.HasUnflushedChanges());

  // Nothing written, nothing to do; the next write starts a new wait.
  Frames(300);
  store.SetInt("firsttimeorder", 1);
  Frames(60);
  EXPECT_TRUE(store.HasUnflushedChanges());
  Frames(62);
  EXPECT_FALSE(store.HasUnflushedChanges());
}

TEST_F(AutoFlushFixture, TheDelayIsASetting) {
  system->SetDelay(0.5);
  store.SetInt("a", 1);
  // 25 frames are about 0.42 s and 37 about 0.62 s, on either side of the delay.
  Frames(25);
  EXPECT_TRUE(store.HasUnflushedChanges());
  Frames(12);
  EXPECT_FALSE(store.HasUnflushedChanges());
}

TEST_F(AutoFlushFixture, FlushesOnPauseQuitAndTheEndOfTheWorld) {
  store.SetInt("a", 1);
  world->SetApplicationPaused(true);
  EXPECT_FALSE(store.HasUnflushedChanges());

  world->SetApplicationPaused(false);
  store.SetInt("b", 2);
  world->Quit();
  EXPECT_FALSE(store.HasUnflushedChanges());

  store.SetInt("c", 3);
  world.reset();
  EXPECT_FALSE(store.HasUnflushedChanges());
  EXPECT_EQ(test::Sql(dir.db(), "SELECT group_concat(key) FROM kv;"), "a,b,c");
}

TEST(AutoFlush, WithoutAStoreItDoesNothing) {
  World world;
  world.AddSystem<KeyValueStoreSystem>(world, 0.0);
  // Makes sure that no store of an earlier test is still current.
  ASSERT_EQ(KeyValueStore::Current(), nullptr);
  world.Step(kFrame);
  world.SetApplicationPaused(true);
  world.Quit();
}
