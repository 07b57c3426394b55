#pragma once
// The first-person player. Creating it creates the store's shared flags.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Sprite.h"
#include "game/core/StoreWatch.h"
#include "game/player/BooleanManager.h"
#include "game/player/StringsManager.h"

namespace engine {
class CharacterController;
class Collider;
}  // namespace engine
class ShoppingController;
class ShopBox;
class Racks;
class ShelfReference;
class CashRegister;
class NPC;
class ItemInfo;
namespace engine {
class InputField;
}  // namespace engine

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
  engine::Ref<Racks> PricedRow;  // the row ChangePriceBtn is bound to
  engine::Ref<engine::Transform> LastShelf;
  engine::Ref<ShopBox> BoxHolding;
  std::vector<engine::Ref<ShopBox>> InteractHistroy;
  std::vector<engine::Ref<Racks>> ShelfingTriggers;  // rows highlighted while carrying
  engine::Ref<CashRegister> CashData;                // the checkout counter
  glm::vec3 PositionCamera{0};                       // saved by the payment camera move
  glm::vec3 RotationCamera{0};
  bool isPlacingItem = false;  // an item is flying from a box to a rack

  void Awake() override;
  void Update() override;
  // Walking and looking, after every other per-frame update.
  void LateUpdate() override;
  // The trash lid opens while the player stands at it; walking into the
  // checkout's trigger with empty hands takes up the counter.
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The look sensitivity from the stored settings: the register's while the
  // player stands at the checkout.
  void ManagerCamera();

  // Eraser mode on or off; ignored while a box is carried or the player
  // stands at the register.
  void SetEraser(bool Status);

  // ---- aiming (game/player/PlayerInteraction.cpp) ----
  // Every frame: casts the aiming ray and re-binds the HUD buttons to what
  // fits what is aimed at.
  void ManagerLogic();
  // Switches off the outline of every box aimed at, and the hub's.
  void CloseOutline();
  // The icon of the catalog entry named `IcnName`; empty when none.
  engine::Sprite IconItem(const std::string& IcnName) const;
  // The furniture actions bound to MoveBtn, PlaceBtn, RotateLeft, RotateRight.
  void MoveObject(ShelfReference* piece);
  void PlaceIN();
  void RotateObject(float degrees);
  // Opens the ordering computer (bound to BtnInteract).
  void SetComputer();

  // ---- the checkout (game/player/PlayerCheckout.cpp) ----
  // The view when the player takes up the counter and when it leaves it.
  static constexpr glm::vec3 kCounterView{7.937f, -60.583f, 0};
  static constexpr glm::vec3 kLeaveCounterView{21.88f, 71.944f, 0};
  static constexpr float kCameraMoveSeconds = 2.0f;

  // Walking into "CashierTrigger": locks the player at the counter.
  void TakeUpCounter();
  // The Leave button's action.
  void LeaveCounter();
  // The pay action (bound to BtnInteract on the customer's card or cash):
  // opens the card terminal and moves the view onto it.
  void TakePayment();
  // The terminal's confirm button: a typed amount equal to the customer's
  // total, to the cent, ends the sale and books it with the margin.
  void ConfirmPayment(NPC* customer, engine::InputField* field);
  // The store's margin on a sale at the register of total `price`.
  float CalculateProfit(float price) const;
  // Moves the camera onto the terminal (true) or back to where it was.
  engine::Sequence ResetCameraPosition(bool Moving);

  // The fill button's action: one unit of the carried box flies into the
  // first free slot of `shelf` (game/player/PlayerRestocking.cpp).
  void PutObject(Racks* shelf);

 private:
  void CarryStep(bool& stop);
  void MoveStep();
  void FreeAimStep(engine::Collider& C, int L, bool& stop);
  void DoorsAndComputer(engine::Collider& C, int L);
  void DisableShelfingTriggers();

  CashRegister* Counter() const;
  // Hides the terminal's entry panel and unbinds its confirm button.
  void CloseTerminal();

  engine::Ref<ShopBox> dropBound_;  // the box DropBtn is bound to
  engine::SequenceId cameraMove_{};
  engine::Ref<ItemInfo> scanBound_;  // the good BtnInteract scans
  // The stored look speeds, read again only when the store changed.
  ShoppingScripts::StoreWatch lookSettings_;
  float cashierLook_ = 0;
  float lookX_ = 0;
  float lookY_ = 0;
};
