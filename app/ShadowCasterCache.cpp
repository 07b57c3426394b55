#include "app/ShadowCasterCache.h"

#include <cstring>

namespace aisle::app {

uint64_t ShadowCasterCache::KeyOf(int mesh, const MeshInstance& instance) {
  // Only what shapes the depth: the transform and the size.
  uint32_t words[20];
  std::memcpy(words, &instance.model, sizeof(instance.model));
  std::memcpy(words + 16, &instance.size, sizeof(instance.size));
  uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(mesh);
  for (uint32_t w : words) {
    h ^= w;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  return h;
}

void ShadowCasterCache::Begin() {
  all_.clear();
  entries_.clear();
}

void ShadowCasterCache::Add(int mesh, const MeshInstance& instance) {
  all_.push_back({mesh, instance});
  entries_.push_back({KeyOf(mesh, instance), 0});
}

void ShadowCasterCache::Sort(const glm::mat4& shadowViewProj) {
  stillNext_.clear();
  for (Entry& e : entries_) {
    auto it = still_.find(e.key);
    e.still = (it == still_.end() ? 0 : it->second) + 1;
    stillNext_[e.key] = e.still;
  }
  still_.swap(stillNext_);

  kept_.clear();
  moving_.clear();
  bool stale = !valid_ || shadowViewProj != keptView_;
  bool settled = false;
  if (!stale) {
    // A caster matches the kept map while the map holds one like it not yet
    // claimed this frame; one the map holds that nobody claims has moved away.
    seen_.clear();
    size_t claimed = 0;
    for (size_t i = 0; i < all_.size(); ++i) {
      const Entry& e = entries_[i];
      auto kept = keptCount_.find(e.key);
      int& count = seen_[e.key];
      if (kept != keptCount_.end() && count < kept->second) {
        ++count;
        ++claimed;
      } else {
        moving_.push_back(all_[i]);
        settled = settled || e.still >= kSettleFrames;
      }
    }
    stale = claimed != keptTotal_;
  }
  rebuild_ = stale || settled;
  if (!rebuild_) return;

  moving_.clear();
  keptCount_.clear();
  keptTotal_ = 0;
  for (size_t i = 0; i < all_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.still >= kSettleFrames) {
      kept_.push_back(all_[i]);
      ++keptCount_[e.key];
      ++keptTotal_;
    } else {
      moving_.push_back(all_[i]);
    }
  }
  keptView_ = shadowViewProj;
  valid_ = true;
}

}  // namespace aisle::app
