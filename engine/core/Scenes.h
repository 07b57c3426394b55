#pragma once
// The build list of scenes and their loading. A scene is a function that
// builds its objects into the world. Loading replaces every object that is
// not marked to survive loads, at the end of the current frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class World;

struct SceneDefinition {
  std::string name;
  std::function<void(World&)> build;
};

// A background load. Progress climbs to 0.9 while the scene "loads"; the
// switch waits there until allowSceneActivation is true.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  int sceneIndex() const { return index_; }

 private:
  friend class SceneManager;
  int index_ = -1;
  float progress_ = 0;
  bool done_ = false;
  bool cancelled_ = false;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world_(world) {}

  void SetBuildList(std::vector<SceneDefinition> scenes);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  int IndexOf(std::string_view name) const;  // -1 when absent
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneIndex() const { return activeIndex_; }

  // Switches at the end of this frame. A missing scene logs an error and
  // returns false.
  bool LoadScene(int index);
  bool LoadScene(std::string_view name);
  // Builds at once, outside any frame (start-up, tests, the headless runner).
  bool LoadSceneNow(int index);
  bool LoadSceneNow(std::string_view name);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int index);
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);

  // Seconds a background load takes to reach 0.9.
  float backgroundLoadSeconds = 0.5f;

  Event<const std::string&> sceneLoaded;

 private:
  friend class World;
  // Called by the world at the end of each frame.
  void EndOfFrame(float dt);
  void Switch(int index);

  World& world_;
  std::vector<SceneDefinition> scenes_;
  std::string activeName_;
  int activeIndex_ = -1;
  int pendingIndex_ = -1;
  std::shared_ptr<AsyncSceneLoad> async_;
};

}  // namespace engine
