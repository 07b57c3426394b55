// The hub's pick-up prompt: what the player is offered while aiming at a
// small box with empty hands.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/ShopBox.h"

namespace {

// A null button counts as not shown, so callers test the reference itself before they bind it.
bool Shown(const engine::Ref<engine::Button>& button) {
  return button && button->gameObject().activeSelf();
}

void Show(const engine::Ref<engine::Button>& button, bool shown) {
  if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}

// A null parent or a missing index gives null, so lookups can be nested and tested once at the
// end.
engine::Transform* ChildOf(engine::Transform* parent, int index) {
  return parent && parent->childCount() > index ? parent->GetChild(index) : nullptr;
}

}  // namespace

// Both buttons are bound while hidden, so repeated calls for the same box do not rebind them; a
// button already showing keeps its box until it is hidden. Status true with a null BOX falls
// through to the hiding at the end.
void ShoppingController::ActivateInventory(ShopBox* BOX, bool Status) {
  ShoppingButtonsLinker* ui = LinkerController.get();
  if (!ui) return;
  PlayerCharacter* player = PlayerController.get();
  if (Status && BOX) {
    if (!Shown(ui->PickUp) && ui->PickUp) {
      engine::Ref<ShopBox> box(BOX);
      engine::Ref<PlayerCharacter> holder(player);
      engine::Ref<engine::Button> button = ui->PickUp;
      // Without this, a press would also run the listener bound for an earlier box.
      ui->PickUp->RemoveAllListeners();
      ui->PickUp->AddListener([box, holder, button] {
        // The box may have been trashed, or another one picked up, since
        // the button was bound.
        bool handsFree = holder && holder->BOOL && !holder->BOOL->IsHoldingBox;
        if (box && handsFree && !box->BoxInUse) box->IsOnUses(true, holder->HolderBox.get());
        Show(button, false);
      });
      Show(ui->PickUp, true);
    }
    if (!Shown(ui->DataPrompt) && ui->DataPrompt) {
      engine::Transform* prompt = &ui->DataPrompt->transform();
      if (engine::Transform* label = ChildOf(prompt, 0)) {
        if (auto* text = label->gameObject().GetComponent<engine::Text>())
          text->text = BOX->ItemName;
      }
      if (engine::Transform* icon = ChildOf(ChildOf(prompt, 1), 0)) {
        if (auto* image = icon->gameObject().GetComponent<engine::Image>()) {
          image->sprite = BOX->IconItem;
        }
      }
      ui->DataPrompt->RemoveAllListeners();
      ui->DataPrompt->AddListener([] {});
      Show(ui->DataPrompt, true);
    }
    bool eraserShown = player && player->Eraser && player->Eraser->gameObject().activeSelf();
    // With the eraser on, control runs on to the hiding below, which takes back the prompt set up
    // just above.
    if (!eraserShown) return;
  }
  Show(ui->PickUp, false);
  Show(ui->DataPrompt, false);
}
