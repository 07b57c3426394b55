/*
 * Checks the store's contract from both sides: what a caller reads back at once, and what a second
 * store or plain SQL finds in the file. Most tests write through one store, let it close and then
 * open another on the same folder, since a folder admits one open store at a time. Others bring
 * about a failure, such as a locked database, a read-only file or a folder in use, and check the
 * status, the log and that pending changes are kept. The last one covers how the data folder is
 * chosen.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;
using engine::StoreError;
using engine::ValueKind;
using test::TempFolder;

namespace {

// Every text the records and the player's store name can hold.
std::string AwkwardText() {
  // Holds UTF-8 sequences of two, three and four bytes, both kinds of line end, quotes, SQL
  // wildcards and parameter marks. The last line would end a quoted literal if the text were ever
  // pasted into a statement.
  return "Caf\xC3\xA9 / \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9B\x92\n"
         "line two\r\n\t\"double\" 'single' `back` \\ % _ ?1 :name @x $y\n"
         "'); DROP TABLE kv; --";
}

}  // namespace

TEST(KeyValueStore, WritesAreSeenAtOnceAndSurviveAReopen) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(KeyValueStore::Current(), &store);
    // Nothing is stored yet: without a default, a text reads as empty and a number as zero.
    EXPECT_EQ(store.GetString("storeName"), "");
    EXPECT_EQ(store.GetFloat("CashValue"), 0.0f);
    EXPECT_EQ(store.GetInt("FirstTimeUser", 1), 1);
    EXPECT_FALSE(store.HasKey("ShopLauncher"));

    store.SetString("ShopLauncher", "done");
    store.SetFloat("CashValue", 250);
    store.SetInt("CutscenePlayed", 1);
    EXPECT_EQ(store.GetString("ShopLauncher"), "done");
    EXPECT_EQ(store.GetFloat("CashValue"), 250.0f);
    EXPECT_EQ(store.GetInt("CutscenePlayed"), 1);
    EXPECT_TRUE(store.HasUnflushedChanges());
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnflushedChanges());
    store.SetFloat("CashValue", 180.5f);  // left to the destructor's flush
  }
  // The destructor also takes the store out of its place as the current one.
  EXPECT_EQ(KeyValueStore::Current(), nullptr);
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.GetString("ShopLauncher"), "done");
  EXPECT_EQ(store.GetFloat("CashValue"), 180.5f);
  EXPECT_EQ(store.GetInt("CutscenePlayed"), 1);
  // Keys come back sorted, not in the order of writing, which was ShopLauncher first.
  EXPECT_EQ(store.Keys(),
            (std::vector<std::string>{"CashValue", "CutscenePlayed", "ShopLauncher"}));
  // The file holds each kind as its own SQL type: a whole float stays a real.
  EXPECT_EQ(test::Sql(dir.db(), "SELECT typeof(value) FROM kv ORDER BY key;"),
            "real\ninteger\ntext");
}

TEST(KeyValueStore, AReadOfAnotherKindYieldsTheDefault) {
  TempFolder dir;
  // The first pass fills the store and the second finds the same keys in the file, so both run the
  // same checks. That shows that the kind is saved along with the value.
  for (int pass = 0; pass < 2; ++pass) {  // in memory, then after a reopen
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    if (pass == 0) {
      store.SetString("ShopMusic", "on");
      store.SetFloat("resolution", 0.5f);
      store.SetInt("TutorialCompleted", 1);
    }
    SCOPED_TRACE(pass);
    EXPECT_EQ(store.GetFloat("ShopMusic", 0.75f), 0.75f);
    EXPECT_EQ(store.GetInt("ShopMusic", 7), 7);
    EXPECT_EQ(store.GetString("resolution", "none"), "none");
    EXPECT_EQ(store.GetInt("resolution", -1), -1);  // no conversion from float
    EXPECT_EQ(store.GetFloat("TutorialCompleted", 9), 9.0f);
    EXPECT_EQ(store.GetString("TutorialCompleted"), "");
    EXPECT_TRUE(store.HasKey("ShopMusic"));
    EXPECT_EQ(store.KindOf("ShopMusic"), ValueKind::Text);
    EXPECT_EQ(store.KindOf("resolution"), ValueKind::Float);
    EXPECT_EQ(store.KindOf("TutorialCompleted"), ValueKind::Int);
    EXPECT_EQ(store.KindOf("nothing"), std::nullopt);
  }
  // A write of another kind replaces the value and its kind.
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetFloat("ShopMusic", 0.25f);
  // The old text must be gone altogether, not kept beside the new float under the same key.
  EXPECT_EQ(store.GetString("ShopMusic", "gone"), "gone");
  EXPECT_EQ(store.GetFloat("ShopMusic"), 0.25f);
}

TEST(KeyValueStore, NumbersRoundTripBitForBit) {
  // The ends of the float range, the smallest subnormal and negative zero are where a detour
  // through decimal text or a narrower check would show. A double, which is what an SQL real
  // holds, represents every one of them exactly.
  const float floats[] = {0.1589534f,
                          0.3972667f,
                          -0.0f,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::infinity()};
  const int32_t ints[] = {0, -1, std::numeric_limits<int32_t>::min(),
                          std::numeric_limits<int32_t>::max()};
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    for (size_t i = 0; i < std::size(floats); ++i)
      store.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
  }
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  for (size_t i = 0; i < std::size(floats); ++i) {
    // 42 is in neither list, so a key that was lost cannot pass for a stored value.
    float back = store.GetFloat("f" + std::to_string(i), 42);
    // Compares the bits because == takes -0.0f and 0.0f for equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(ints); ++i) {
    EXPECT_EQ(store.GetInt("i" + std::to_string(i), 42), ints[i]) << i;
  }
}

TEST(KeyValueStore, NaNIsRefusedAndTheOldValueKept) {
  TempFolder dir;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetFloat("CashValue", 250);
  // Flushed first, so that the last check speaks of the refused write alone.
  ASSERT_TRUE(store.Flush());
  engine::LogCapture log;
  store.SetFloat("CashValue", std::nanf(""));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(store.GetFloat("CashValue"), 250.0f);
  EXPECT_FALSE(store.HasUnflushedChanges());
}

TEST(KeyValueStore, TextsAndKeysAreStoredExactly) {
  std::string big;
  // Above the 1048576 the loop aims for, since its last round overshoots by part of a unit.
  big.reserve(1100000);
  while (big.size() < 1048576) big += AwkwardText() + "(1.25, 0.00, -3.50)/";
  // The empty key and the empty value are ordinary entries: neither may be dropped or taken for a
  // missing one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "done"},           {"", "empty key"},
      {"empty value", ""},         {AwkwardText(), AwkwardText()},
      {"GamePlayContainers", big},
  };
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    for (const auto& [key, value] : cases) store.SetString(key, value);
    ASSERT_TRUE(store.Flush());
  }
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.size(), cases.size());
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_TRUE(store.GetString(key, "missing") == value) << key;  // no 1 MB diff on failure
  }
  // Counted in the file too, so that no two of the keys were merged into one row.
  EXPECT_EQ(test::Sql(dir.db(), "SELECT count(*) FROM kv;"), std::to_string(cases.size()));
}

TEST(KeyValueStore, DeletedKeysGoFromTheFileAtTheNextFlush) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    ASSERT_TRUE(store.Flush());
    store.DeleteKey("a");
    store.DeleteKey("b");
    // The key has a row in the file, a delete and a new write, all before one flush. The last
    // write must win; if the delete were carried out after it, the row would be lost.
    store.SetString("b", "back");  // deleted and written again before the flush
    // Deleting an unknown key is allowed and changes nothing.
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    // Left are b and c; the delete of a is still to be flushed by the destructor.
    EXPECT_EQ(store.size(), 2u);
  }
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(store.GetString("b"), "back");
}

TEST(KeyValueStore, RewritingTheSameValueLeavesNothingToFlush) {
  TempFolder dir;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetString("t", "x");
  store.SetFloat("f", 0.0f);
  store.SetInt("i", 5);
  // Puts the values on disk, so that anything pending below can only come from the rewrites.
  ASSERT_TRUE(store.Flush());
  store.SetString("t", "x");
  store.SetFloat("f", 0.0f);
  store.SetInt("i", 5);
  EXPECT_FALSE(store.HasUnflushedChanges());
  store.SetFloat("f", -0.0f);  // a different float, even if it compares equal
  EXPECT_TRUE(store.HasUnflushedChanges());
}

// Settings read every frame are cached until this count moves, so every
// change must move it, also a second write before a flush.
TEST(KeyValueStore, ChangesCountsEveryChangeOfAValueOrOfTheCurrentStore) {
  TempFolder dir;
  // Tells whether the count differs after the change, not by how much, so a change may move it
  // more than once. A failed ASSERT in a passed lambda ends that lambda and not the test.
  auto moves = [](auto&& change) {
    const std::uint64_t before = KeyValueStore::Changes();
    change();
    return KeyValueStore::Changes() != before;
  };
  auto store = std::make_unique<KeyValueStore>();
  EXPECT_TRUE(moves([&] { ASSERT_TRUE(store->Open(dir.path())); }));
  EXPECT_TRUE(moves([&] { store->SetFloat("f", 1); }));
  // The key is already waiting for a flush here, so a count tied to that transition would stand
  // still and a cached setting would stay stale.
  EXPECT_TRUE(moves([&] { store->SetFloat("f", 2); }));  // still unflushed
  EXPECT_TRUE(moves([&] { store->SetString("t", "a"); }));
  EXPECT_TRUE(moves([&] { store->SetString("t", "b"); }));
  EXPECT_TRUE(moves([&] { store->DeleteKey("t"); }));
  // Writes that change nothing, reads and flushes must leave the count alone, or caches would be
  // refilled for no reason.
  EXPECT_FALSE(moves([&] { store->SetFloat("f", 2); }));
  EXPECT_FALSE(moves([&] { store->DeleteKey("t"); }));
  EXPECT_FALSE(moves([&] {
    (void)store->GetFloat("f");
    ASSERT_TRUE(store->Flush());
  }));
  // Never opened: becoming the current store is a change in itself, since readers then see other
  // values.
  KeyValueStore other;
  EXPECT_TRUE(moves([&] { other.MakeCurrent(); }));
  EXPECT_TRUE(moves([&] { store->MakeCurrent(); }));
  // The store is current again at this point, so its end leaves none; the other one does not step
  // in.
  EXPECT_TRUE(moves([&] { store.reset(); }));
  EXPECT_EQ(KeyValueStore::Current(), nullptr);
}

TEST(KeyValueStore, AFailedFlushIsReportedAndKeepsItsChanges) {
  TempFolder dir;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  store.SetFloat("CashValue", 250);
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.savingFails());

  // Another connection holding the write lock past the wait makes the next commit fail.
  store.SetBusyTimeout(std::chrono::milliseconds(0));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.db().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock right away, though this connection writes nothing. A plain
  // BEGIN would take no lock until its first statement.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetFloat("CashValue", 300);
  store.SetString("storeName", "Corner");
  {
    engine::LogCapture log;
    engine::StoreStatus status = store.Flush();
    // A failed flush must leave three traces: the status for the caller, one error in the log, and
    // the changes still pending.
    EXPECT_EQ(status.error, StoreError::WriteFailed);
    EXPECT_NE(status.message.find("kept for the next try"), std::string::npos) << status.message;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
  EXPECT_TRUE(store.HasUnflushedChanges());
  // Until a flush works again, the store says why saving fails.
  EXPECT_TRUE(store.savingFails());
  EXPECT_NE(store.saveProblem().find("locked"), std::string::npos) << store.saveProblem();
  // Gives up the write lock, which is all that stood in the way of the next flush.
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // No value is set again, so the 300 and the name found below come from the changes kept after
  // the failure.
  ASSERT_TRUE(store.Flush());
  EXPECT_FALSE(store.savingFails());
  EXPECT_EQ(store.saveProblem(), "");
  // Closed by hand because the folder must be free before the next store can open it.
  ASSERT_TRUE(store.Close());
  KeyValueStore reopened;
  ASSERT_TRUE(reopened.Open(dir.path()));
  EXPECT_EQ(reopened.GetFloat("CashValue"), 300.0f);
  EXPECT_EQ(reopened.GetString("storeName"), "Corner");
}

// A save that cannot be written must still load, with the problem known from the open on and not
// first at a failed flush.
TEST(KeyValueStore, AReadOnlySaveOpensAndSaysAtOnceThatSavingFails) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetFloat("CashValue", 250);
  }
  // Some systems or users cannot take the write permission away, and the test would then prove
  // nothing.
  if (!test::MakeReadOnly(dir.db())) GTEST_SKIP() << "cannot make a file read-only here";
  {
    engine::LogCapture log;
    KeyValueStore store;
    engine::StoreStatus status = store.Open(dir.path());
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(store.GetFloat("CashValue"), 250.0f);
    EXPECT_TRUE(store.savingFails());
    EXPECT_NE(store.saveProblem().find("read-only"), std::string::npos) << store.saveProblem();
    EXPECT_TRUE(log.Contains("read-only"));

    store.SetFloat("CashValue", 300);
    EXPECT_EQ(store.Flush().error, StoreError::WriteFailed);
    EXPECT_TRUE(store.savingFails());
    // The refused value stays in memory and pending, just as after a flush that met a lock.
    EXPECT_TRUE(store.HasUnflushedChanges());
    store.Close();
  }
  test::MakeWritable(dir.db());
  // A file that cannot be written is not a damaged one, so it must not be moved aside.
  EXPECT_TRUE(dir.Files("store.db.damaged-").empty());
}

TEST(KeyValueStore, FlushWithoutAnOpenSaveIsAnError) {
  KeyValueStore store;
  store.SetInt("x", 1);
  EXPECT_EQ(store.GetInt("x"), 1);  // still usable in memory
  // The status is NotOpen, not WriteFailed, and the value stays pending so that a later open can
  // still save it.
  EXPECT_EQ(store.Flush().error, StoreError::NotOpen);
  EXPECT_TRUE(store.HasUnflushedChanges());
}

TEST(KeyValueStore, WritesBeforeOpeningWinOverTheFile) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetInt("kept", 1);
    store.SetInt("overwritten", 1);
  }
  KeyValueStore store;
  // Written while the store has no file. The open then merges: "kept" comes from the file,
  // "overwritten" stays 2.
  store.SetInt("overwritten", 2);
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.GetInt("kept"), 1);
  EXPECT_EQ(store.GetInt("overwritten"), 2);
  EXPECT_EQ(store.size(), 2u);
  // The file still holds 1 for the overwritten key, so the 2 must count as unflushed.
  EXPECT_TRUE(store.HasUnflushedChanges());
}

TEST(KeyValueStore, ASecondInstanceIsRefusedUntilTheFirstCloses) {
  TempFolder dir;
  KeyValueStore first;
  ASSERT_TRUE(first.Open(dir.path()));
  first.SetInt("owner", 1);

  KeyValueStore second;
  // Both stores live in one process here, so the refusal cannot rest on a lock that counts per
  // process alone.
  engine::StoreStatus refused = second.Open(dir.path());
  EXPECT_EQ(refused.error, StoreError::InUse);
  EXPECT_NE(refused.message.find(dir.path().string()), std::string::npos) << refused.message;
  EXPECT_NE(refused.message.find("in use by another instance"), std::string::npos);
  // The message names the process that holds the save, which in this case is the test's own.
  EXPECT_NE(refused.message.find(std::to_string(getpid())), std::string::npos);
  EXPECT_FALSE(second.isOpen());
  // A refused open must not take the place of the store that works.
  EXPECT_EQ(KeyValueStore::Current(), &first);

  // Another process, as a second copy of the game would be.
  pid_t child = fork();
  // The child inherits a copy of the first store. _exit skips its destructor, which would
  // otherwise flush and close the parent's save from the wrong process.
  if (child == 0) {
    KeyValueStore other;
    _exit(other.Open(dir.path()).error == StoreError::InUse ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  ASSERT_TRUE(first.Close());
  // The store that was refused can be used again: a failed open leaves it closed but not spoiled.
  ASSERT_TRUE(second.Open(dir.path()));
  EXPECT_EQ(second.GetInt("owner"), 1);
}

TEST(KeyValueStore, OpenMakesTheFolderOrSaysWhyNot) {
  TempFolder dir;
  // None of the three levels exists yet, so the open has to make the parents as well.
  const auto nested = dir.path() / "a" / "b" / "aisle";
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.path(), nested / "store.db");
    EXPECT_TRUE(test::fs::exists(nested / "store.db"));
  }
  // A plain file where the folder should be cannot be turned into one, whatever the permissions.
  test::WriteFile(dir.path() / "file", "in the way");
  KeyValueStore store;
  engine::StoreStatus status = store.Open(dir.path() / "file");
  EXPECT_EQ(status.error, StoreError::CannotCreateFolder);
  EXPECT_NE(status.message.find("file"), std::string::npos);
}

TEST(KeyValueStore, TheDataFolderComesFromOptionEnvironmentOrHome) {
  // A null pointer stands for a variable that is not set and "" for one set to nothing; both must
  // fall through to the next source.
  struct Case {
    const char* option;
    const char* dataDir;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Each row takes away the source that won in the row before: option, data variable, XDG folder,
  // home. The fourth has a relative XDG path, which is passed over in favour of the home folder.
  const Case cases[] = {
      {"/opt/save", "/env/save", "/xdg", "/home/p", "/opt/save"},
      {"", "/env/save", "/xdg", "/home/p", "/env/save"},
      {"", "", "/xdg", "/home/p", "/xdg/aisle"},
      {"", nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/aisle"},
      {"", nullptr, nullptr, "/home/p", "/home/p/.local/share/aisle"},
  };
  // Copies the text, because the pointer from getenv may not outlive a later setenv.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const char* names[] = {"AISLE_DATA_DIR", "XDG_DATA_HOME", "HOME"};
  std::optional<std::string> before[3];
  for (int i = 0; i < 3; ++i) before[i] = saved(names[i]);
  for (const Case& c : cases) {
    // In the order of names, since the loop pairs the two by index.
    const char* values[] = {c.dataDir, c.xdg, c.home};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(names[i], values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    // An EXPECT, so that a mismatch does not skip the restoring below.
    EXPECT_EQ(KeyValueStore::DataFolder(c.option).string(), c.expected) << c.expected;
  }
  // The environment belongs to the whole process, so later tests would otherwise run with the
  // values of the last row.
  for (int i = 0; i < 3; ++i) {
    if (before[i]) {
      setenv(names[i], before[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}
