#include "app/ShadowCasterCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>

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

void ShadowCasterCache::MarkMovingTiles(const glm::mat4& shadowViewProj, int mapSize, int tileSize,
                                        std::vector<uint8_t>& tiles) const {
  const int across = (mapSize + tileSize - 1) / tileSize;
  tiles.assign(static_cast<size_t>(across * across), 0);
  // An orthographic view keeps a sphere round and its size: texels per
  // world unit from the length of the x row.
  const float perUnit =
      0.5f * float(mapSize) *
      glm::length(glm::vec3(shadowViewProj[0][0], shadowViewProj[1][0], shadowViewProj[2][0]));
  for (const Caster& c : moving_) {
    const MeshInstance& i = c.instance;
    glm::vec3 extent(glm::length(glm::vec3(i.model[0])) * i.size.x,
                     glm::length(glm::vec3(i.model[1])) * i.size.y,
                     glm::length(glm::vec3(i.model[2])) * i.size.z);
    // Two texels more for the filter taps and rounding.
    float radius = 0.5f * glm::length(extent) * perUnit + 2.0f;
    glm::vec4 clip = shadowViewProj * i.model[3];
    glm::vec2 at = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * float(mapSize);
    int x0 = std::max(0, int(std::floor((at.x - radius) / float(tileSize))));
    int y0 = std::max(0, int(std::floor((at.y - radius) / float(tileSize))));
    int x1 = std::min(across - 1, int(std::floor((at.x + radius) / float(tileSize))));
    int y1 = std::min(across - 1, int(std::floor((at.y + radius) / float(tileSize))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) tiles[static_cast<size_t>(y * across + x)] = 1;
    }
  }
}

}  // namespace aisle::app
