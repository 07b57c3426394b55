#include "FurnitureScene.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace test {

ShopItem& Catalog::Add(const std::string& name, const std::string& icon, engine::GameObject* model,
                       float price) {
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
  object->SetActive(false);
  c.computer = object->AddComponent<ComputerController>();
  c.category =
      world.CreateObject("Category", &object->transform())->AddComponent<ComputerButtons>();
  c.computer->COMP.emplace_back(c.category);
  return c;
}

engine::GameObject* MakeFurnitureTemplate(engine::World& world, const std::string& name,
                                          const glm::vec3& size) {
  engine::GameObject* ghost = world.CreateTemplate(name + "Ghost");
  auto* ghostBox = ghost->AddComponent<engine::BoxCollider>();
  ghostBox->size = size;
  ghostBox->center = {0, 0.7f, 0};
  ghostBox->isTrigger = true;
  ghostBox->SetEnabled(false);
  world.CreateObject("Outline", &ghost->transform())->AddComponent<engine::MeshRenderer>();

  engine::GameObject* model = world.CreateTemplate(name);
  model->AddComponent<engine::MeshRenderer>();
  model->AddComponent<engine::BoxCollider>()->size = size;
  model->AddComponent<ShelfReference>()->Interactable = ghost;
  return model;
}

}  // namespace test
