/*
 * Copies whether the target is active into a canvas group, which is added when the object has
 * none.
 */
#include "content/hud/ShowWhileActive.h"


namespace aisle::content {

void ShowWhileActive::Apply() {
  if (!group_) group_ = GetComponent<engine::CanvasGroup>();
  if (!group_) group_ = gameObject().AddComponent<engine::CanvasGroup>();
  engine::CanvasGroup* group = group_.get();
  // An unset target counts as hidden.
  const bool shown = target && target->activeInHierarchy();
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace aisle::content
