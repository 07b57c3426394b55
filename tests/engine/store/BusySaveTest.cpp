// Another program reading or writing the save at the same moment (a backup
// tool, the sqlite3 shell, a second look at the file) must not stop the game
// from starting or from saving: the store waits for it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;
using test::TempFolder;

namespace {

// Another connection that holds a lock on the save until it lets go, from a
// thread of its own after `hold`.
class OtherConnection {
 public:
  OtherConnection(const test::fs::path& db, const char* take) {
    EXPECT_EQ(sqlite3_open(db.c_str(), &conn_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(conn_, take, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(conn_);
  }
  ~OtherConnection() {
    if (release_.joinable()) release_.join();
    sqlite3_close(conn_);
  }
  void LetGoAfter(std::chrono::milliseconds hold) {
    release_ = std::thread([this, hold] {
      std::this_thread::sleep_for(hold);
      sqlite3_exec(conn_, "ROLLBACK;", nullptr, nullptr, nullptr);
    });
  }

 private:
  sqlite3* conn_ = nullptr;
  std::thread release_;
};

void MakeSave(const TempFolder& dir) {
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetFloat("CashValue", 250);
  store.SetString("storeName", "Corner");
}

}  // namespace

TEST(BusySave, OpeningWaitsForAReaderHoldingTheSave) {
  TempFolder dir;
  MakeSave(dir);
  // A save in the rollback journal (as a tool may leave it): a reader's
  // shared lock keeps the store from switching it to its log until it ends.
  ASSERT_EQ(test::Sql(dir.db(), "PRAGMA journal_mode = DELETE;"), "delete");
  OtherConnection reader(dir.db(), "BEGIN; SELECT count(*) FROM kv;");
  reader.LetGoAfter(std::chrono::milliseconds(300));

  engine::LogCapture log;
  KeyValueStore store;
  engine::StoreStatus status = store.Open(dir.path());
  ASSERT_TRUE(status) << status.message;
  EXPECT_EQ(store.GetFloat("CashValue"), 250.0f);
  EXPECT_EQ(store.GetString("storeName"), "Corner");
  EXPECT_TRUE(dir.Files("store.db.damaged-").empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(BusySave, AFlushWaitsForAnotherWriter) {
  TempFolder dir;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  OtherConnection writer(dir.db(), "BEGIN IMMEDIATE;");
  writer.LetGoAfter(std::chrono::milliseconds(300));

  store.SetFloat("CashValue", 300);
  engine::StoreStatus status = store.Flush();
  EXPECT_TRUE(status) << status.message;
  EXPECT_FALSE(store.HasUnflushedChanges());
  EXPECT_FALSE(store.savingFails());
}

TEST(BusySave, AWriterThatOutlastsTheTimeoutFailsTheFlushAndKeepsItsChanges) {
  TempFolder dir;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetBusyTimeout(std::chrono::milliseconds(100));
  OtherConnection writer(dir.db(), "BEGIN IMMEDIATE;");
  writer.LetGoAfter(std::chrono::milliseconds(400));

  store.SetFloat("CashValue", 300);
  engine::LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(store.Flush().error, engine::StoreError::WriteFailed);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_TRUE(store.HasUnflushedChanges());
  EXPECT_TRUE(log.Contains("locked")) << (log.lines().empty() ? "" : log.lines()[0].text);
}

TEST(BusySave, OpeningWhileAnotherProgramKeepsReadingTheSave) {
  TempFolder dir;
  MakeSave(dir);
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) {
      test::Sql(dir.db(), "SELECT count(*) FROM kv;");
    }
  });
  int failures = 0;
  std::string last;
  for (int round = 0; round < 100; ++round) {
    KeyValueStore store;
    engine::StoreStatus status = store.Open(dir.path());
    if (!status) ++failures, last = status.message;
    store.SetInt("round", round);
  }
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0) << last;
}
