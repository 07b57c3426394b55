#pragma once
// The first-person player. Creating it creates the store's shared flags.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "game/player/BooleanManager.h"
#include "game/player/StringsManager.h"

namespace engine {
class CharacterController;
}
class ShoppingController;
class ShopBox;
class Racks;

class PlayerCharacter : public engine::Behaviour<PlayerCharacter> {
 public:
  engine::Ref<ShoppingController> _ShoppingController;
  engine::Ref<BooleanManager> BOOL;
  engine::Ref<StringsManager> STINGCONTROLLER;
  engine::Ref<engine::Transform> Eraser;  // shown while eraser mode is on

  // The capsule mover, also the player's collider.
  engine::Ref<engine::CharacterController> _Controller;
  float SpeedMovement = 8;  // units per second, whatever the stick's deflection
  // Degrees per unit of stick; rewritten every frame from the stored settings.
  float SenstiveCamX = 6;
  float SenstiveCamY = 6;
  float Distance = 6;  // length of the aiming ray
  engine::Ref<engine::GameObject> EmptyBoxUi;
  engine::Ref<engine::GameObject> ShelfFullUi;
  engine::Ref<engine::GameObject> WrongValueObject;
  engine::Ref<engine::Transform> CameraTransform;  // aiming and looking start here
  engine::Ref<engine::Transform> HolderBox;        // a carried small box hangs here
  engine::LayerMask SkipMask = 0;                  // layers the placement ray ignores
  engine::Ref<engine::Transform> DoorActive;
  engine::Ref<engine::Transform> OBJMoving;
  engine::Ref<engine::Transform> SelectedTarget;
  engine::Ref<engine::Transform> LastActiveItem;
  engine::Ref<engine::Transform> LastShelf;
  engine::Ref<ShopBox> BoxHolding;
  std::vector<engine::Ref<ShopBox>> InteractHistroy;
  glm::vec3 PositionCamera{0};  // saved by the payment camera move
  glm::vec3 RotationCamera{0};
  bool isPlacingItem = false;  // an item is flying from a box to a rack

  void Awake() override;
  void Update() override;
  // Walking and looking, after every other per-frame update.
  void LateUpdate() override;

  // The look sensitivity from the stored settings: the register's while the
  // player stands at the checkout.
  void ManagerCamera();

  // Eraser mode on or off; ignored while a box is carried or the player
  // stands at the register.
  void SetEraser(bool Status);

  // The fill button's action: one unit of the carried box flies into the
  // first free slot of `shelf` (game/player/PlayerRestocking.cpp).
  void PutObject(Racks* shelf);
};
