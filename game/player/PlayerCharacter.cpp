/*
 * Awake collects the shared flags, strings and counter that the rest relies on. Update then
 * handles aiming and works out the look speeds, and LateUpdate uses those speeds to walk and turn
 * the camera, unless a flag or an unstarted game holds the player. The trigger callbacks pass
 * control to the checkout code and the trash container.
 */
#include "game/player/PlayerCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/core/SceneNames.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/customers/CashRegister.h"
#include "game/player/Dumpset.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
namespace names = ShoppingScripts::SceneNames;

void PlayerCharacter::Awake() {
  // A copied player brings its flags along; never make a second set.
  BOOL = GetComponent<BooleanManager>();
  if (!BOOL) BOOL = gameObject().AddComponent<BooleanManager>();
  STINGCONTROLLER = GetComponent<StringsManager>();
  if (!STINGCONTROLLER) STINGCONTROLLER = gameObject().AddComponent<StringsManager>();
  CashData = world().FindObjectOfType<CashRegister>(true);
  // A player hidden until the opening cutscene ends wakes after the counter
  // has started and looked for the flags in vain.
  if (CashData && !CashData->BOOL) CashData->BOOL = BOOL;
}

void PlayerCharacter::SetEraser(bool Status) {
  if (!BOOL) return;
  if (BOOL->IsHoldingBox || BOOL->IsHoldingBigBox) return;
  if (BOOL->IsLocked || (CashData && CashData->IsLocked)) return;
  // The choice is also kept as text, because taking up the counter switches the eraser off without
  // changing this string; LeaveCounter reads it to bring the eraser back.
  if (STINGCONTROLLER) STINGCONTROLLER->ModeActiveErased = Status ? "true" : "false";
  BOOL->IsEraser = Status;
  if (Eraser) Eraser->gameObject().SetActive(Status);
}

void PlayerCharacter::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().name() == names::kCashierTrigger) TakeUpCounter();
  if (other.gameObject().name() == names::kTriggerTrash) {
    if (auto* trash = world().FindObjectOfType<Dumpset>()) trash->OpenBox(true);
  }
}

void PlayerCharacter::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() == names::kTriggerTrash) {
    if (auto* trash = world().FindObjectOfType<Dumpset>()) trash->OpenBox(false);
  }
}

void PlayerCharacter::Update() {
  ManagerLogic();
  ManagerCamera();
}

void PlayerCharacter::ManagerCamera() {
  // Only the stored values are cached. The speeds are derived again each frame, so locking or
  // unlocking the player switches between them without a change in the store.
  if (lookSettings_.Changed()) {
    cashierLook_ = ShopBackend::GetValueFromFloat(ShopStrings::ValueCashier);
    lookX_ = ShopBackend::GetValueFromFloat(ShopStrings::ValueLookX);
    lookY_ = ShopBackend::GetValueFromFloat(ShopStrings::ValueLookY);
  }
  if (BOOL && BOOL->IsLocked) {
    // A stored 0.5 gives a speed of 3 at the register, against 6 while walking.
    float cashier = cashierLook_ * 6;
    SenstiveCamX = cashier;
    SenstiveCamY = cashier;
  } else {
    SenstiveCamX = lookX_ * 12;
    SenstiveCamY = lookY_ * 12;
  }
}

void PlayerCharacter::LateUpdate() {
  if (!BOOL) return;
  // During a payment the camera sequence places the camera, and looking around here would work
  // against it.
  if (BOOL->IsMoveCameraForPay || BOOL->IsCharacterBlocked) return;
  bool started = BOOL->IsStoreStart || (_ShoppingController && _ShoppingController->IsStartGame);
  if (!started) return;
  // At the counter the player can still look around but not walk.
  if (!BOOL->IsLocked) {
    ShopBackend::WalkRelativeToCamera(_Controller.get(), CameraTransform.get(), SpeedMovement);
  }
  ShopBackend::CameraLooking(CameraTransform.get(), CameraTransform.get(), 0, SenstiveCamX,
                             SenstiveCamY, glm::vec3(0), ShopBackend::CameraMods::fps);
}
