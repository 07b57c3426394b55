/*
 * Gives a renderer private copies of its shared materials on demand. sharedMaterials holds the
 * current pointers and instances_ those copied here, so a slot is owned only while both hold the
 * same pointer. material() and materials() go through Instance(), which copies unowned slots and
 * leaves owned ones alone.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshShape shape, const glm::vec3& size,
                           std::shared_ptr<Material> material)
    : shape(shape), size(size) {
  if (material) sharedMaterials.push_back(std::move(material));
}

// instances_ starts empty, so material() on the copy clones even a slot the original had already
// instanced.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other),
      shape(other.shape),
      size(other.size),
      center(other.center),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      sharedMaterials(other.sharedMaterials) {}

Material* MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
}

bool MeshRenderer::OwnsMaterial(int index) const {
  if (index < 0 || index >= materialCount() || index >= static_cast<int>(instances_.size())) {
    return false;
  }
  const auto& slot = sharedMaterials[index];
  // Putting another material in the slot ends ownership, and the next Instance() call copies that
  // one.
  return slot && slot == instances_[index];
}

void MeshRenderer::Instance(int index) {
  if (OwnsMaterial(index)) return;
  if (static_cast<int>(instances_.size()) < materialCount()) instances_.resize(materialCount());
  auto& slot = sharedMaterials[index];
  auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>("Default");
  if (slot) copy->name += " (Instance)";
  slot = copy;
  // Both lists must hold the same pointer, or the next call would copy again.
  instances_[index] = std::move(copy);
}

Material* MeshRenderer::material() {
  if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
  Instance(0);
  return sharedMaterials.front().get();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  for (int i = 0; i < materialCount(); ++i) Instance(i);
  return sharedMaterials;
}

}  // namespace engine
