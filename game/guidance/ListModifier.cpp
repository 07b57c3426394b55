/*
 * Edits the category list COMP of the ordering computer: one call removes an entry, the other puts
 * newComputerButton at index 7. Both work on a copy of the list and write it back only after their
 * checks pass, so a refused call leaves the computer unchanged. Methods exposes both by name.
 */
#include "game/guidance/ListModifier.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"

namespace {
constexpr int kNewIndex = 7;

// A category's page stays on screen otherwise: nothing else hides it once
// its button is gone.
void HidePage(ComputerButtons* category) {
  if (category && category->ScroolView) category->ScroolView->gameObject().SetActive(false);
}
}  // namespace

void ListModifier::RemoveAndDestroyElement(int index) {
  if (flag) return;
  // Set ahead of the checks, so a call refused for a missing computer or a bad index uses up the
  // one removal too.
  flag = true;
  ComputerController* computer = computerController.get();
  if (!computer) {
    engine::LogWarning("ListModifier has no computer.");
    return;
  }
  std::vector<engine::Ref<ComputerButtons>> list = computer->COMP;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    engine::LogWarning("Index out of range");
    return;
  }
  // Fetched before the erase; the object is destroyed only after COMP has stopped listing it.
  ComputerButtons* removed = list[index].get();
  list.erase(list.begin() + index);
  computer->COMP = list;
  HidePage(removed);
  if (removed) world().Destroy(&removed->gameObject());
  engine::Log("Removed the category at index " + std::to_string(index));
}

void ListModifier::AddElementAtIndex7() {
  ComputerController* computer = computerController.get();
  ComputerButtons* added = newComputerButton.get();
  if (!computer || !added) {
    engine::LogWarning("ListModifier has no computer or no category to add.");
    return;
  }
  std::vector<engine::Ref<ComputerButtons>> list = computer->COMP;
  // Padding a shorter list would leave empty categories the computer's
  // loops walk into.
  if (static_cast<int>(list.size()) < kNewIndex) {
    engine::LogWarning("Not adding a category at index 7: the computer has only " +
                       std::to_string(list.size()) + ".");
    return;
  }
  // With exactly 7 entries the new one is appended and lands at index 7; with 8 or more it
  // replaces the entry there. The replaced category is not destroyed, only its page is hidden.
  if (static_cast<int>(list.size()) == kNewIndex) {
    list.emplace_back(added);
  } else {
    // Adding the same category again must not hide its own page.
    if (list[kNewIndex].get() != added) HidePage(list[kNewIndex].get());
    list[kNewIndex] = added;
  }
  computer->COMP = list;
  added->ControllerCOMP = computer;
  added->TakeController();
  engine::Log("Element added at index 7");
}

std::span<const engine::NamedMethod> ListModifier::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"RemoveAndDestroyElement",
       [](engine::Component& c, const engine::Arg& arg) {
         const int* index = std::get_if<int>(&arg);
         // A missing or non-integer argument becomes -1, which the range check refuses.
         static_cast<ListModifier&>(c).RemoveAndDestroyElement(index ? *index : -1);
       }},
      {"AddElementAtIndex7",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<ListModifier&>(c).AddElementAtIndex7();
       }},
  };
  return methods;
}
