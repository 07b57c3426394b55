#pragma once
// A catalog and furniture for the furniture and restore tests: an ordering
// computer on an inactive object (so only its catalog is in play) and
// furniture templates with a ghost.

#include <string>

#include "engine/core/World.h"
#include "game/core/ShelfReference.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"

namespace test {

struct Catalog {
  ComputerController* computer = nullptr;
  ComputerButtons* category = nullptr;

  // A new entry in the (single) category; returns it for tweaking.
  ShopItem& Add(const std::string& name, const std::string& icon, engine::GameObject* model,
                float price = 2.5f);
};

// The computer with an empty category. Call before the hub's first frame.
Catalog MakeCatalog(engine::World& world);

// A furniture template: a ShelfReference, a first box collider of `size`
// and a ghost template named `name` + "Ghost" with a trigger box and a
// renderer. With `slots`, a shelf unit of one row ("Row0") of that many
// slots.
engine::GameObject* MakeFurnitureTemplate(engine::World& world, const std::string& name,
                                          const glm::vec3& size = {2, 2, 2}, int slots = 0);

}  // namespace test
