#include "game/player/PlayerCharacter.h"

#include "engine/core/GameObject.h"

void PlayerCharacter::Awake() {
  // A copied player brings its flags along; never make a second set.
  BOOL = GetComponent<BooleanManager>();
  if (!BOOL) BOOL = gameObject().AddComponent<BooleanManager>();
  STINGCONTROLLER = GetComponent<StringsManager>();
  if (!STINGCONTROLLER) STINGCONTROLLER = gameObject().AddComponent<StringsManager>();
}

void PlayerCharacter::SetEraser(bool Status) {
  if (!BOOL) return;
  if (BOOL->IsHoldingBox || BOOL->IsHoldingBigBox || BOOL->IsLocked) return;
  if (STINGCONTROLLER) STINGCONTROLLER->ModeActiveErased = Status ? "true" : "false";
  BOOL->IsEraser = Status;
  if (Eraser) Eraser->gameObject().SetActive(Status);
}
