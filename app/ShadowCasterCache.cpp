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

void ShadowCasterCache::Add(int mesh, const MeshInstance& instance, bool inView) {
  uint32_t caster = kNotInView;
  if (inView) {
    caster = static_cast<uint32_t>(all_.size());
    all_.push_back({mesh, instance});
  }
  entries_.push_back({KeyOf(mesh, instance), caster, 0});
}

void ShadowCasterCache::Sort(const glm::mat4& shadowViewProj) {
  ++age_;
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  // Both lists sorted: one walk finds each caster's frames in place.
  size_t at = 0;
  for (Entry& e : entries_) {
    while (at < still_.size() && still_[at].key < e.key) ++at;
    e.still = (at < still_.size() && still_[at].key == e.key ? still_[at].frames : 0) + 1;
  }
  still_.clear();
  for (const Entry& e : entries_) still_.push_back({e.key, e.still});

  const int settle = static_cast<int>(std::min<long>(kSettleFrames, age_));
  isKept_.assign(all_.size(), 0);
  bool stale = !valid_ || shadowViewProj != keptView_;
  bool settled = false;
  if (!stale) {
    // A caster matches the kept map while the map holds one like it not yet
    // claimed this frame; one the map holds that nobody claims has moved away.
    size_t claimed = 0, k = 0;
    for (const Entry& e : entries_) {
      if (e.caster == kNotInView) continue;
      while (k < keptKeys_.size() && keptKeys_[k] < e.key) ++k;
      if (k < keptKeys_.size() && keptKeys_[k] == e.key) {
        isKept_[e.caster] = 1;
        ++claimed;
        ++k;
      } else {
        settled = settled || e.still >= settle;
      }
    }
    stale = claimed != keptKeys_.size();
  }
  rebuild_ = stale || settled;
  if (rebuild_) {
    keptKeys_.clear();
    for (const Entry& e : entries_) {
      if (e.caster == kNotInView) continue;
      isKept_[e.caster] = e.still >= settle;
      if (isKept_[e.caster]) keptKeys_.push_back(e.key);
    }
    keptView_ = shadowViewProj;
    valid_ = true;
  }
  // In the order they came, so that each mesh stays one run.
  kept_.clear();
  moving_.clear();
  for (size_t i = 0; i < all_.size(); ++i) {
    if (!isKept_[i]) {
      moving_.push_back(all_[i]);
    } else if (rebuild_) {
      kept_.push_back(all_[i]);
    }
  }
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

ShadowMapTurns::Turn ShadowMapTurns::Begin(const void* world, int frame,
                                           unsigned long keptVersion) {
  const int into = 1 - lastInto_;
  Drawn& target = drawn_[static_cast<size_t>(into)];
  const Drawn& last = drawn_[static_cast<size_t>(1 - into)];
  // Only a map of this world from the frame before will do: after a skipped
  // frame, a restart or another scene the lit pass waits for this frame's.
  const bool lastFresh = last.world == world && last.frame == frame - 1;
  // What the target holds belongs to another world or to a later frame.
  if (target.world != world || target.frame >= frame) target.keptVersion = ~0ul;
  const Turn turn{into, lastFresh ? 1 - into : into, target.keptVersion != keptVersion};
  target = {world, frame, keptVersion};
  lastInto_ = into;
  return turn;
}

}  // namespace aisle::app
