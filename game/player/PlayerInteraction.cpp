// The player's aiming: every frame the camera's ray decides which HUD
// buttons are offered and what they do. The actions themselves belong to
// the boxes, furniture, racks, doors, computer and checkout; here they are
// only bound. A button's own visibility (or BtnInteract's interactable flag)
// marks it as bound, so a shown button keeps its target until it is hidden;
// every action therefore checks that its target still exists.

#include <cctype>
#include <functional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/SceneNames.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingUI.h"
#include "game/customers/CardID.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/guidance/MeshOutlines.h"
#include "game/management/ComputerController.h"
#include "game/management/ShelfPrices.h"
#include "game/player/Door.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/Racks.h"
#include "game/player/SetPrice.h"
#include "game/player/ShopBox.h"
#include "game/player/ShoppingShelf.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::DataType;
using ShoppingScripts::Enum::MoveDirectoin;
namespace names = ShoppingScripts::SceneNames;

namespace {

// ManagerLogic passes the hit object's layer on as L, and the steps branch on these numbers, so
// they must match the layers the scene objects are given.
constexpr int kLayerSmallBox = 6;
constexpr int kLayerFurniture = 11;
constexpr int kLayerBigBox = 12;
constexpr int kLayerInteract = 15;  // doors and the computer
// Reach of the aiming ray. A step writes it to Distance after the frame's first ray has been cast,
// so a change from 6 to 8 takes effect one frame later.
constexpr float kFreeAimDistance = 6;
constexpr float kCarryDistance = 8;
constexpr float kUnpackHeight = 0.27f;
constexpr const char* kComputerOutline = "computeroutline";

using ButtonRef = engine::Ref<engine::Button>;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Only the name is lowered before comparing, so kDoorPrefix itself has to be lower case. The cast
// matters because std::tolower is undefined for negative char values.
bool StartsWithDoor(std::string_view name) {
  std::string_view door = names::kDoorPrefix;
  if (name.size() < door.size()) return false;
  for (size_t i = 0; i < door.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != door[i]) return false;
  }
  return true;
}

// Tests the button's own active flag, not its parents', so a button under a hidden panel can still
// count as shown and therefore as bound.
bool Shown(const ButtonRef& button) { return button && button->gameObject().activeSelf(); }

void Show(const ButtonRef& button, bool shown) {
  if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
}

void Hide(const ButtonRef& button) { Show(button, false); }

void SetInteractable(const ButtonRef& button, bool interactable) {
  if (button) button->interactable = interactable;
}

// Removes the run-time listeners, then adds the one action.
void Bind(const ButtonRef& button, std::function<void()> action) {
  if (!button) return;
  // Without the removal, a press would also run the action bound for an earlier target.
  button->RemoveAllListeners();
  button->AddListener(std::move(action));
}

void ClickSound(engine::World& world) {
  auto* audio = world.FindObjectOfType<ShoppingAudioManager>(true);
  if (audio) ShoppingAudioManager::Click(audio->ClickSound.get());
}

// The piece a hit part belongs to: rays skip a piece's root trigger and hit
// a row or a side, so the hit and its parents are searched.
ShelfReference* PieceOf(engine::Transform* part) {
  return part ? part->gameObject().GetComponentInParent<ShelfReference>() : nullptr;
}

// The piece in `root` or its children.
ShelfReference* PieceIn(engine::Transform* root) {
  return root ? root->gameObject().GetComponentInChildren<ShelfReference>(true) : nullptr;
}

// Wider than the rows that can be filled: tags and shelf bodies count too, so CarryStep does not
// offer to drop the box on them. Only a part with Racks gets the fill button.
bool IsRackPart(const engine::GameObject& object) {
  const std::string& name = object.name();
  return object.GetComponent<Racks>() || object.GetComponent<ShoppingShelf>() ||
         name == ShoppingScripts::SceneNames::kPriceTag ||
         name == ShoppingScripts::SceneNames::kPriceBG || object.GetComponent<SetPrice>();
}

}  // namespace

// ---- the dispatcher ----

void PlayerCharacter::ManagerLogic() {
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub ? hub->LinkerController.get() : nullptr;
  // Distance is what an earlier frame's step left: 6 after FreeAimStep, 8 after CarryStep or
  // MoveStep.
  engine::RaycastHit hit = ShopBackend::IsArrivedTarget(
      CameraTransform.get(), MoveDirectoin::Forward, Distance, glm::vec3(0), 0);
  engine::Collider* C = hit.collider.get();
  if (!C) {
    if (!hub || !ui || !ui->BtnInteract) return;
    if (BoxHolding) BoxHolding->SetOutline(false);
    Hide(ui->UnpackItem);
    Hide(ui->BtnInteract);
    // Clearing the flag matters as much as hiding: DoorsAndComputer takes an interactable
    // BtnInteract as already set up and would not show the computer's button again.
    SetInteractable(ui->BtnInteract, false);
    Hide(ui->MoveBtn);
    Hide(ui->DropBtn);
    Hide(ui->ChangePriceBtn);
    Hide(ui->PickUp);
    Hide(ui->DataPrompt);
    // Never left bound to a box that may be gone by the next press.
    Hide(ui->FillShelfBtn);
    DisableShelfingTriggers();
    return;
  }
  // The steps called below dereference the hub, its linker and BOOL without testing them, so this
  // check has to stay ahead of them.
  if (!hub || !ui || !BOOL) return;
  engine::GameObject& target = C->gameObject();
  const int L = target.layer();

  // At the checkout with a customer's goods laid out: scan them, then take
  // the payment.
  if (BOOL->IsBusyWithItems && BOOL->IsLocked) {
    // The door step must bind BtnInteract afresh after this.
    LastActiveItem = nullptr;
    // In the payment phase only an object with CardID offers the button. Once shown, it is left
    // alone, so TakePayment is bound a single time and not once per frame.
    if (BOOL->IsCheckingMethode) {
      if (!target.GetComponent<CardID>() || Shown(ui->BtnInteract)) return;
      engine::Ref<PlayerCharacter> self(this);
      Bind(ui->BtnInteract, [self] {
        if (self) self->TakePayment();
      });
      SetInteractable(ui->BtnInteract, true);
      Show(ui->BtnInteract, true);
      return;
    }
    // Only the served customer's goods waiting on the counter: not one
    // already gliding to the scanner, another customer's, nor a rack's.
    CashRegister* counter = CashData ? CashData.get() : CashRegister::instance();
    auto* item = target.GetComponent<ItemInfo>();
    if (!item || !counter || !counter->CanScan(item)) {
      Hide(ui->BtnInteract);
      return;
    }
    if (hub->ModsController) hub->ModsController->SetHigh(&target, true);
    // Straight from one good to the next, the button follows the aim.
    if (Shown(ui->BtnInteract) && scanBound_.get() == item) return;
    // Remembers which good the button acts on. Aiming at the same good returns above, while a
    // different good gets past that test and replaces the action even though the button is still
    // shown.
    scanBound_ = item;
    engine::Ref<ItemInfo> good(item);
    engine::Ref<PlayerCharacter> self(this);
    ButtonRef button = ui->BtnInteract;
    Bind(ui->BtnInteract, [self, good, button] {
      if (good && self) {
        // The register is looked up again at the press, because the one found while aiming may
        // have gone since.
        CashRegister* counter = self->CashData ? self->CashData.get() : CashRegister::instance();
        if (counter) counter->MoveItemToScan(good.get());
      }
      // Runs even if the good or the player is gone. Hiding the button also ends the binding, so
      // the next good that can be scanned is bound afresh.
      SetInteractable(button, false);
      Hide(button);
    });
    SetInteractable(ui->BtnInteract, true);
    Show(ui->BtnInteract, true);
    return;
  }

  // Searching the scene for boxes is costly, so outlines are cleared only in the frame where the
  // aim moves to another object.
  if (&target.transform() != SelectedTarget.get()) {
    for (ShopBox* box : world().FindObjectsOfType<ShopBox>()) box->SetOutline(false);
    hub->SetOutline(false);
    SelectedTarget = &target.transform();
  }

  const bool holding = BOOL->IsHoldingBox;
  const bool big = BOOL->IsHoldingBigBox;
  const bool moving = BOOL->IsMovingObject;
  // The three flags pick one step, and each of the first three branches wants exactly one flag
  // set. With holding and moving both true, for example, none of them matches and the aim falls
  // through to the price tag or FreeAimStep.
  if (holding && !moving && !big) {
    bool stop = false;
    CarryStep(stop);
    if (stop) return;
  } else if (big && !holding && !moving) {
    // Nothing raises IsHoldingBigBox: there is no big-box carrying.
  } else if (moving && !holding && !big) {
    MoveStep();
  } else if (auto* price = target.GetComponent<SetPrice>()) {
    if (price->Shelf && price->Shelf->HasItems()) {
      Hide(ui->MoveBtn);
      // Bound again when the aim moves straight on to another row's tag.
      if (ui->ChangePriceBtn && (!Shown(ui->ChangePriceBtn) || PricedRow != price->Shelf)) {
        PricedRow = price->Shelf;
        // The prices panel for this row; nothing once the row is gone.
        engine::Ref<Racks> row = price->Shelf;
        engine::Ref<ShoppingController> store(hub);
        Bind(ui->ChangePriceBtn, [row, store] {
          ShoppingUI* panels = store ? store->UIController.get() : nullptr;
          auto* prices = panels && panels->PanelPrices
                             ? panels->PanelPrices->GetComponent<ShelfPrices>()
                             : nullptr;
          if (!prices) {
            engine::LogWarning("The store has no prices panel");
            return;
          }
          if (row && row->HasItems()) prices->Open(row.get());
        });
        Show(ui->ChangePriceBtn, true);
      }
    } else {
      // Straight from a tag of a stocked row to one of an empty row.
      Hide(ui->ChangePriceBtn);
    }
  } else {
    bool stop = false;
    FreeAimStep(*C, L, stop);
    if (stop) return;
  }
  // Reached after moving, after a price tag, and after carrying or free aiming that did not set
  // stop. For a target outside the interact layer it only withdraws BtnInteract.
  DoorsAndComputer(*C, L);
}

// Chooses by layer what to offer when neither the carry nor the move step applies: furniture can
// be moved, a big box unpacked, a small box shown in the inventory. Setting stop makes
// ManagerLogic return before DoorsAndComputer.
void PlayerCharacter::FreeAimStep(engine::Collider& C, int L, bool& stop) {
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub->LinkerController.get();
  engine::GameObject& target = C.gameObject();
  const bool eraserShown = Eraser && Eraser->gameObject().activeSelf();
  const bool holding = BOOL->IsHoldingBox;
  const bool moving = BOOL->IsMovingObject;

  Hide(ui->ChangePriceBtn);
  Hide(ui->DropBtn);
  // A put-down may have ended in front of a rack: the fill button and the
  // rows' highlight go with the box.
  Hide(ui->FillShelfBtn);
  DisableShelfingTriggers();
  // Brings the reach back from the 8 that carrying and moving set.
  Distance = kFreeAimDistance;

  if (L == kLayerFurniture) {
    if (!Shown(ui->MoveBtn) && !holding && !moving) {
      if (ShelfReference* piece = PieceOf(&target.transform())) {
        engine::Ref<PlayerCharacter> self(this);
        engine::Ref<ShelfReference> aimed(piece);
        ButtonRef button = ui->MoveBtn;
        Bind(ui->MoveBtn, [self, aimed, button] {
          if (!self || !aimed) {
            Hide(button);
            return;
          }
          self->MoveObject(aimed.get());
        });
        OBJMoving = &piece->transform();
        // While the eraser shows, the action is bound but the button stays hidden. Being hidden,
        // it counts as unbound, so it is bound again on later frames until the eraser is gone.
        Show(ui->MoveBtn, !eraserShown);
      } else {
        // A part of no piece: nothing to move.
        Hide(ui->MoveBtn);
      }
    }
  } else {
    Hide(ui->MoveBtn);
    if (L == kLayerBigBox) {
      auto* box = target.GetComponentInParent<ShopBox>();
      // The name alone is not enough: the ShopBox is looked for on the hit object and its parents,
      // and a player already carrying or moving something cannot unpack.
      if (!StartsWith(target.name(), names::kBigBoxTemplate) || !box || holding || moving) {
        CloseOutline();
        if (BoxHolding) BoxHolding->SetOutline(false);
        Hide(ui->UnpackItem);
        CloseOutline();
        hub->ActivateInventory(nullptr, false);
        hub->SetOutline(false);
        return;  // on to the doors and the computer
      }
      // BoxHolding here means the big box being aimed at, not one in the hands. Code that needs a
      // carried box must also check IsHoldingBox or BoxInUse, as the fill button's action does.
      BoxHolding = box;
      stop = true;
      if (eraserShown) {
        Hide(ui->UnpackItem);
        return;
      }
      if (Shown(ui->UnpackItem) || box->BoxInUse) return;
      engine::Ref<ShopBox> aimed(box);
      ButtonRef button = ui->UnpackItem;
      Bind(ui->UnpackItem, [aimed, button] {
        if (!aimed) {
          Hide(button);
          return;
        }
        // The position is read at the press, so a box that has moved unpacks where it now stands.
        // Only its height is replaced: a box at (2, 1.1, -3) unpacks at (2, 0.27, -3).
        glm::vec3 at = aimed->transform().position();
        aimed->SpawnBigObject(glm::vec3(at.x, kUnpackHeight, at.z));
      });
      Show(ui->UnpackItem, true);
      return;
    }
  }

  CloseOutline();
  // Must follow CloseOutline, which walks this list to switch the outlines off. Emptied first, the
  // boxes in it would keep theirs.
  InteractHistroy.clear();
  if (BoxHolding) BoxHolding->SetOutline(false);
  Hide(ui->UnpackItem);

  if (L == kLayerSmallBox) {
    if (!moving && !BOOL->IsHoldingBigBox) {
      auto* box = target.GetComponent<ShopBox>();
      if (box && StartsWith(target.name(), names::kSmallBoxTemplate)) {
        if (std::find(InteractHistroy.begin(), InteractHistroy.end(), box) ==
            InteractHistroy.end()) {
          // Recorded so that the next CloseOutline can find this box and switch its outline off.
          InteractHistroy.emplace_back(box);
        }
        hub->ActivateInventory(box, true);
        hub->SetOutline(true);
        stop = true;
        return;
      }
      CloseOutline();
      hub->ActivateInventory(nullptr, false);
      hub->SetOutline(false);
    }
    // Setting stop skips DoorsAndComputer, which would otherwise withdraw the button for this
    // layer, so it is done here.
    Hide(ui->BtnInteract);
    SetInteractable(ui->BtnInteract, false);
    stop = true;
    return;
  }
  CloseOutline();
  hub->ActivateInventory(nullptr, false);
  hub->SetOutline(false);
}

// Runs each frame a small box is carried. A second ray, cast with SkipMask, decides between
// filling a row and dropping the box. stop is set over a rack part; elsewhere the doors and the
// computer stay usable with the box in hand.
void PlayerCharacter::CarryStep(bool& stop) {
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub->LinkerController.get();
  ShopBox* box = BoxHolding.get();

  CloseOutline();
  Distance = kCarryDistance;
  engine::RaycastHit second = ShopBackend::IsArrivedTarget(
      CameraTransform.get(), MoveDirectoin::Forward, kCarryDistance, glm::vec3(0), SkipMask);
  engine::Collider* C2 = second.collider.get();
  const glm::vec3 P = second.point;
  // Stacked on another box, or on the floor.
  const float dropHeight = C2 && StartsWith(C2->gameObject().name(), names::kSmallBoxTemplate)
                               ? P.y
                               : ShopBox::kDropHeight;

  if (C2 && IsRackPart(C2->gameObject())) {
    engine::GameObject& part = C2->gameObject();
    // Hiding the button when the aim reaches another part makes the Shown test below fail, and
    // that is what binds the fill action to the new row.
    if (&part.transform() != LastShelf.get()) {
      Hide(ui->FillShelfBtn);
      LastShelf = &part.transform();
    }
    if (auto* rack = part.GetComponent<Racks>()) {
      rack->SetActionToggle();
      if (!Shown(ui->FillShelfBtn)) {
        engine::Ref<PlayerCharacter> self(this);
        engine::Ref<Racks> row(rack);
        ButtonRef button = ui->FillShelfBtn;
        Bind(ui->FillShelfBtn, [self, row, button] {
          // Only a box still in the hands: not one gone, nor one being put
          // down.
          ShopBox* carried = self ? self->BoxHolding.get() : nullptr;
          if (!row || !carried || !carried->BoxInUse || !self->BOOL || !self->BOOL->IsHoldingBox) {
            Hide(button);
            return;
          }
          // PutObject ignores a press while the previous unit is still in flight, so quick presses
          // need no guard here.
          self->PutObject(row.get());
        });
        Show(ui->FillShelfBtn, true);
      }
      // Rows gather here while the aim stays on rack parts. DisableShelfingTriggers switches them
      // off together once it leaves, and the search keeps a row from being listed twice.
      if (std::find(ShelfingTriggers.begin(), ShelfingTriggers.end(), rack) ==
          ShelfingTriggers.end()) {
        ShelfingTriggers.emplace_back(rack);
      }
    }
    Hide(ui->DropBtn);
    if (box) box->SetHide();
    stop = true;
    return;
  }

  Hide(ui->FillShelfBtn);
  DisableShelfingTriggers();
  // A unit sent by PutObject takes 0.25 s to land, and the box's record is updated only then, so
  // no drop is offered in the meantime.
  if (isPlacingItem) {
    Hide(ui->DropBtn);
  } else if (P.x != 0 && P.z != 0 && C2) {
    if (box) box->SetPosLocated(P, dropHeight);
    Show(ui->DropBtn, true);
    // Bound per box instead of per showing: the button can be hidden over a rack and come back
    // with its action intact, and it is bound again only when a different box is held.
    if (ui->DropBtn && dropBound_.get() != box) {
      engine::Ref<PlayerCharacter> self(this);
      engine::Ref<ShopBox> held(box);
      ButtonRef button = ui->DropBtn;
      Bind(ui->DropBtn, [self, held, button] {
        engine::Log("Drop");
        if (!self || !held || self->BoxHolding.get() != held.get()) {
          Hide(button);
          return;
        }
        held->IsOnUses(false);
      });
      dropBound_ = box;
    }
    SetInteractable(ui->DropBtn, true);
  } else {
    // With nowhere to put the box the button stays visible but cannot be pressed, and the box's
    // placement preview is hidden.
    Show(ui->DropBtn, true);
    SetInteractable(ui->DropBtn, false);
    if (box) box->SetHide();
  }
}

// Runs each frame between MoveObject and PlaceIN and passes the aimed point to the piece as its
// ghost's position. The second ray uses SkipMask, unlike the one in ManagerLogic.
void PlayerCharacter::MoveStep() {
  CloseOutline();
  Distance = kCarryDistance;
  engine::RaycastHit second = ShopBackend::IsArrivedTarget(
      CameraTransform.get(), MoveDirectoin::Forward, kCarryDistance, glm::vec3(0), SkipMask);
  // Nothing hit means no point: the ghost stays where it last stood rather
  // than jump to the world origin.
  if (!second.collider) return;
  if (ShelfReference* piece = PieceIn(OBJMoving.get())) piece->SetPositionGhost(second.point, true);
}

// Offers BtnInteract for doors and the computer. LastActiveItem tells whether the target changed,
// and the button's interactable flag tells whether it has been set up for that target. Both must
// be kept in step with the listeners.
void PlayerCharacter::DoorsAndComputer(engine::Collider& C, int L) {
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub->LinkerController.get();
  const ButtonRef& interact = ui->BtnInteract;
  if (!interact) return;
  if (L != kLayerInteract) {
    Hide(interact);
    SetInteractable(interact, false);
    return;
  }
  engine::GameObject& target = C.gameObject();
  // A new target starts with no listeners and a hidden, non-interactable button, so the previous
  // door's or computer's action cannot run on it.
  if (&target.transform() != LastActiveItem.get()) {
    interact->RemoveAllListeners();
    Hide(interact);
    SetInteractable(interact, false);
    LastActiveItem = &target.transform();
  }
  DeliveryBoxMods* mods = hub->ModsController.get();

  if (StartsWithDoor(target.name())) {
    if (mods) mods->SetHigh(&target, true);
    Show(interact, true);
    if (!interact->interactable) {
      Door* door = target.GetComponent<Door>();
      // A door is recognised by its name, so one without the component gets it on first aim.
      if (!door) door = target.AddComponent<Door>();
      if (!DoorActive || DoorActive.get() != &target.transform()) {
        // The listeners were removed when the target changed, so another door's flag is reset to
        // make it add its own.
        door->IsInisilized = false;
        DoorActive = &target.transform();
      }
      // When the ray hits nothing, the button is disabled but keeps its listener. Aiming at the
      // same door again then only enables it; a second listener would use the door twice in one
      // press.
      if (!door->IsInisilized) {
        engine::Ref<Door> used(door);
        ButtonRef button = interact;
        interact->AddListener([used, button] {
          if (!used) {
            Hide(button);
            return;
          }
          // Use receives the state before the press. With opened false it gets false and the flag
          // turns true, so the next press passes true.
          used->Use(used->opened);
          used->opened = !used->opened;
          if (auto* outlines = MeshOutlines::_instance()) outlines->turnoffdooroutline();
        });
        door->IsInisilized = true;
      }
      SetInteractable(interact, true);
    }
  }

  // An object on this layer that is neither door nor computer stops here, with the button still
  // hidden by the target change above.
  if (!StartsWith(target.name(), names::kInteractComputer)) return;
  if (mods) mods->SetHigh(&target, true);
  if (interact->interactable) return;
  // Moving the aim from a door to the computer removed that door's listener, so the flags are
  // reset to let doors bind again. The return above keeps this scene search out of frames where
  // the button is already set up.
  for (Door* door : world().FindObjectsOfType<Door>()) door->IsInisilized = false;
  Show(interact, true);
  engine::Ref<PlayerCharacter> self(this);
  interact->AddListener([self] {
    if (self) self->SetComputer();
  });
  SetInteractable(interact, true);
}

void PlayerCharacter::DisableShelfingTriggers() {
  if (ShelfingTriggers.empty()) return;
  for (const auto& rack : ShelfingTriggers) {
    // Undoes the SetActionToggle that CarryStep applied. The handle is tested because a rack may
    // have been destroyed since it was listed.
    if (rack) rack->DisableToggle();
  }
  ShelfingTriggers.clear();
}

// ---- helpers of the dispatcher ----

void PlayerCharacter::CloseOutline() {
  // Leaves the list as it is, so calling this repeatedly is harmless; FreeAimStep does the
  // emptying.
  for (const auto& box : InteractHistroy) {
    if (box) box->SetOutline(false);
  }
  if (_ShoppingController) _ShoppingController->SetOutline(false);
}

// Searches the computer's categories in order and returns the icon of the first item with exactly
// this name, or an empty sprite if there is no computer or no match.
engine::Sprite PlayerCharacter::IconItem(const std::string& IcnName) const {
  ShoppingController* hub = _ShoppingController.get();
  ComputerController* computer = hub ? hub->ComputerController.get() : nullptr;
  if (!computer) return {};
  for (const auto& category : computer->COMP) {
    if (!category) continue;
    for (const ShopItem& entry : category->Items) {
      if (entry.NameItem == IcnName) return entry.ImageIcon;
    }
  }
  return {};
}

// ---- the actions ----

void PlayerCharacter::MoveObject(ShelfReference* piece) {
  ClickSound(world());
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub ? hub->LinkerController.get() : nullptr;
  if (!ui || !BOOL) return;
  // Checked again at the press, since the player may have picked up a box or begun a move after
  // the button was bound.
  if (!piece || BOOL->IsHoldingBox || BOOL->IsMovingObject) {
    Hide(ui->MoveBtn);
    return;
  }
  OBJMoving = &piece->transform();
  // From here ManagerLogic goes to MoveStep, which moves the ghost until PlaceIN clears the flag.
  BOOL->IsMovingObject = true;
  if (hub->UIController && hub->UIController->PanelGhost) {
    hub->UIController->PanelGhost->SetActive(true);
  }
  engine::Ref<PlayerCharacter> self(this);
  // These actions work on OBJMoving and not on a captured piece, so a button that is still shown
  // remains correct for a new piece and needs no new binding.
  if (!Shown(ui->PlaceBtn)) {
    Bind(ui->PlaceBtn, [self] {
      if (self) self->PlaceIN();
    });
    Show(ui->PlaceBtn, true);
  }
  if (!Shown(ui->RotateLeft)) {
    Bind(ui->RotateLeft, [self] {
      if (self) self->RotateObject(90);
    });
    Show(ui->RotateLeft, true);
  }
  if (!Shown(ui->RotateRight)) {
    Bind(ui->RotateRight, [self] {
      if (self) self->RotateObject(-90);
    });
    Show(ui->RotateRight, true);
  }
  Hide(ui->MoveBtn);
}

void PlayerCharacter::PlaceIN() {
  ClickSound(world());
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub ? hub->LinkerController.get() : nullptr;
  if (ui) {
    Hide(ui->PlaceBtn);
    Hide(ui->RotateLeft);
    Hide(ui->RotateRight);
  }
  if (hub && hub->UIController && hub->UIController->PanelGhost) {
    hub->UIController->PanelGhost->SetActive(false);
  }
  if (ShelfReference* piece = PieceIn(OBJMoving.get())) piece->DropIt();
  // Cleared even when the piece no longer exists; otherwise the player would stay in MoveStep with
  // the place button already hidden.
  if (BOOL) BOOL->IsMovingObject = false;
}

void PlayerCharacter::RotateObject(float degrees) {
  ClickSound(world());
  // The angle is added up without wrapping: five left turns from 0 give 450, not 90.
  if (ShelfReference* piece = PieceIn(OBJMoving.get())) piece->RotationTo.y += degrees;
}

void PlayerCharacter::SetComputer() {
  ClickSound(world());
  ShoppingController* hub = _ShoppingController.get();
  if (hub && hub->UIController && hub->UIController->PanelComputer) {
    hub->UIController->PanelComputer->SetActive(true);
  }
  int opened = ShopBackend::GetValueFromInt(kComputerOutline);
  // The saved number counts openings up to two: 0 is saved as 1 and 1 as 2, with the outline
  // switched off both times. From 2 on, the panel still opens but nothing more is written.
  if (opened != 0 && opened != 1) return;
  if (auto* outlines = MeshOutlines::_instance()) outlines->TurnOffOutline();
  ShopBackend::SaveData(kComputerOutline, opened == 0 ? "1" : "2", DataType::IntV);
}
