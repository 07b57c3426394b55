#pragma once
// A set of object layers (0..31), one bit per layer.

#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

constexpr LayerMask LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : LayerMask{0};
}
constexpr bool InLayerMask(LayerMask mask, int layer) { return (mask & LayerBit(layer)) != 0; }

}  // namespace engine
