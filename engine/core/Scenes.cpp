/*
 * Turns requests for a scene into a change of the world's contents. LoadScene only notes an index
 * and LoadSceneAsync only hands out a progress object; EndOfFrame acts on them, and a plain load
 * cancels a background one. LoadSceneNow switches at once. Each route checks the index first and
 * ends in Switch, which clears the old objects before it builds the new ones.
 */
#include "engine/core/Scenes.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void SceneManager::SetBuildList(std::vector<SceneDefinition> scenes) {
  scenes_ = std::move(scenes);
}

int SceneManager::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    // With duplicate names the first in the list wins.
    if (scenes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {
bool CheckIndex(int index, int count) {
  if (index >= 0 && index < count) return true;
  LogError("No scene with build index " + std::to_string(index) + ".");
  return false;
}
int NamedIndex(const SceneManager& scenes, std::string_view name) {
  int index = scenes.IndexOf(name);
  if (index < 0) LogError("No scene named \"" + std::string(name) + "\" in the build list.");
  return index;
}
}  // namespace

bool SceneManager::LoadScene(int index) {
  if (!CheckIndex(index, sceneCount())) return false;
  pendingIndex_ = index;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  int index = NamedIndex(*this, name);
  return index >= 0 && LoadScene(index);
}

bool SceneManager::LoadSceneNow(int index) {
  if (!CheckIndex(index, sceneCount())) return false;
  Switch(index);
  return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  int index = NamedIndex(*this, name);
  return index >= 0 && LoadSceneNow(index);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int index) {
  if (!CheckIndex(index, sceneCount())) return nullptr;
  // One background load at a time: callers may still hold the earlier handle, but it will not
  // progress or finish.
  if (async_) async_->cancelled_ = true;
  async_ = std::make_shared<AsyncSceneLoad>();
  async_->index_ = index;
  return async_;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
  int index = NamedIndex(*this, name);
  return index >= 0 ? LoadSceneAsync(index) : nullptr;
}

void SceneManager::EndOfFrame(float dt) {
  if (pendingIndex_ >= 0) {
    int index = pendingIndex_;
    // Cleared before the switch, so a LoadScene made while the new scene is built stays pending
    // for the next frame's end.
    pendingIndex_ = -1;
    if (async_) {
      async_->cancelled_ = true;
      async_.reset();
    }
    Switch(index);
    return;
  }
  if (!async_) return;
  std::shared_ptr<AsyncSceneLoad> load = async_;
  // With 0.5 seconds and a dt of 0.1 each frame adds 0.18, reaching 0.9 in about five. A duration
  // of zero or less gets there in one.
  float rate = backgroundLoadSeconds > 0 ? 0.9f * dt / backgroundLoadSeconds : 0.9f;
  load->progress_ = std::min(0.9f, load->progress_ + rate);
  if (load->progress_ >= 0.9f && load->allowSceneActivation) {
    // Let go before the switch, so that a background load started during it is kept.
    async_.reset();
    Switch(load->index_);
    load->progress_ = 1.0f;
    load->done_ = true;
  }
}

void SceneManager::Switch(int index) {
  world_.ForEachSystem([&](System& system) { system.SceneUnloading(); });
  world_.UnloadSceneObjects();
  activeIndex_ = index;
  activeName_ = scenes_[static_cast<size_t>(index)].name;
  {
    // The braces end the build scope before the systems and sceneLoaded hear of the new scene.
    World::BuildScope scope(world_);
    if (scenes_[static_cast<size_t>(index)].build)
      scenes_[static_cast<size_t>(index)].build(world_);
  }
  world_.ForEachSystem([&](System& system) { system.SceneLoaded(); });
  sceneLoaded.Invoke(activeName_);
}

}  // namespace engine
