#pragma once
// The persistent key-value store: every value that survives a restart.
//
// Texts, single-precision floats and 32-bit integers under text keys. The
// whole store lives in memory; reads never touch the disk and a write is seen
// by the next read at once. Flush() writes every change since the last flush
// to an SQLite database in one transaction (see docs/store.md).
//
// A read names the kind it wants. A key that is missing, or that holds a value
// of another kind, yields the caller's default: "ShopMusic" is written as a
// text and read as a float volume, and reads 0.
//
// Static helpers of the game reach the store through KeyValueStore::Current():
// the store opened last, unless another is made current; null when none is
// open. The app and the runner own the store; KeyValueStoreSystem flushes it
// on pause, quit and a few seconds after a write.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class ValueKind { Text, Float, Int };

enum class StoreError {
  None,
  NoDataFolder,        // no option, no AISLE_DATA_DIR, no XDG_DATA_HOME and no HOME
  CannotCreateFolder,  // the folder is missing and cannot be made
  InUse,               // another instance holds the save
  CannotOpen,          // the database cannot be opened or read (not damage)
  NewerVersion,        // made by a newer version of the game; left untouched
  NotOpen,             // Flush() on a store that was never opened
  WriteFailed,         // the flush did not reach the disk; the changes are kept
};

// What an operation did, with a message for the player or the log.
struct StoreStatus {
  StoreError error = StoreError::None;
  std::string message;
  bool ok() const { return error == StoreError::None; }
  explicit operator bool() const { return ok(); }
};

class KeyValueStore {
 public:
  static constexpr std::string_view kFileName = "store.db";
  static constexpr std::string_view kLockName = "store.lock";

  KeyValueStore() = default;
  // Flushes, then closes.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // The save folder: `option` if given, else $AISLE_DATA_DIR, else
  // $XDG_DATA_HOME/aisle, else ~/.local/share/aisle. Empty when none applies.
  static std::filesystem::path DataFolder(const std::filesystem::path& option = {});

  // Opens (or creates) the save in `folder` (made if missing; empty: the
  // default of DataFolder()) and loads it into memory. A damaged save is moved
  // aside under a dated name, logged, and a fresh store starts; that is still
  // a success. On success this store becomes the current one.
  StoreStatus Open(const std::filesystem::path& folder = {});
  // Flushes and releases the save. Values stay readable in memory.
  StoreStatus Close();
  bool isOpen() const { return db_ != nullptr; }
  // The database file; empty before Open().
  const std::filesystem::path& path() const { return path_; }

  // How long opening and each flush wait for another program that holds the
  // save (a backup tool, the sqlite3 shell) before giving up.
  static constexpr std::chrono::milliseconds kDefaultBusyTimeout{3000};
  void SetBusyTimeout(std::chrono::milliseconds timeout);

  // True from a flush that failed (or a save that opened read-only) until a
  // flush works again; saveProblem() says why. The game polls it to tell the
  // player, since what is not saved is lost at exit.
  bool savingFails() const { return !saveProblem_.empty(); }
  const std::string& saveProblem() const { return saveProblem_; }

  static KeyValueStore* Current();
  void MakeCurrent();
  // Counts every change to any store's values and every change of the
  // current store: code that reads a setting each frame reads it again only
  // when this moved.
  static std::uint64_t Changes();

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  // Without a copy; valid until the key is next written or deleted.
  const std::string* FindString(std::string_view key) const;

  void SetString(std::string_view key, std::string_view value);
  // NaN cannot be stored (SQLite keeps it as NULL): logged and dropped.
  void SetFloat(std::string_view key, float value);
  void SetInt(std::string_view key, int32_t value);

  // Whatever kind it holds.
  bool HasKey(std::string_view key) const;
  std::optional<ValueKind> KindOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // Every key, sorted.
  std::vector<std::string> Keys() const;
  size_t size() const { return liveCount_; }

  // Writes every change since the last flush in one transaction. On failure
  // nothing of it is lost: the changes stay pending for the next flush.
  StoreStatus Flush();
  bool HasUnflushedChanges() const { return !pending_.empty(); }

 private:
  using Value = std::variant<std::string, float, int32_t>;
  struct Entry {
    Value value;
    bool live = true;      // false: deleted, the row goes at the next flush
    bool pending = false;  // changed since the last flush
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  const Entry* Live(std::string_view key) const;
  void Write(std::string_view key, Value value);
  void MarkPending(Map::iterator it);

  // Opening, in steps (KeyValueStore.cpp says why each is there).
  struct Attempt;
  struct Rows;
  Attempt OpenExisting();
  Attempt TryOpen();
  void ReadRows(Rows& rows, bool pagesDamaged);
  void Salvage(Attempt& attempt, bool pagesDamaged);
  StoreStatus BuildFresh(const Rows* carried);
  StoreStatus PlaceFresh();
  StoreStatus MoveAside(std::filesystem::path& target);
  std::string DamageReport(const Attempt& attempt, const std::filesystem::path& target) const;
  void CloseDatabase();
  void ReleaseLock();

  Map entries_;
  // Changed since the last flush. Nodes of a hash map stay put when it grows,
  // and an entry leaves the map only once flushed.
  std::vector<Map::value_type*> pending_;
  size_t liveCount_ = 0;

  std::filesystem::path folder_;
  std::filesystem::path path_;
  int lockFd_ = -1;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::chrono::milliseconds busyTimeout_ = kDefaultBusyTimeout;
  std::string saveProblem_;
  std::string lastFailure_;  // logged once, not at every retry
};

}  // namespace engine
