/*
 * Checks when renderers share a material and when one gets a copy of its own. Asking through
 * material() or materials() puts an instance in the slot, while sharedMaterial() only reads what
 * is there. The tests recolour one renderer's material, then look at the source material and the
 * other renderers for leaks.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

struct RendererFixture : ::testing::Test {
  World world;
  std::shared_ptr<Material> wall = std::make_shared<Material>("Wall", glm::vec4(0.2f));
  std::shared_ptr<Material> trim = std::make_shared<Material>("Trim", glm::vec4(0.8f));
  // Every renderer made here starts with the same two materials, wall in slot 0 and trim in slot
  // 1.
  MeshRenderer* Make(const char* name) {
    auto* r = world.CreateObject(name)->AddComponent<MeshRenderer>(MeshShape::Box, glm::vec3(1));
    r->sharedMaterials = {wall, trim};
    return r;
  }
};

TEST_F(RendererFixture, ChangingOneRenderersMaterialLeavesOthersAlone) {
  MeshRenderer* a = Make("A");
  MeshRenderer* b = Make("B");
  EXPECT_FALSE(a->OwnsMaterial(0));
  Material* own = a->material();
  own->SetColor({1, 0, 0, 1});
  EXPECT_EQ(a->material(), own);  // instanced once, then reused
  EXPECT_EQ(own->name, "Wall (Instance)");
  EXPECT_EQ(wall->color(), glm::vec4(0.2f));
  EXPECT_EQ(b->sharedMaterial(), wall.get());
  EXPECT_TRUE(a->OwnsMaterial(0));
  EXPECT_FALSE(a->OwnsMaterial(1));  // material() instances the first slot only

  // The second slot, as the store colour paints it.
  b->materials()[1]->SetColor(Material::kColor, {0, 0, 1, 1});
  EXPECT_EQ(trim->color(), glm::vec4(0.8f));
  EXPECT_EQ(a->sharedMaterials[1], trim);

  // Changing the shared one reaches renderers that still share it.
  MeshRenderer* c = Make("C");
  wall->EnableKeyword(Material::kEmissionKeyword);
  EXPECT_TRUE(c->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
  // The materials() call above instanced both of B's slots, not just the one painted, so its first
  // slot no longer follows wall.
  EXPECT_FALSE(b->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(a->material()->IsKeywordEnabled("_EMISSION"));
}

TEST_F(RendererFixture, CopiesMakeTheirOwnInstances) {
  MeshRenderer* a = Make("A");
  a->material()->SetColor({1, 0, 0, 1});
  GameObject* copy = world.Instantiate(a->gameObject());
  auto* c = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));  // drawn alike
  // The copy starts out with A's red instance but does not own it, so material() below makes
  // another and A stays red.
  EXPECT_FALSE(c->OwnsMaterial(0));
  c->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(a->material()->color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(RendererFixture, ReassigningASharedMaterialDropsTheInstance) {
  MeshRenderer* a = Make("A");
  a->material()->SetColor({1, 0, 0, 1});
  a->SetSharedMaterial(trim);
  EXPECT_FALSE(a->OwnsMaterial(0));
  // Makes a fresh instance from trim, so trim itself must keep its colour.
  a->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(trim->color(), glm::vec4(0.8f));

  auto* bare = world.CreateObject("Bare")->AddComponent<MeshRenderer>();
  ASSERT_NE(bare->material(), nullptr);  // a blank one rather than a crash
  EXPECT_EQ(bare->materialCount(), 1);
}

}  // namespace
}  // namespace engine
