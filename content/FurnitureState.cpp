/*
 * Goes through the catalog's furniture and looks up each item's model and ghost by name; whatever
 * is not found is logged, and the loop carries on with the next item.
 */
#include "content/FurnitureState.h"

#include "content/Data.h"
#include "content/templates/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ShelfReference.h"

namespace aisle::content {

void AttachFurniture(engine::World& world, const GameData& data) {
  for (const CatalogItem* item : data.catalog.Furniture()) {
    engine::GameObject* model = world.LoadTemplate(item->modelName());
    if (!model) {
      engine::LogError("No furniture template named " + item->modelName());
      continue;
    }
    // A reference already on the template is reused and a ghost already set is kept.
    auto* piece = model->GetComponent<ShelfReference>();
    if (!piece) piece = model->AddComponent<ShelfReference>();
    if (!piece->Interactable) {
      piece->Interactable = world.LoadTemplate(GhostName(item->modelName()));
      if (!piece->Interactable) engine::LogError("No ghost for furniture " + item->modelName());
    }
  }
}

}  // namespace aisle::content
