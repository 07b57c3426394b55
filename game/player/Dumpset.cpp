/*
 * Plays the lid animations at the end of the frame in which the player arrives or leaves, with
 * IsBussy marking an opening that is still pending.
 */
#include "game/player/Dumpset.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void Dumpset::Start() {
  if (!BodyCap.empty() && BodyCap[0]) ClosedRotation = BodyCap[0]->rotation();
}

void Dumpset::OpenBox(bool Status) {
  playerAtBin_ = Status;
  if (Status) {
    if (IsBussy) return;
    StartSequence(LoadingAction(true));
    IsBussy = true;
    return;
  }
  // Leaving before the pending opening has played cancels it, so only the closing animation runs.
  if (IsBussy) StopAllSequences();
  StartSequence(LoadingAction(false));
}

engine::Sequence Dumpset::LoadingAction(bool Status) {
  co_await engine::WaitEndOfFrame{};
  for (const auto& lid : BodyCap) {
    if (!lid) continue;
    if (auto* animator = lid->gameObject().GetComponent<engine::Animator>()) {
      animator->Play(Status ? "OpenLid" : "CloseLid01");
    }
  }
  IsBussy = false;
}
