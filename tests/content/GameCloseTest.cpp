// Closing the game with a save that cannot be written says so once.

#include <gtest/gtest.h>

#include <chrono>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "tests/engine/store/StoreFixture.h"

namespace {

TEST(GameClose, ASaveThatCannotBeWrittenIsReportedOnce) {
  test::TempFolder dir;
  aisle::GameOptions options;
  options.saveDir = dir.path();
  options.install = [](engine::World&) {};
  aisle::Game game(options);
  ASSERT_TRUE(game.saveError().empty()) << game.saveError();
  game.store().SetBusyTimeout(std::chrono::milliseconds(0));
  game.store().SetFloat("CashValue", 300);
  // Another program holds the save's write lock past the wait.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(game.store().path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  int errors = 0;
  {
    engine::LogCapture log;
    game.Close();
    for (const engine::LogLine& line : log.lines()) errors += line.level == engine::LogLevel::Error;
  }
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(game.running());
}

}  // namespace
