/*
 * Brings a save folder into a bad state, opens a store on it and checks both what the store then
 * holds and what lies on disk. Unreadable saves and foreign databases must be moved aside byte for
 * byte, with a fresh save in their place that carries over the values still readable. A save
 * marked with a newer version must be refused and stay as it is. The tests copy the file's bytes
 * before the open, because the open itself moves or replaces the file. Each test works in a
 * temporary folder of its own.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <random>
#include <regex>

#include "StoreFixture.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;
using test::TempFolder;

namespace {

// The same count and seed give the same bytes, because the standard fixes the sequence of mt19937.
// A test can therefore build its expected contents again instead of keeping a copy.
std::string RandomBytes(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng());
  return bytes;
}

// A closed save of several pages.
void MakeSave(const TempFolder& dir) {
  // The store closes when the function returns, so callers may cut or overwrite the file. A failed
  // ASSERT here leaves this helper, not the test that called it.
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  // Each value follows from its key: record27 holds 1000 times 'b', since 27 % 26 is 1. The
  // recovery check relies on this to recompute a value from the key alone.
  for (int i = 0; i < 300; ++i) {
    store.SetString("record" + std::to_string(i),
                    std::string(1000, static_cast<char>('a' + i % 26)));
  }
}

void Truncate(const test::fs::path& file, uintmax_t size) { test::fs::resize_file(file, size); }

struct Damage {
  const char* name;
  std::function<void(const TempFolder&)> apply;
};

// Each entry leaves a finished file at d.db() in an empty folder. An entry must leave no store
// open, since the test opens the folder right after it.
const Damage kDamages[] = {
    {"random bytes", [](const TempFolder& d) { test::WriteFile(d.db(), RandomBytes(65536, 7)); }},
    {"cut in half",
     [](const TempFolder& d) {
       MakeSave(d);
       Truncate(d.db(), test::fs::file_size(d.db()) / 2);
     }},
    {"cut inside the header",
     [](const TempFolder& d) {
       MakeSave(d);
       // The header of an SQLite file takes 100 bytes, so 60 leave it incomplete.
       Truncate(d.db(), 60);
     }},
    {"cut to nothing",
     [](const TempFolder& d) {
       MakeSave(d);
       // SQLite takes an empty file for a new database, so this loss does not show as an SQLite
       // error.
       Truncate(d.db(), 0);
     }},
    {"a page overwritten",
     [](const TempFolder& d) {
       MakeSave(d);
       std::string bytes = test::ReadFile(d.db());
       const std::string noise = RandomBytes(4096, 11);
       // Dividing and multiplying by 4096 rounds the middle down to a block boundary: 323584 bytes
       // give 161792, then 39 blocks, so offset 159744. The noise replaces as many bytes as it
       // has, so the file keeps its length and the rest stays readable.
       bytes.replace(bytes.size() / 2 / 4096 * 4096, noise.size(), noise);
       test::WriteFile(d.db(), bytes);
     }},
    {"another program's database",
     [](const TempFolder& d) {
       ASSERT_EQ(test::Sql(d.db(),
                           "CREATE TABLE scores (name TEXT, points INTEGER);"
                           "INSERT INTO scores VALUES ('p', 3);"),
                 "");
     }},
    {"our marks on tables of another shape",
     [](const TempFolder& d) {
       // The table name and both marks fit a save here, so the columns are what tells it apart.
       ASSERT_EQ(test::Sql(d.db(),
                           "CREATE TABLE kv (key TEXT, kind INTEGER, value);"
                           "PRAGMA application_id = 1095324492; PRAGMA user_version = 1;"),
                 "");
     }},
};

}  // namespace

TEST(DamagedSave, IsMovedAsideLoggedAndAFreshStoreStarts) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    TempFolder dir;
    damage.apply(dir);
    ASSERT_TRUE(test::fs::exists(dir.db()));
    // Taken before the open, as the path will name the fresh file afterwards.
    const std::string damagedBytes = test::ReadFile(dir.db());

    engine::LogCapture log;
    {
      KeyValueStore store;
      ASSERT_TRUE(store.Open(dir.path()));
      // What could still be read is carried over, each value exactly as saved.
      for (const std::string& key : store.Keys()) {
        // Starting rfind at position 0 makes it a prefix test. Damages that leave nothing to
        // recover give no keys and skip the loop, so it checks what came back, not how much.
        ASSERT_EQ(key.rfind("record", 0), 0u) << key;
        const int i = std::stoi(key.substr(6));
        EXPECT_TRUE(store.GetString(key) == std::string(1000, static_cast<char>('a' + i % 26)))
            << key;
      }
      // Left to the destructor's flush at the end of this block; the reopen below looks for it.
      store.SetString("ShopLauncher", "done");
    }

    // Moved, never deleted, under a dated name the error names.
    std::vector<std::string> moved = dir.Files("store.db.damaged-");
    // Exactly one match also means that no second file was left under the damaged name.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(store\.db\.damaged-\d{8}-\d{6})")))
        << moved[0];
    EXPECT_TRUE(test::ReadFile(dir.path() / moved[0]) == damagedBytes);
    // An ASSERT, because the next check reads the first captured line.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains((dir.path() / moved[0]).string())) << log.lines()[0].text;

    // The fresh store is a sound save of its own.
    log.Clear();
    KeyValueStore again;
    ASSERT_TRUE(again.Open(dir.path()));
    EXPECT_EQ(again.GetString("ShopLauncher"), "done");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(test::Sql(dir.db(), "PRAGMA integrity_check;"), "ok");
  }
}

// Mixes four good values with five rows the store cannot represent, then checks that the good ones
// reach the fresh file and the others are named in the log.
TEST(DamagedSave, EveryRowThatReadsAsAValueIsCarriedIntoTheFreshStore) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetFloat("CashValue", 1234.5f);
    store.SetInt("StoreLevelValue", 7);
    store.SetString("GamePlayContainers",
                    "Box/Milk/12/1/(1.00, 0.00, 2.00)/(0.00, 90.00, 0.00)/0/3");
    store.SetFloat("Infinite", std::numeric_limits<float>::infinity());
  }
  // Rows no build of the game writes, put in by hand past the table's checks.
  ASSERT_EQ(
      test::Sql(dir.db(),
                "PRAGMA ignore_check_constraints = 1;"
                "INSERT INTO kv VALUES ('Blob', x'00ff');"
                "INSERT INTO kv VALUES ('Wide', 9999999999);"
                "INSERT INTO kv VALUES ('Huge', 1e300);"
                "INSERT INTO kv VALUES (x'6b6579', 1);"
                "INSERT INTO kv VALUES ('Line' || char(10) || 'break' || char(8238), x'01');"),
      "");
  // The bad rows are already in these bytes, so the comparison below shows that they survive in
  // the moved file.
  const std::string damagedBytes = test::ReadFile(dir.db());

  engine::LogCapture log;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.GetFloat("CashValue"), 1234.5f);
  EXPECT_EQ(store.GetInt("StoreLevelValue"), 7);
  EXPECT_EQ(store.GetString("GamePlayContainers"),
            "Box/Milk/12/1/(1.00, 0.00, 2.00)/(0.00, 90.00, 0.00)/0/3");
  EXPECT_EQ(store.GetFloat("Infinite"), std::numeric_limits<float>::infinity());
  // The full list, in sorted order, also proves that no bad row slipped in under some key.
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"CashValue", "GamePlayContainers", "Infinite",
                                                    "StoreLevelValue"}));
  EXPECT_FALSE(store.HasUnflushedChanges());  // already in the fresh file

  // The damaged file is kept as it was.
  std::vector<std::string> moved = dir.Files("store.db.damaged-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(test::ReadFile(dir.path() / moved[0]) == damagedBytes);

  // One line says what was kept and names every row dropped, escaped.
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
  const std::string& line = log.lines()[0].text;
  EXPECT_NE(line.find("4 values"), std::string::npos) << line;
  // 9999999999 is above the int32 maximum of 2147483647, and 1e300 is above the largest float,
  // about 3.4e38. The blob key has no text to show, so its entry gives the reason alone.
  // char(8238) is U+202E, which reverses the display of text after it, hence the escape.
  for (const char* dropped :
       {"\"Blob\" (a blob)", "\"Wide\" (the integer 9999999999", "\"Huge\" (the number 1e+300",
        "a key that is not a text", "\"Line\\nbreak\\u202e\""}) {
    EXPECT_NE(line.find(dropped), std::string::npos) << dropped << " in " << line;
  }
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;

  // The fresh save holds them on disk and passes its own checks.
  ASSERT_TRUE(store.Close());
  EXPECT_EQ(test::Sql(dir.db(), "PRAGMA integrity_check;"), "ok");
  EXPECT_EQ(test::Sql(dir.db(), "SELECT count(*) FROM kv;"), "4");
}

TEST(DamagedSave, TwoInOneSecondKeepTheirOwnNames) {
  TempFolder dir;
  engine::LogCapture log;
  for (int i = 0; i < 2; ++i) {
    // The store of the round before is gone by now, so its fresh file can be overwritten with new
    // noise.
    test::WriteFile(dir.db(), RandomBytes(8192, 20 + i));
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
  }
  std::vector<std::string> moved = dir.Files("store.db.damaged-");
  ASSERT_EQ(moved.size(), 2u);
  // Same second or not, both originals are still there.
  std::vector<std::string> contents = {test::ReadFile(dir.path() / moved[0]),
                                       test::ReadFile(dir.path() / moved[1])};
  // The names do not tell which noise went where, so both lists are sorted before they are
  // compared.
  std::sort(contents.begin(), contents.end());
  std::vector<std::string> expected = {RandomBytes(8192, 20), RandomBytes(8192, 21)};
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(contents == expected);
}

TEST(DamagedSave, ASaveOfANewerVersionIsLeftUntouched) {
  TempFolder dir;
  {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    store.SetFloat("CashValue", 99);
  }
  // One above the version 1 used for the marks in the table of damages.
  ASSERT_EQ(test::Sql(dir.db(), "PRAGMA user_version = 2;"), "");
  const std::string bytes = test::ReadFile(dir.db());

  KeyValueStore store;
  engine::StoreStatus status = store.Open(dir.path());
  EXPECT_EQ(status.error, engine::StoreError::NewerVersion);
  EXPECT_NE(status.message.find("newer version"), std::string::npos) << status.message;
  EXPECT_FALSE(store.isOpen());
  EXPECT_TRUE(dir.Files("store.db.damaged-").empty());
  EXPECT_TRUE(test::ReadFile(dir.db()) == bytes);
}

TEST(DamagedSave, ALogLeftWithoutItsSaveIsNotReplayedOntoAFreshOne) {
  TempFolder dir;
  // A save whose last changes are still in its log, as a crash leaves it.
  pid_t child = fork();
  // The child reports through its exit code, as a failed gtest check in it would not reach the
  // parent.
  if (child == 0) {
    KeyValueStore store;
    if (!store.Open(dir.path())) _exit(1);
    store.SetString("storeName", "Old Shop");
    if (!store.Flush()) _exit(1);
    _exit(0);  // no close: the log stays
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(test::fs::exists(dir.path() / "store.db-wal"));
  // Copied before the open, which is expected to move the log to another name.
  const std::string log = test::ReadFile(dir.path() / "store.db-wal");
  // With the save gone but its log still there, the old shop's name must not turn up in the new
  // save.
  test::fs::remove(dir.db());

  engine::LogCapture capture;
  KeyValueStore store;
  ASSERT_TRUE(store.Open(dir.path()));
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  std::vector<std::string> kept = dir.Files("store.db.orphaned-");
  ASSERT_FALSE(kept.empty());
  // Other files may be kept beside the log, so it is found by its ending. The size test comes
  // first because size() - 4 would wrap around for a shorter name and make compare throw.
  auto wal = std::find_if(kept.begin(), kept.end(), [](const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
  });
  ASSERT_NE(wal, kept.end());
  EXPECT_TRUE(test::ReadFile(dir.path() / *wal) == log);
  store.SetInt("fresh", 1);
  ASSERT_TRUE(store.Close());
  EXPECT_EQ(test::Sql(dir.db(), "PRAGMA integrity_check;"), "ok");
}
