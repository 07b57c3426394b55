#pragma once
// Draws a simple shape with one or more materials. Renderers share their
// materials until code asks for material() or materials(): from then on this
// renderer draws its own copies, so changing them leaves every other
// renderer alone. Disable the component to hide the mesh.

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Quad, Plane };

class MeshRenderer final : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshShape shape, const glm::vec3& size,
               std::shared_ptr<Material> material = nullptr);
  // A copy shares the original's materials but owns none of them.
  MeshRenderer(const MeshRenderer& other);

  MeshShape shape = MeshShape::Box;
  // Every shape fills a 1x1x1 box before it is scaled by `size` (local
  // units) and moved to `center`: Cylinder and Capsule stand along y, a Quad
  // lies in the xy plane facing -z, a Plane in the xz plane facing up.
  glm::vec3 size{1, 1, 1};
  glm::vec3 center{0, 0, 0};
  bool castShadows = true;
  bool receiveShadows = true;
  // Drawn by index: slot i of the mesh uses sharedMaterials[i].
  std::vector<std::shared_ptr<Material>> sharedMaterials;

  int materialCount() const { return static_cast<int>(sharedMaterials.size()); }
  Material* sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own instance of its first material (a blank one if it
  // has none); made from the shared one the first time it is asked for.
  Material* material();
  // Every slot instanced for this renderer.
  const std::vector<std::shared_ptr<Material>>& materials();
  // True once slot `index` draws an instance that belongs to this renderer.
  bool OwnsMaterial(int index) const;

 private:
  void Instance(int index);

  // The instances this renderer made; a slot is ours while sharedMaterials
  // still points at the same instance.
  std::vector<std::shared_ptr<Material>> instances_;
};

}  // namespace engine
