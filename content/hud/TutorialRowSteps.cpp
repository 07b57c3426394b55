/*
 * On every late update, finds each configured row by name below this object, follows the button
 * path under it and attaches a TutorialStep with the configured ID, until the sequence is gone or
 * inactive.
 */
#include "content/hud/TutorialRowSteps.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/guidance/OrderedTutorialSequence.h"
#include "game/guidance/TutorialStep.h"

namespace aisle::content {

namespace {
engine::Transform* FindBelow(engine::Transform& parent, const std::string& name) {
  for (engine::Transform* child : parent.children()) {
    // Skips the whole subtree of an inactive child, so a row on a hidden page is not matched.
    if (!child->gameObject().activeSelf()) continue;
    if (child->gameObject().name() == name) return child;
    if (engine::Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

void TutorialRowSteps::LateUpdate() {
  OrderedTutorialSequence* running = tutorial.get();
  if (!running || !running->gameObject().activeInHierarchy()) {
    SetEnabled(false);  // done for good
    return;
  }
  for (const Step& step : steps) {
    engine::Transform* row = FindBelow(transform(), step.row);
    engine::Transform* button = row ? row->Find(step.button) : nullptr;
    // The added component doubles as the done mark; a missing button is tried again next frame.
    if (!button || button->gameObject().GetComponent<TutorialStep>()) continue;
    button->gameObject().AddComponent<TutorialStep>()->sequenceID = step.sequenceID;
  }
}

}  // namespace aisle::content
