// A save that stops taking what is played is the player's to know: the hub
// says so once, and once more when saving works again.

#include <gtest/gtest.h>

#include "StoreScene.h"
#include "game/core/Notifications.h"
#include "game/core/ShopStrings.h"
#include "tests/engine/store/StoreFixture.h"

namespace {

class SaveNotice : public ::testing::Test {
 protected:
  // Hears the world's notifications; they stop with the world.
  void Listen(engine::World& world) {
    // The handler holds a pointer to the fixture, which outlives the worlds because they are local
    // to the test bodies.
    ShoppingScripts::Helper::NotificationShown(world).Add(
        [this](const std::string& text) { shown.push_back(text); });
  }

  void Play(engine::World& world, double seconds) {
    // The cast drops any part of a frame: 1 second is 60 steps and 2 seconds are 120.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Step(test::kFrame);
  }

  std::vector<std::string> shown;
};

}  // namespace

TEST_F(SaveNotice, ShowsOnceWhenSavingFailsAndOnceWhenItWorksAgain) {
  test::TestStore save;
  engine::World world;
  Listen(world);
  test::BuildStoreScene(world);
  Play(world, 1);
  // Writes out what building the scene left pending, and the clear below drops any notice from
  // that time.
  ASSERT_TRUE(save.store().Flush());
  shown.clear();

  // Another program holding the save's write lock past the wait.
  save.store().SetBusyTimeout(std::chrono::milliseconds(0));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(save.store().path().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once. With no busy timeout, each flush then fails
  // without waiting.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  for (int attempt = 0; attempt < 3; ++attempt) {
    // A new value each time, 300, 301 and 302, gives every flush something to write.
    save.store().SetFloat(ShoppingScripts::ShopStrings::CashValue, 300.0f + attempt);
    EXPECT_FALSE(save.store().Flush());
    Play(world, 1);
  }
  // Three failed flushes, each followed by a second of play, still give one notice.
  EXPECT_EQ(shown, std::vector<std::string>{ShoppingController::SavingFailsNotice});

  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  for (int attempt = 0; attempt < 2; ++attempt) {
    save.store().SetFloat(ShoppingScripts::ShopStrings::CashValue, 400.0f + attempt);
    EXPECT_TRUE(save.store().Flush());
    Play(world, 1);
  }
  // The list was not cleared in between, so it also shows that the order is failure first, then
  // recovery, each once.
  EXPECT_EQ(shown, (std::vector<std::string>{ShoppingController::SavingFailsNotice,
                                             ShoppingController::SavingWorksNotice}));
}

TEST_F(SaveNotice, AReadOnlySaveIsToldAsTheStoreOpens) {
  test::TempFolder dir;
  {
    // This store is closed at the end of the scope, before the file is made read-only.
    engine::KeyValueStore first;
    ASSERT_TRUE(first.Open(dir.path()));
    first.SetFloat(ShoppingScripts::ShopStrings::CashValue, 250);
  }
  if (!test::MakeReadOnly(dir.db())) GTEST_SKIP() << "cannot make a file read-only here";
  {
    engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    engine::World world;
    Listen(world);
    test::BuildStoreScene(world);
    Play(world, 2);
    EXPECT_EQ(shown, std::vector<std::string>{ShoppingController::SavingFailsNotice});
  }
  // Comes after the scope that closes the store, and gives the temporary folder an ordinary file
  // again to clean up.
  test::MakeWritable(dir.db());
}
