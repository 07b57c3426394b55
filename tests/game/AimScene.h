#pragma once
// A small store to aim at: the player in the middle of a floor, and around
// it a small box, a big box holding a shelf, a placed piece, a rack unit with
// a price tag, a door, the computer, the trash and its destroyer zone. Every
// HUD button the aiming offers starts hidden.

#include <memory>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/ShelfReference.h"
#include "game/player/Dumpset.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"

namespace test {

class AimScene {
 public:
  // Where things stand.
  static constexpr glm::vec3 kSmallBoxAt{3, 0.21f, 0};
  static constexpr glm::vec3 kBigBoxAt{-3, 0.475f, 0};
  static constexpr glm::vec3 kPieceAt{0, 0, 4};
  static constexpr glm::vec3 kRackAt{0, 0, -4};
  static constexpr glm::vec3 kDoorAt{3, 1, 3};
  static constexpr glm::vec3 kComputerAt{-3, 1, 3};
  static constexpr glm::vec3 kTrashAt{-3, 0, -3};
  static inline const std::string kRackLine =
      "Rack/Rack/icon_rack/1/0/(0.00, 0.00, -4.00)/(0.00, 0.00, 0.00)/1";

  AimScene();

  void Frames(int count);
  void Seconds(float seconds);
  // Turns the camera to look at `point`.
  void Aim(const glm::vec3& point);
  void AimAtSky();
  // Presses a button as a tap would; false when it is hidden or cannot be
  // operated.
  bool Press(const engine::Ref<engine::Button>& button);
  bool Shown(const engine::Ref<engine::Button>& button) const;

  // A small box of `count` units of Apples lying at `at`.
  ShopBox* MakeSmallBox(const glm::vec3& at, int count = 4, const std::string& item = "Apples");
  // A big box at `at` holding a shelf piece (or nothing).
  ShopBox* MakeBigBox(const glm::vec3& at, bool withFurniture = true);
  std::string Container();
  int Lines();

  TestStore save;
  engine::World world;
  engine::PhysicsWorld& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  StoreScene s;
  engine::Transform* camera = nullptr;
  ShopBox* smallBox = nullptr;
  ShopBox* bigBox = nullptr;
  ShelfReference* piece = nullptr;  // its root carries a trigger; rays hit its side
  engine::GameObject* pieceSide = nullptr;
  engine::GameObject* plainFurniture = nullptr;  // layer 11, but of no piece
  Racks* row = nullptr;
  engine::GameObject* priceTag = nullptr;
  engine::GameObject* door = nullptr;
  engine::GameObject* computer = nullptr;
  Dumpset* trash = nullptr;
  engine::GameObject* destroyer = nullptr;
};

}  // namespace test
