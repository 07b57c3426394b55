#pragma once
// Sorts the sun's shadow casters into those that stand still, drawn once into
// a kept depth map, and those that move, drawn every frame over a copy of it.
// Plain data, so that the sorting is tested without GL.

#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <vector>

#include "app/FrameScene.h"

namespace aisle::app {

class ShadowCasterCache {
 public:
  // Frames a caster must keep its place before it joins the kept map (two
  // seconds): a customer pausing at a shelf stays among the moving ones.
  // A young cache asks less, so that a store just opened is not drawn whole
  // as moving while it settles.
  static constexpr int kSettleFrames = 120;

  struct Caster {
    int mesh;
    MeshInstance instance;
  };

  // This frame's casters, grouped by mesh, then Sort() once. Casters outside
  // the sun's view are added too (`inView` false): they are not drawn, but
  // their time in place counts when a new view takes them in.
  void Begin();
  void Add(int mesh, const MeshInstance& instance, bool inView = true);
  void Sort(const glm::mat4& shadowViewProj);

  // The kept map must be drawn again this frame, from kept().
  bool rebuild() const { return rebuild_; }
  // On a rebuild frame, what goes into the kept map.
  const std::vector<Caster>& kept() const { return kept_; }
  // Every frame, what is drawn over the kept map's copy.
  const std::vector<Caster>& moving() const { return moving_; }

  // Marks the square tiles of a depth map of `mapSize` texels that the moving
  // casters may cover, seen through `shadowViewProj` (orthographic): what
  // must be copied back from the kept map before the next frame's are drawn.
  // `tiles` holds one flag per tile, row by row from the bottom.
  void MarkMovingTiles(const glm::mat4& shadowViewProj, int mapSize, int tileSize,
                       std::vector<uint8_t>& tiles) const;

 private:
  static constexpr uint32_t kNotInView = ~0u;
  struct Entry {
    uint64_t key;
    uint32_t caster;  // into all_, or kNotInView
    int still;        // frames in a row it has been where it is, this one included
  };
  struct Still {
    uint64_t key;
    int frames;
  };
  static uint64_t KeyOf(int mesh, const MeshInstance& instance);

  std::vector<Caster> all_, kept_, moving_;
  std::vector<Entry> entries_;      // sorted by key in Sort()
  std::vector<Still> still_;        // last frame's, sorted by key
  std::vector<uint64_t> keptKeys_;  // what the kept map holds, sorted
  std::vector<uint8_t> isKept_;     // by caster
  glm::mat4 keptView_{1};
  long age_ = 0;
  bool valid_ = false;
  bool rebuild_ = false;
};

// The sun's map is drawn into two targets in turn: the lit pass reads last
// frame's while this frame's is drawn, so that it never waits for the shadow
// pass (a moving caster's shadow trails it by a frame). Which target is which.
class ShadowMapTurns {
 public:
  struct Turn {
    int into;       // the target drawn this frame
    int read;       // the one the lit pass reads: last frame's, or else `into`
    bool fullCopy;  // `into` holds another kept map: copy all of it, not the movers' tiles
  };
  // A frame of `world` (its frame count) that draws the map over the kept
  // map's `keptVersion`-th drawing.
  Turn Begin(const void* world, int frame, unsigned long keptVersion);

 private:
  struct Drawn {
    const void* world = nullptr;
    int frame = -1;
    unsigned long keptVersion = ~0ul;
  };
  std::array<Drawn, 2> drawn_;
  int lastInto_ = 1;
};

}  // namespace aisle::app
