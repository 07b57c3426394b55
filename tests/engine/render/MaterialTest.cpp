/*
 * Checks what a new material reports for its colour and for a property nobody set, and that
 * keywords behave as a set.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

TEST(Material, UnsetPropertyReadsTransparentBlackAndKeywordsToggle) {
  Material m("Wall");
  EXPECT_EQ(m.color(), glm::vec4(1));
  EXPECT_FALSE(m.HasProperty(Material::kEmissionColor));
  EXPECT_EQ(m.GetColor(Material::kEmissionColor), glm::vec4(0));
  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  // Enabling twice leaves one entry, so the single disable below clears it.
  EXPECT_EQ(m.keywords().size(), 1u);
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
}

}  // namespace
}  // namespace engine
