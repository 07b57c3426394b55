#pragma once
// The built-in shapes as triangle meshes, in the sizes the engine's shapes
// have at scale 1. Faces wind so that the cross product of their edges
// points outward; the left-handed world therefore draws them with clockwise
// front faces.

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace aisle::app {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  // Capsules only: -1 or 1 on the bottom or top cap, which the shader moves
  // apart so that stretching a capsule keeps its ends round.
  float cap = 0;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

// A unit cube centred on the origin.
MeshData MakeBox();
// Every shape fills the box from -0.5 to 0.5 on each axis.
// Standing along y, capped.
MeshData MakeCylinder(int segments = 16);
MeshData MakeSphere(int rings = 10, int segments = 16);
// A sphere whose halves carry cap = -1 and 1.
MeshData MakeCapsule(int rings = 8, int segments = 16);
// In the xy plane, facing -z (towards a camera that looks along +z).
MeshData MakeQuad();
// In the xz plane, facing up.
MeshData MakePlane();

}  // namespace aisle::app
