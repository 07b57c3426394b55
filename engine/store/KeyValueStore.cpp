#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

KeyValueStore* gCurrent = nullptr;
// Counts changes of any store's values and of the current store.
std::atomic<std::uint64_t> gChanges{0};

void SetCurrent(KeyValueStore* store) {
  gCurrent = store;
  gChanges.fetch_add(1, std::memory_order_relaxed);
}

// "AISL": tells our saves from any other SQLite file.
constexpr int32_t kApplicationId = 0x4149534C;
constexpr int kSchemaVersion = 1;

// No declared type on `value`, so SQLite keeps each value exactly as bound:
// a text stays a text, a float a real. The check keeps a row's kind readable
// from its type alone.
constexpr const char* kCreateSchema =
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('text', 'real')"
    "  OR (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))) WITHOUT "
    "ROWID;";

constexpr const char* kUpsert =
    "INSERT INTO kv (key, value) VALUES (?1, ?2)"
    " ON CONFLICT (key) DO UPDATE SET value = excluded.value;";
constexpr const char* kErase = "DELETE FROM kv WHERE key = ?1;";
constexpr const char* kInsert = "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2);";
constexpr const char* kTableShape =
    "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('kv');";
constexpr std::string_view kOurShape = "key:TEXT,value:";

// A damaged save's log line names at most this many dropped rows.
constexpr size_t kDroppedNamed = 20;

// Codes that mean the file itself is bad, as opposed to the disk or the folder.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == SQLITE_IOERR_SHORT_READ;
}

// Another connection holds the file; worth waiting for.
bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

const char* TypeName(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a number";
    case SQLITE_TEXT: return "a text";
    case SQLITE_BLOB: return "a blob";
    default: return "no value";
  }
}

// Well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      extra = 1, code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      extra = 2, code = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      extra = 3, code = byte & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Lines of an integrity check that only report rows broken past the table's
// checks; anything else means pages themselves are damaged.
bool OnlyRowsBroken(std::string_view check) {
  size_t start = 0;
  while (start < check.size()) {
    size_t end = check.find('\n', start);
    if (end == std::string_view::npos) end = check.size();
    std::string_view line = check.substr(start, end - start);
    if (line.rfind("CHECK constraint failed", 0) != 0 && line.rfind("NULL value in", 0) != 0) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

template <class Value>
void BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
  if (auto* text = std::get_if<std::string>(&value)) {
    sqlite3_bind_text64(stmt, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(stmt, index, *f);
  } else {
    sqlite3_bind_int(stmt, index, std::get<int32_t>(value));
  }
}

std::string Describe(sqlite3* db, int rc) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return fmt::format("{} (code {})", text ? text : "unknown error", rc);
}

// Runs a statement without results.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The first column of the first row as text; empty on no row.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  out.clear();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (const unsigned char* text = sqlite3_column_text(stmt, 0)) {
      out.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0));
    }
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  out = 0;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(stmt, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// A rename is only durable once its folder is synced.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string DateStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  return fs::path(path.string() + std::string(suffix));
}

// SQLite's companions of a database file, moved along with it.
constexpr std::string_view kCompanions[] = {"-wal", "-shm", "-journal"};

// A journal without its database would be replayed onto the fresh one.
StoreStatus MoveOrphans(const fs::path& db) {
  const std::string orphaned = fmt::format("{}.orphaned-{}", db.string(), DateStamp());
  std::string moved;
  for (std::string_view suffix : kCompanions) {
    const fs::path orphan = WithSuffix(db, suffix);
    if (!Exists(orphan)) continue;
    const fs::path target = WithSuffix(orphaned, suffix);
    std::error_code ec;
    fs::rename(orphan, target, ec);
    if (ec) {
      return {StoreError::CannotOpen,
              fmt::format("Cannot move {} out of the way: {}", orphan.string(), ec.message())};
    }
    moved += (moved.empty() ? "" : ", ") + target.string();
  }
  if (!moved.empty()) {
    LogWarning(fmt::format("The save {} is missing but its journal was there; moved to {}",
                           db.string(), moved));
  }
  return {};
}

}  // namespace

// The rows of the table that read as values of ours, and what was not.
struct KeyValueStore::Rows {
  std::vector<std::pair<std::string, Value>> kept;
  std::vector<std::string> dropped;  // each `"KEY" (why)`, escaped for one log line
  int rc = SQLITE_OK;                // why reading stopped before the end, if it did
  std::string unread;
};

// How an attempt to open the file on disk went.
struct KeyValueStore::Attempt {
  enum Verdict { Ok, Damaged, Failed } verdict = Ok;
  std::string why;              // Damaged: what is wrong with the file
  StoreStatus status;           // Failed: for the caller
  bool busy = false;            // Failed because another program holds the file
  std::optional<Rows> carried;  // Damaged: what could still be read from it

  static Attempt Fail(StoreStatus status) {
    Attempt a;
    a.verdict = Failed;
    a.status = std::move(status);
    return a;
  }
  static Attempt Damage(std::string why) {
    Attempt a;
    a.verdict = Damaged;
    a.why = std::move(why);
    return a;
  }
};

KeyValueStore::~KeyValueStore() {
  Close();
  if (gCurrent == this) SetCurrent(nullptr);
}

KeyValueStore* KeyValueStore::Current() { return gCurrent; }
void KeyValueStore::MakeCurrent() { SetCurrent(this); }
std::uint64_t KeyValueStore::Changes() { return gChanges.load(std::memory_order_relaxed); }

fs::path KeyValueStore::DataFolder(const fs::path& option) {
  if (!option.empty()) return option;
  if (const char* dir = std::getenv("AISLE_DATA_DIR"); dir && *dir) return fs::path(dir);
  // Relative values are to be ignored, as the XDG rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    return fs::path(xdg) / "aisle";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
  }
  if (!home || !*home) return {};
  return fs::path(home) / ".local" / "share" / "aisle";
}

// ---------------------------------------------------------------- opening

StoreStatus KeyValueStore::Open(const fs::path& folder) {
  if (isOpen()) {
    return {StoreError::CannotOpen, fmt::format("The store {} is already open", path_.string())};
  }
  fs::path dir = DataFolder(folder);
  if (dir.empty()) {
    return {StoreError::NoDataFolder,
            "No folder for the save: set AISLE_DATA_DIR, XDG_DATA_HOME or HOME"};
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    return {StoreError::CannotCreateFolder,
            fmt::format("Cannot create the save folder {}: {}", dir.string(),
                        ec ? ec.message() : "a file of that name is in the way")};
  }

  // The lock comes before anything else touches the save, damage handling
  // included, so that two instances never both write to it.
  const fs::path lockPath = dir / kLockName;
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return {StoreError::CannotOpen,
            fmt::format("Cannot open the lock file {}: {}", lockPath.string(), strerror(errno))};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    char owner[32] = {};
    ssize_t n = ::pread(fd, owner, sizeof owner - 1, 0);
    ::close(fd);
    if (err == EWOULDBLOCK) {
      std::string who = n > 0 ? fmt::format(" (process {})", std::string(owner, n)) : "";
      return {StoreError::InUse,
              fmt::format("The save in {} is in use by another instance of Aisle{}; close it "
                          "first",
                          dir.string(), who)};
    }
    return {StoreError::CannotOpen,
            fmt::format("Cannot lock the save in {}: {}", dir.string(), strerror(err))};
  }
  // Who holds it, for the message of the instance that is refused.
  const std::string pid = std::to_string(::getpid());
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  lockFd_ = fd;
  saveProblem_.clear();
  lastFailure_.clear();
  folder_ = dir;
  path_ = dir / kFileName;

  // Values not yet flushed stay; everything else comes from the file.
  gChanges.fetch_add(1, std::memory_order_relaxed);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.pending) {
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
  liveCount_ = static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.live; }));

  if (!Exists(path_)) {
    StoreStatus created = MoveOrphans(path_);
    if (created) created = BuildFresh(nullptr);
    if (created) created = PlaceFresh();
    if (!created) {
      ReleaseLock();
      return created;
    }
  }
  Attempt attempt = TryOpen();
  if (attempt.verdict == Attempt::Damaged) {
    // The fresh save, with what could be read, is made before the damaged one
    // moves: a kill while making it leaves the damaged save where it was.
    const Attempt damage = std::move(attempt);
    fs::path target;
    StoreStatus moved = BuildFresh(damage.carried ? &*damage.carried : nullptr);
    if (moved) moved = MoveAside(target);
    if (moved) moved = PlaceFresh();
    if (moved) {
      LogError(DamageReport(damage, target));
      attempt = TryOpen();
    } else {
      std::error_code ignored;
      fs::remove(WithSuffix(path_, ".new"), ignored);
      attempt = Attempt::Fail(moved);
    }
    if (attempt.verdict == Attempt::Damaged) {
      attempt = Attempt::Fail(
          {StoreError::CannotOpen, "A fresh store cannot be read back: " + attempt.why});
    }
  }
  if (attempt.verdict != Attempt::Ok) {
    CloseDatabase();
    ReleaseLock();
    return attempt.status;
  }
  SetCurrent(this);
  return {};
}

void KeyValueStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
  busyTimeout_ = std::max(timeout, std::chrono::milliseconds(0));
  if (db_) sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
}

// SQLite's busy handler waits inside each statement, but a few steps report
// busy at once where waiting could deadlock (another connection recovering
// the log, a lock upgrade), so the whole attempt is tried again until the
// timeout has passed.
KeyValueStore::Attempt KeyValueStore::TryOpen() {
  const auto deadline = std::chrono::steady_clock::now() + busyTimeout_;
  for (;;) {
    Attempt attempt = OpenExisting();
    if (!attempt.busy || std::chrono::steady_clock::now() >= deadline) return attempt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Opens path_, checks that it is a whole Aisle save and loads every value.
KeyValueStore::Attempt KeyValueStore::OpenExisting() {
  // A damaged save of ours gives up every row that still reads as a value.
  // With pages damaged, a text running through a broken page can still read:
  // only well-formed UTF-8 (all the game writes) is taken for a value then.
  auto damaged = [this](std::string why, bool salvage = true, bool pagesDamaged = true) {
    Attempt a = Attempt::Damage(std::move(why));
    if (salvage) Salvage(a, pagesDamaged);
    CloseDatabase();
    return a;
  };
  auto failed = [this, &damaged](int rc, std::string_view what) {
    if (IsDamage(rc)) return damaged(Describe(db_, rc));
    Attempt a;
    a.verdict = Attempt::Failed;
    a.busy = IsBusy(rc);
    a.status = {StoreError::CannotOpen,
                fmt::format("Cannot {} the save {}: {}", what, path_.string(), Describe(db_, rc))};
    CloseDatabase();
    return a;
  };

  std::error_code ec;
  if (fs::file_size(path_, ec) == 0 && !ec) return damaged("the file is empty", false);

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failed(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));

  // Reads every page: random bytes, a cut-off file and broken pages all show here.
  std::string check;
  rc = QueryText(db_, "PRAGMA quick_check;", check);
  if (rc != SQLITE_OK) return failed(rc, "read");
  if (check != "ok") {
    const bool pagesDamaged = !OnlyRowsBroken(check);
    std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
    return damaged("the integrity check says: " + check.substr(0, 200), true, pagesDamaged);
  }

  int64_t appId = 0, version = 0;
  if ((rc = QueryInt(db_, "PRAGMA application_id;", appId)) != SQLITE_OK) return failed(rc, "read");
  if ((rc = QueryInt(db_, "PRAGMA user_version;", version)) != SQLITE_OK) return failed(rc, "read");
  if (appId != kApplicationId) return damaged("it is not an Aisle save", false);
  if (version > kSchemaVersion) {
    CloseDatabase();
    return Attempt::Fail(
        {StoreError::NewerVersion,
         fmt::format("The save {} was made by a newer version of Aisle (format {}, this "
                     "version reads {}); it was left untouched",
                     path_.string(), version, kSchemaVersion)});
  }
  std::string schema;
  rc = QueryText(db_, kTableShape, schema);
  if (rc != SQLITE_OK) return failed(rc, "read");
  if (version != kSchemaVersion || schema != kOurShape) {
    return damaged("its tables are not those of an Aisle save", false);
  }

  // WAL: a commit is one append and one sync, and a kill mid-commit leaves the
  // last commit whole. FULL syncs the log on every commit, so a flush that
  // returned survives a power cut too, not only a crash.
  std::string mode;
  if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL;", mode)) != SQLITE_OK) {
    return failed(rc, "set up");
  }
  if ((rc = Exec(db_, "PRAGMA synchronous = FULL; PRAGMA journal_size_limit = 8388608;")) !=
      SQLITE_OK) {
    return failed(rc, "set up");
  }

  // Into a list first: a bad row found halfway leaves memory as it was.
  Rows loaded;
  ReadRows(loaded, false);
  if (loaded.rc != SQLITE_OK) return failed(loaded.rc, "read");
  if (!loaded.dropped.empty()) {
    Attempt a = Attempt::Damage("rows that are not values of the game");
    a.carried = std::move(loaded);
    CloseDatabase();
    return a;
  }

  if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) !=
          SQLITE_OK ||
      (rc = sqlite3_prepare_v3(db_, kErase, -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr)) !=
          SQLITE_OK) {
    return failed(rc, "prepare");
  }
  for (auto& [key, value] : loaded.kept) {
    // A key written before opening keeps that newer value.
    if (entries_.try_emplace(std::move(key), Entry{std::move(value), true, false}).second) {
      ++liveCount_;
    }
  }
  gChanges.fetch_add(1, std::memory_order_relaxed);
  // Root ignores file modes, so only SQLite knows whether it could open for writing.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    saveProblem_ =
        fmt::format("The save {} is read-only: nothing of this play can be saved", path_.string());
    lastFailure_ = saveProblem_;
    LogError(saveProblem_);
  }
  return {};
}

// Every row in turn; one that is not a value the game can have written
// (broken past the table's checks by another program) is named and skipped.
void KeyValueStore::ReadRows(Rows& rows, bool pagesDamaged) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv;", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const int keyType = sqlite3_column_type(stmt, 0);
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(stmt, 0));
    rc = SQLITE_OK;
    if (keyType != SQLITE_TEXT) {
      rows.dropped.push_back(
          fmt::format("{:?} (a key that is not a text but {})", key, TypeName(keyType)));
      continue;
    }
    if (pagesDamaged && !IsUtf8(key)) {
      rows.dropped.push_back(fmt::format("{:?} (a key that is not UTF-8)", key));
      continue;
    }
    std::string why;
    Value value;
    switch (const int type = sqlite3_column_type(stmt, 1)) {
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        value = std::string(text ? text : "", sqlite3_column_bytes(stmt, 1));
        if (pagesDamaged && !IsUtf8(std::get<std::string>(value))) why = "a text that is not UTF-8";
        break;
      }
      case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(stmt, 1);
        if (std::fabs(number) > FLT_MAX && std::isfinite(number)) {
          why = fmt::format("the number {} does not fit a float", number);
        } else {
          value = static_cast<float>(number);
        }
        break;
      }
      case SQLITE_INTEGER: {
        const int64_t number = sqlite3_column_int64(stmt, 1);
        if (number < INT32_MIN || number > INT32_MAX) {
          why = fmt::format("the integer {} does not fit 32 bits", number);
        } else {
          value = static_cast<int32_t>(number);
        }
        break;
      }
      default: why = TypeName(type); break;
    }
    if (why.empty()) {
      rows.kept.emplace_back(std::move(key), std::move(value));
    } else {
      rows.dropped.push_back(fmt::format("{:?} ({})", key, why));
    }
  }
  rows.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  if (rows.rc != SQLITE_OK) rows.unread = Describe(db_, rows.rc);
  sqlite3_finalize(stmt);
}

// Only from a save of ours: another program's tables are not the player's.
void KeyValueStore::Salvage(Attempt& attempt, bool pagesDamaged) {
  int64_t appId = 0;
  std::string schema;
  if (QueryInt(db_, "PRAGMA application_id;", appId) != SQLITE_OK || appId != kApplicationId) {
    return;
  }
  if (QueryText(db_, kTableShape, schema) != SQLITE_OK || schema != kOurShape) return;
  attempt.carried.emplace();
  ReadRows(*attempt.carried, pagesDamaged);
}

// One line: what is wrong, where the file went, what the fresh store kept
// and every row it could not.
std::string KeyValueStore::DamageReport(const Attempt& attempt, const fs::path& target) const {
  std::string report = fmt::format(
      "The save {} is damaged ({}). It was moved to {} and a fresh "
      "store was started",
      path_.string(), attempt.why, target.string());
  const Rows* rows = attempt.carried ? &*attempt.carried : nullptr;
  if (!rows || (rows->kept.empty() && rows->dropped.empty())) return report + ".";
  report += fmt::format(" with the {} values that could be read", rows->kept.size());
  if (rows->rc != SQLITE_OK) report += fmt::format("; reading stopped at {}", rows->unread);
  if (!rows->dropped.empty()) {
    report += rows->dropped.size() == 1
                  ? std::string("; 1 row was dropped: ")
                  : fmt::format("; {} rows were dropped: ", rows->dropped.size());
    for (size_t i = 0; i < rows->dropped.size() && i < kDroppedNamed; ++i) {
      report += (i ? ", " : "") + rows->dropped[i];
    }
    if (rows->dropped.size() > kDroppedNamed) {
      report += fmt::format(" and {} more", rows->dropped.size() - kDroppedNamed);
    }
  }
  return report + ".";
}

// Built under a temporary name (with any values carried over from a damaged
// save) and renamed into place by PlaceFresh, so that a kill while creating
// never leaves a half-made save for the next start to call damaged.
StoreStatus KeyValueStore::BuildFresh(const Rows* carried) {
  const fs::path fresh = WithSuffix(path_, ".new");
  std::error_code ec;
  // A leftover of an interrupted creation: no values, or at worst those carried
  // from a damaged save, which keeps them under its dated name.
  fs::remove(fresh, ec);
  fs::remove(WithSuffix(fresh, "-journal"), ec);

  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(fresh.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string sql = fmt::format(
      "PRAGMA synchronous = FULL; BEGIN; {} PRAGMA application_id = {}; PRAGMA "
      "user_version = {};",
      kCreateSchema, kApplicationId, kSchemaVersion);
  if (rc == SQLITE_OK) rc = Exec(db, sql.c_str());
  if (rc == SQLITE_OK && carried && !carried->kept.empty()) {
    sqlite3_stmt* insert = nullptr;
    rc = sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < carried->kept.size(); ++i) {
      const auto& [key, value] = carried->kept[i];
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      BindValue(insert, 2, value);
      rc = sqlite3_step(insert);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT;");
  std::string error = rc == SQLITE_OK ? "" : Describe(db, rc);
  sqlite3_close_v2(db);
  if (!error.empty()) {
    fs::remove(fresh, ec);
    return {StoreError::CannotOpen,
            fmt::format("Cannot create the save {}: {}", path_.string(), error)};
  }
  return {};
}

StoreStatus KeyValueStore::PlaceFresh() {
  const fs::path fresh = WithSuffix(path_, ".new");
  std::error_code ec;
  fs::rename(fresh, path_, ec);
  if (ec) {
    fs::remove(fresh, ec);
    return {StoreError::CannotOpen,
            fmt::format("Cannot create the save {}: {}", path_.string(), ec.message())};
  }
  SyncFolder(folder_);
  return {};
}

// Never deletes: the file and its companions go under a dated name that no
// other file has.
StoreStatus KeyValueStore::MoveAside(fs::path& target) {
  const std::string base = path_.string() + ".damaged-" + DateStamp();
  target = base;
  for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")); ++n) {
    target = fmt::format("{}-{}", base, n);
  }
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    return {StoreError::CannotOpen,
            fmt::format("The save {} is damaged and cannot be moved aside: {}", path_.string(),
                        ec.message())};
  }
  for (std::string_view suffix : kCompanions) {
    const fs::path companion = WithSuffix(path_, suffix);
    if (Exists(companion)) fs::rename(companion, WithSuffix(target, suffix), ec);
  }
  SyncFolder(folder_);
  return {};
}

void KeyValueStore::CloseDatabase() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = erase_ = nullptr;
  // The last connection checkpoints the log into the database and removes it.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::ReleaseLock() {
  // The lock file stays: removing it would let a third instance lock a new
  // file while a second still waits on the old one.
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

StoreStatus KeyValueStore::Close() {
  StoreStatus status;
  if (isOpen()) status = Flush();
  CloseDatabase();
  ReleaseLock();
  if (gCurrent == this) SetCurrent(nullptr);
  return status;
}

// ---------------------------------------------------------------- values

const KeyValueStore::Entry* KeyValueStore::Live(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.live ? &it->second : nullptr;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* text = FindString(key);
  return text ? *text : std::string(defaultValue);
}

const std::string* KeyValueStore::FindString(std::string_view key) const {
  const Entry* entry = Live(key);
  return entry ? std::get_if<std::string>(&entry->value) : nullptr;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  const Entry* entry = Live(key);
  const float* value = entry ? std::get_if<float>(&entry->value) : nullptr;
  return value ? *value : defaultValue;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  const Entry* entry = Live(key);
  const int32_t* value = entry ? std::get_if<int32_t>(&entry->value) : nullptr;
  return value ? *value : defaultValue;
}

bool KeyValueStore::HasKey(std::string_view key) const { return Live(key) != nullptr; }

std::optional<ValueKind> KeyValueStore::KindOf(std::string_view key) const {
  const Entry* entry = Live(key);
  if (!entry) return std::nullopt;
  return static_cast<ValueKind>(entry->value.index());
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(liveCount_);
  for (const auto& [key, entry] : entries_) {
    if (entry.live) keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    Entry& entry = it->second;
    if (auto* text = std::get_if<std::string>(&entry.value); text && entry.live) {
      if (*text == value) return;
      text->assign(value);  // reuses the buffer
      MarkPending(it);
      return;
    }
  }
  Write(key, std::string(value));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    LogError(fmt::format("Not saved: the value for \"{}\" is not a number", key));
    return;
  }
  Write(key, value);
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Write(key, value); }

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.live) return;
  it->second.live = false;
  --liveCount_;
  MarkPending(it);
}

void KeyValueStore::Write(std::string_view key, Value value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{std::move(value), true, false}).first;
    ++liveCount_;
    MarkPending(it);
    return;
  }
  Entry& entry = it->second;
  // Bitwise, so that 0 and -0 still count as a change.
  auto same = [&](const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) {
      return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
  };
  if (entry.live && same(entry.value, value)) return;
  if (!entry.live) ++liveCount_;
  entry.live = true;
  entry.value = std::move(value);
  MarkPending(it);
}

void KeyValueStore::MarkPending(Map::iterator it) {
  gChanges.fetch_add(1, std::memory_order_relaxed);
  if (it->second.pending) return;
  it->second.pending = true;
  pending_.push_back(&*it);
}

// ---------------------------------------------------------------- flushing

StoreStatus KeyValueStore::Flush() {
  if (!db_) {
    return {StoreError::NotOpen, "The store is not open; nothing was saved"};
  }
  if (pending_.empty()) return {};

  // In key order, so that the b-tree is walked once from end to end.
  std::sort(pending_.begin(), pending_.end(),
            [](const auto* a, const auto* b) { return a->first < b->first; });
  int rc = Exec(db_, "BEGIN IMMEDIATE;");
  for (size_t i = 0; rc == SQLITE_OK && i < pending_.size(); ++i) {
    const auto& [key, entry] = *pending_[i];
    sqlite3_stmt* stmt = entry.live ? upsert_ : erase_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (entry.live) BindValue(stmt, 2, entry.value);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT;");
  if (rc != SQLITE_OK) {
    std::string error = Describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK;");
    StoreStatus status{StoreError::WriteFailed,
                       fmt::format("Saving to {} failed: {}; {} changes are kept for the next try",
                                   path_.string(), error, pending_.size())};
    // The auto-flush retries every few seconds: one line per reason, not per try.
    if (error != lastFailure_) LogError(status.message);
    lastFailure_ = std::move(error);
    saveProblem_ = status.message;
    return status;
  }
  if (savingFails()) {
    Log(fmt::format("Saving to {} works again", path_.string()));
    saveProblem_.clear();
    lastFailure_.clear();
  }

  for (auto* node : pending_) {
    node->second.pending = false;
    if (!node->second.live) entries_.erase(entries_.find(node->first));
  }
  pending_.clear();
  return {};
}

}  // namespace engine
