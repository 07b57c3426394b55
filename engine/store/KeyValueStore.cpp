#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

KeyValueStore* gCurrent = nullptr;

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

// Codes that mean the file itself is bad, as opposed to the disk or the folder.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == SQLITE_IOERR_SHORT_READ;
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

// How an attempt to open the file on disk went.
struct KeyValueStore::Attempt {
  enum Verdict { Ok, Damaged, Failed } verdict = Ok;
  std::string why;     // Damaged: what is wrong with the file
  StoreStatus status;  // Failed: for the caller
};

KeyValueStore::~KeyValueStore() {
  Close();
  if (gCurrent == this) gCurrent = nullptr;
}

KeyValueStore* KeyValueStore::Current() { return gCurrent; }
void KeyValueStore::MakeCurrent() { gCurrent = this; }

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
  folder_ = dir;
  path_ = dir / kFileName;

  // Values not yet flushed stay; everything else comes from the file.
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
    if (created) created = CreateFresh();
    if (!created) {
      ReleaseLock();
      return created;
    }
  }
  Attempt attempt = OpenExisting();
  if (attempt.verdict == Attempt::Damaged) {
    StoreStatus moved = MoveAside(attempt.why);
    if (moved) moved = CreateFresh();
    if (moved) attempt = OpenExisting();
    if (!moved) attempt = {Attempt::Failed, {}, moved};
    if (attempt.verdict == Attempt::Damaged) {
      attempt = {Attempt::Failed,
                 {},
                 {StoreError::CannotOpen, "A fresh store cannot be read back: " + attempt.why}};
    }
  }
  if (attempt.verdict != Attempt::Ok) {
    CloseDatabase();
    ReleaseLock();
    return attempt.status;
  }
  gCurrent = this;
  return {};
}

// Opens path_, checks that it is a whole Aisle save and loads every value.
KeyValueStore::Attempt KeyValueStore::OpenExisting() {
  auto failed = [this](int rc, std::string_view what) {
    Attempt a;
    if (IsDamage(rc)) {
      a.verdict = Attempt::Damaged;
      a.why = Describe(db_, rc);
    } else {
      a.verdict = Attempt::Failed;
      a.status = {StoreError::CannotOpen, fmt::format("Cannot {} the save {}: {}", what,
                                                      path_.string(), Describe(db_, rc))};
    }
    CloseDatabase();
    return a;
  };
  auto damaged = [this](std::string why) {
    CloseDatabase();
    return Attempt{Attempt::Damaged, std::move(why), {}};
  };

  std::error_code ec;
  if (fs::file_size(path_, ec) == 0 && !ec) return damaged("the file is empty");

  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failed(rc, "open");
  sqlite3_extended_result_codes(db_, 1);

  // Reads every page: random bytes, a cut-off file and broken pages all show here.
  std::string check;
  rc = QueryText(db_, "PRAGMA quick_check;", check);
  if (rc != SQLITE_OK) return failed(rc, "read");
  if (check != "ok") {
    std::replace(check.begin(), check.end(), '\n', ' ');  // one log line
    return damaged("the integrity check says: " + check.substr(0, 200));
  }

  int64_t appId = 0, version = 0;
  if ((rc = QueryInt(db_, "PRAGMA application_id;", appId)) != SQLITE_OK) return failed(rc, "read");
  if ((rc = QueryInt(db_, "PRAGMA user_version;", version)) != SQLITE_OK) return failed(rc, "read");
  if (appId != kApplicationId) return damaged("it is not an Aisle save");
  if (version > kSchemaVersion) {
    CloseDatabase();
    return {Attempt::Failed,
            {},
            {StoreError::NewerVersion,
             fmt::format("The save {} was made by a newer version of Aisle (format {}, this "
                         "version reads {}); it was left untouched",
                         path_.string(), version, kSchemaVersion)}};
  }
  std::string schema;
  rc = QueryText(db_, "SELECT group_concat(name || ':' || type, ',') FROM pragma_table_info('kv');",
                 schema);
  if (rc != SQLITE_OK) return failed(rc, "read");
  if (version != kSchemaVersion || schema != "key:TEXT,value:") {
    return damaged("its tables are not those of an Aisle save");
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
  std::vector<std::pair<std::string, Value>> loaded;
  sqlite3_stmt* rows = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv;", -1, &rows, nullptr);
  if (rc != SQLITE_OK) return failed(rc, "read");
  while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    std::string key(keyText ? keyText : "", sqlite3_column_bytes(rows, 0));
    Value value;
    switch (sqlite3_column_type(rows, 1)) {
      case SQLITE_TEXT: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        value = std::string(text ? text : "", sqlite3_column_bytes(rows, 1));
        break;
      }
      case SQLITE_FLOAT: value = static_cast<float>(sqlite3_column_double(rows, 1)); break;
      case SQLITE_INTEGER: value = static_cast<int32_t>(sqlite3_column_int64(rows, 1)); break;
      default: sqlite3_finalize(rows); return damaged("a value of an unknown kind under " + key);
    }
    loaded.emplace_back(std::move(key), std::move(value));
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) return failed(rc, "read");

  if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) !=
          SQLITE_OK ||
      (rc = sqlite3_prepare_v3(db_, kErase, -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr)) !=
          SQLITE_OK) {
    return failed(rc, "prepare");
  }
  for (auto& [key, value] : loaded) {
    // A key written before opening keeps that newer value.
    if (entries_.try_emplace(std::move(key), Entry{std::move(value), true, false}).second) {
      ++liveCount_;
    }
  }
  return {};
}

// Built under a temporary name and renamed into place, so that a kill while
// creating never leaves a half-made save for the next start to call damaged.
StoreStatus KeyValueStore::CreateFresh() {
  const fs::path fresh = WithSuffix(path_, ".new");
  std::error_code ec;
  fs::remove(fresh, ec);  // a leftover of an interrupted creation; it holds no values
  fs::remove(WithSuffix(fresh, "-journal"), ec);

  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(fresh.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::string sql = fmt::format(
      "PRAGMA synchronous = FULL; BEGIN; {} PRAGMA application_id = {}; PRAGMA user_version = {}; "
      "COMMIT;",
      kCreateSchema, kApplicationId, kSchemaVersion);
  if (rc == SQLITE_OK) rc = Exec(db, sql.c_str());
  std::string error = rc == SQLITE_OK ? "" : Describe(db, rc);
  sqlite3_close_v2(db);
  if (rc == SQLITE_OK) {
    fs::rename(fresh, path_, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) {
    fs::remove(fresh, ec);
    return {StoreError::CannotOpen,
            fmt::format("Cannot create the save {}: {}", path_.string(), error)};
  }
  SyncFolder(folder_);
  return {};
}

// Never deletes: the file and its companions go under a dated name that no
// other file has.
StoreStatus KeyValueStore::MoveAside(const std::string& why) {
  const std::string base = path_.string() + ".damaged-" + DateStamp();
  fs::path target = base;
  for (int n = 2; Exists(target) || Exists(WithSuffix(target, "-wal")); ++n) {
    target = fmt::format("{}-{}", base, n);
  }
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    return {StoreError::CannotOpen,
            fmt::format("The save {} is damaged ({}) and cannot be moved aside: {}", path_.string(),
                        why, ec.message())};
  }
  for (std::string_view suffix : kCompanions) {
    const fs::path companion = WithSuffix(path_, suffix);
    if (Exists(companion)) fs::rename(companion, WithSuffix(target, suffix), ec);
  }
  SyncFolder(folder_);
  LogError(
      fmt::format("The save {} is damaged ({}). It was moved to {} and a fresh store was "
                  "started.",
                  path_.string(), why, target.string()));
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
  if (gCurrent == this) gCurrent = nullptr;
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
    if (entry.live) {
      if (auto* text = std::get_if<std::string>(&entry.value)) {
        sqlite3_bind_text64(stmt, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
      } else if (auto* f = std::get_if<float>(&entry.value)) {
        sqlite3_bind_double(stmt, 2, *f);
      } else {
        sqlite3_bind_int(stmt, 2, std::get<int32_t>(entry.value));
      }
    }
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
    LogError(status.message);
    return status;
  }

  for (auto* node : pending_) {
    node->second.pending = false;
    if (!node->second.live) entries_.erase(entries_.find(node->first));
  }
  pending_.clear();
  return {};
}

}  // namespace engine
