// Every furniture template is a piece the player can place: a ShelfReference
// with a ghost that has a collider for the placement test and renderers to
// tint, and a first box collider that sizes a real obstacle.

#include <gtest/gtest.h>

#include "content/Data.h"
#include "content/Game.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/ShelfReference.h"

TEST(FurnitureContent, EveryPieceCanBeMovedAndCarves) {
  engine::World world;
  aisle::InstallGame(world);
  const auto furniture = aisle::content::Data().catalog.Furniture();
  ASSERT_FALSE(furniture.empty());
  for (const auto* item : furniture) {
    SCOPED_TRACE(item->modelName());
    engine::GameObject* model = world.LoadTemplate(item->modelName());
    ASSERT_NE(model, nullptr);
    auto* piece = model->GetComponent<ShelfReference>();
    ASSERT_NE(piece, nullptr);
    ASSERT_TRUE(piece->Interactable);
    EXPECT_NE(piece->Interactable->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_FALSE(piece->Interactable->GetComponentsInChildren<engine::MeshRenderer>(true).empty());
    auto* box = model->GetComponentInChildren<engine::BoxCollider>(true);
    ASSERT_NE(box, nullptr);
    glm::vec3 obstacle = box->size() - glm::vec3(1, 0.5f, 1);
    EXPECT_GT(obstacle.x, 0);
    EXPECT_GT(obstacle.z, 0);
  }
}
