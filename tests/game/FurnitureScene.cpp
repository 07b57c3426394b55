/*
 * Builds the catalog and furniture templates that tests share. MakeCatalog sets up a computer with
 * one category, which Catalog::Add fills with entries that point at models. MakeFurnitureTemplate
 * makes the ghost first, because the model's ShelfReference has to point at it.
 */
#include "FurnitureScene.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace test {

ShopItem& Catalog::Add(const std::string& name, const std::string& icon, engine::GameObject* model,
                       float price) {
  // The entry is filled in place, so changes made through the returned reference reach the catalog
  // itself.
  ShopItem& item = category->Items.emplace_back();
  item.NameItem = name;
  item.ImageIcon.name = icon;
  item.OBJ = model;
  item.PriceItem = price;
  return item;
}

Catalog MakeCatalog(engine::World& world) {
  Catalog c;
  engine::GameObject* object = world.CreateObject("Computer");
  // Switched off before the controller is added, so the component joins an object that is already
  // inactive.
  object->SetActive(false);
  c.computer = object->AddComponent<ComputerController>();
  c.category =
      world.CreateObject("Category", &object->transform())->AddComponent<ComputerButtons>();
  c.computer->COMP.emplace_back(c.category);
  return c;
}

engine::GameObject* MakeFurnitureTemplate(engine::World& world, const std::string& name,
                                          const glm::vec3& size, int slots) {
  engine::GameObject* ghost = world.CreateTemplate(name + "Ghost");
  auto* ghostBox = ghost->AddComponent<engine::BoxCollider>();
  ghostBox->SetSize(size);
  ghostBox->SetCenter({0, 0.7f, 0});
  ghostBox->SetIsTrigger(true);
  ghostBox->SetEnabled(false);
  world.CreateObject("Outline", &ghost->transform())->AddComponent<engine::MeshRenderer>();

  engine::GameObject* model = world.CreateTemplate(name);
  model->AddComponent<engine::MeshRenderer>();
  model->AddComponent<engine::BoxCollider>()->SetSize(size);
  model->AddComponent<ShelfReference>()->Interactable = ghost;
  // With 0 slots the piece is plain furniture without a shelf unit or row.
  if (slots > 0) {
    auto* unit = model->AddComponent<ShoppingShelf>();
    engine::GameObject* rowObject = world.CreateObject("Row0", &model->transform());
    auto* row = rowObject->AddComponent<Racks>();
    unit->Shelfs.emplace_back(row);
    world.CreateObject("PriceBG", &rowObject->transform());
    for (int i = 0; i < slots; ++i) {
      auto* slot = world.CreateObject("Slot" + std::to_string(i), &rowObject->transform());
      // Slots are added in order of creation, so SlotsMenu[i] is the transform of "Slot" followed
      // by i.
      row->SlotsMenu.emplace_back(&slot->transform());
    }
  }
  return model;
}

}  // namespace test
