#pragma once
// The store's shared flags: the player, checkout, customers, doors and the
// store-name panel read and write them directly. Added to the player when it
// is created; every start of the store scene begins with these defaults.

#include "engine/core/Component.h"

class BooleanManager : public engine::Behaviour<BooleanManager> {
 public:
  bool IsLocked = false;
  bool IsEraser = false;
  bool IsHoldingBox = false;
  bool IsClosed = true;
  bool IsHoldingBigBox = false;
  bool IsMovingObject = false;
  bool IsStoreStart = false;
  bool IsCharacterBlocked = false;
  bool IsBusyWithItems = false;
  bool IsCheckingMethode = false;
  bool IsMoveCameraForPay = false;
};
