#include "content/hud/ShowWhileActive.h"

#include "engine/ui/CanvasGroup.h"

namespace aisle::content {

void ShowWhileActive::Apply() {
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
  const bool shown = target && target->activeInHierarchy();
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace aisle::content
