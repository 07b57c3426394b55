#pragma once
// A save folder of the test's own, and a look at the database from outside
// the store.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/TemporaryFolder.h"

namespace test {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    if (!folder_.ok()) ADD_FAILURE() << folder_.error();
  }

  const fs::path& path() const { return folder_.path(); }
  fs::path db() const { return path() / "store.db"; }

  // Names in the folder that start with `prefix`, sorted.
  std::vector<std::string> Files(const std::string& prefix = "") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  engine::TemporaryFolder folder_{"aisle-store-"};
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes FILE unwritable, for root too (which ignores modes): chmod, and
// chattr +i where the file system allows it. False when neither holds.
inline bool MakeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (geteuid() != 0) return true;
  const std::string command = "chattr +i '" + file.string() + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

inline void MakeWritable(const fs::path& file) {
  if (geteuid() == 0) {
    const std::string command = "chattr -i '" + file.string() + "' 2>/dev/null";
    [[maybe_unused]] int ignored = std::system(command.c_str());
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Runs SQL on the file with a connection of its own; returns the rows of the
// first column joined by '\n', or "error: ..." when SQLite refuses.
inline std::string Sql(const fs::path& db, const std::string& sql) {
  sqlite3* conn = nullptr;
  std::string out;
  if (sqlite3_open(db.c_str(), &conn) != SQLITE_OK) {
    out = std::string("error: ") + sqlite3_errmsg(conn);
    sqlite3_close(conn);
    return out;
  }
  auto collect = [](void* target, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(target);
    if (!text.empty()) text += '\n';
    if (columns > 0 && values[0]) text += values[0];
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(conn, sql.c_str(), collect, &out, &error) != SQLITE_OK) {
    out = std::string("error: ") + (error ? error : "?");
    sqlite3_free(error);
  }
  sqlite3_close(conn);
  return out;
}

}  // namespace test
