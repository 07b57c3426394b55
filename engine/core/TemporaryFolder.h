#pragma once
// A fresh, empty folder of its own under the system's temporary folder,
// removed with everything in it when the object goes (unless kept). Saves
// that must never touch the player's (pictures, benchmarks, tests, a runner
// without a save folder) live in one.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class TemporaryFolder {
 public:
  // The folder's name starts with `prefix` followed by six random characters.
  explicit TemporaryFolder(std::string_view prefix);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept;
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // False when no folder could be made; error() says why.
  bool ok() const { return !path_.empty(); }
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }
  // Leaves the folder on disk when the object goes.
  void Keep() { keep_ = true; }

 private:
  void Remove();

  std::filesystem::path path_;
  std::string error_;
  bool keep_ = false;
};

}  // namespace engine
