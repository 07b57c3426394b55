/*
 * Makes a uniquely named folder and deletes it along with its owner. An empty path_ means there is
 * nothing to delete, which is how a failed creation and a moved-from object both pass through
 * Remove.
 */
#include "engine/core/TemporaryFolder.h"

#include <stdlib.h>  // mkdtemp

#include <cerrno>
#include <system_error>
#include <utility>

namespace engine {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code ignored;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ignored);
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp writes the chosen name over the six X's, so it needs a string it may change.
  if (mkdtemp(pattern.data())) {
    path_ = pattern;
  } else {
    error_ = "cannot make a temporary folder in " + base.string() + ": " +
             std::error_code(errno, std::generic_category()).message();
  }
}

TemporaryFolder::~TemporaryFolder() { Remove(); }

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), error_(std::move(other.error_)), keep_(other.keep_) {}

TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    // Our own folder goes first: its path is about to be overwritten.
    Remove();
    path_ = std::exchange(other.path_, {});
    error_ = std::move(other.error_);
    keep_ = other.keep_;
  }
  return *this;
}

void TemporaryFolder::Remove() {
  if (path_.empty() || keep_) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

}  // namespace engine
