// The player's side of the checkout: taking up the counter and leaving it,
// and taking a customer's payment by typing its total into the card
// terminal. Card and cash are paid alike; no change is given.
//
// The terminal is bound to one customer at a time: a correct amount closes
// it and unbinds its confirm button, so pressing it again books nothing and
// reaches nobody; the sale is booked only when the counter really ended that
// customer's service.

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingTransforms.h"
#include "game/core/ShoppingUI.h"
#include "game/customers/CashRegister.h"
#include "game/customers/CheckoutMoney.h"
#include "game/customers/NPC.h"
#include "game/customers/RandomAudioPlayer.h"
#include "game/player/PlayerCharacter.h"

namespace money = ShoppingScripts::Helper;

namespace {

// Back within this of its saved place, the camera's return ends.
constexpr float kCameraHome = 0.003497599f;

// The card terminal's parts, by their place under BankInput.
struct Terminal {
  // A member stays null when its place in the hierarchy is empty or lacks the wanted component, so
  // users test each part they need.
  engine::GameObject* changeMark = nullptr;
  engine::Button* confirm = nullptr;
  engine::GameObject* entryPanel = nullptr;
  engine::GameObject* entryFirst = nullptr;
  engine::InputField* field = nullptr;
};

// A null parent gives null, which lets lookups be nested without a test at each level.
engine::Transform* ChildAt(engine::Transform* parent, int index) {
  return parent && index < parent->childCount() ? parent->GetChild(index) : nullptr;
}

// The parts are found by child index alone: under bankInput, 0 is the mark and 1 the screen; under
// the screen, 0 is the confirm button and the first child of 1 is the entry panel. Reordering
// those children in the scene changes what is found here.
Terminal TerminalOf(engine::Transform* bankInput) {
  Terminal t;
  if (engine::Transform* mark = ChildAt(bankInput, 0)) t.changeMark = &mark->gameObject();
  engine::Transform* screen = ChildAt(bankInput, 1);
  if (engine::Transform* confirm = ChildAt(screen, 0)) {
    t.confirm = confirm->gameObject().GetComponent<engine::Button>();
  }
  engine::Transform* entry = ChildAt(ChildAt(screen, 1), 0);
  if (!entry) return t;
  t.entryPanel = &entry->gameObject();
  if (engine::Transform* first = ChildAt(entry, 0)) t.entryFirst = &first->gameObject();
  if (engine::Transform* field = ChildAt(entry, 2)) {
    t.field = field->gameObject().GetComponent<engine::InputField>();
  }
  return t;
}

// Accepts null and skips objects already in the wanted state, so callers can pass optional parts
// directly.
void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) SetShown(&button->gameObject(), shown);
}

void ClickSound(engine::World& world) {
  auto* audio = world.FindObjectOfType<ShoppingAudioManager>(true);
  if (audio) ShoppingAudioManager::Click(audio->ClickSound.get());
}

// The normalised linear blend of two rotations.
glm::quat Blend(const glm::quat& from, glm::quat to, float t) {
  // A quaternion and its negative describe the same rotation. With a negative dot product the
  // blend would take the long way round, so one end is flipped.
  if (glm::dot(from, to) < 0) to = -to;
  // A weighted sum of two unit quaternions is generally shorter than one and has to be brought
  // back to unit length.
  return glm::normalize(from * (1 - t) + to * t);
}

}  // namespace

CashRegister* PlayerCharacter::Counter() const {
  // Can still be null when neither source has a counter, so callers check the result.
  return CashData ? CashData.get() : CashRegister::instance();
}

// ---- at the counter ----

void PlayerCharacter::TakeUpCounter() {
  if (!BOOL || BOOL->IsHoldingBox || BOOL->IsHoldingBigBox) return;
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub ? hub->LinkerController.get() : nullptr;
  // The hidden Leave button serves as the sign that the player is not at the counter yet. Entering
  // the trigger again while it shows neither turns the view nor binds the button anew.
  if (ui && ui->LeaveCash && !ui->LeaveCash->gameObject().activeSelf()) {
    // Two locks are set, the counter's and the player's; SetEraser refuses while either is up, and
    // LeaveCounter has to release both.
    if (CashRegister* counter = Counter()) counter->IsLocked = true;
    BOOL->IsLocked = true;
    engine::Ref<PlayerCharacter> self(this);
    // Without this, each visit would add another listener and one press would leave several times.
    ui->LeaveCash->RemoveAllListeners();
    ui->LeaveCash->AddListener([self] {
      if (self) self->LeaveCounter();
    });
    if (CameraTransform) CameraTransform->SetEulerAngles(kCounterView);
    if (hub->UIController) SetShown(hub->UIController->PanelJoystick.get(), false);
    SetShown(ui->LeaveCash, true);
  }
  // Done directly rather than through SetEraser, which would return early on the locks just set.
  // It also leaves ModeActiveErased untouched, so the earlier choice can be restored on leaving.
  BOOL->IsEraser = false;
  if (Eraser) Eraser->gameObject().SetActive(false);
}

void PlayerCharacter::LeaveCounter() {
  engine::Log("Leave");
  ClickSound(world());
  if (CameraTransform) CameraTransform->SetEulerAngles(kLeaveCounterView);
  if (BOOL) BOOL->IsLocked = false;
  if (CashRegister* counter = Counter()) counter->IsLocked = false;
  ShoppingController* hub = _ShoppingController.get();
  if (hub && hub->TransformController && hub->TransformController->TargetOutCash) {
    const glm::vec3 out = hub->TransformController->TargetOutCash->position();
    // Only x and z come from the exit point; the player keeps its own height.
    transform().SetPosition({out.x, transform().position().y, out.z});
  }
  // Must follow the release of both locks above, or SetEraser would ignore the call.
  if (STINGCONTROLLER && STINGCONTROLLER->ModeActiveErased == "true") SetEraser(true);
  if (hub && hub->UIController) {
    SetShown(hub->UIController->PanelJoystick.get(), true);
    SetShown(hub->UIController->PanelController.get(), true);
  }
  if (_Controller) _Controller->SetEnabled(true);
  if (hub && hub->LinkerController) SetShown(hub->LinkerController->LeaveCash, false);
}

// ---- the payment ----

void PlayerCharacter::TakePayment() {
  ClickSound(world());
  CashRegister* counter = Counter();
  ShoppingController* hub = _ShoppingController.get();
  ShoppingButtonsLinker* ui = hub ? hub->LinkerController.get() : nullptr;
  NPC* customer = counter ? counter->Served() : nullptr;
  // Only the customer being served, once it holds out card or cash.
  if (!customer || !counter->AwaitsPayment() || !BOOL) {
    // The button belongs to a payment that is no longer due, so it is hidden and nothing else
    // changes.
    if (ui) SetShown(ui->BtnInteract, false);
    return;
  }
  const Terminal terminal = TerminalOf(counter->BankInput.get());
  // Tested before anything is hidden or moved, so an incomplete terminal leaves the customer's
  // card or cash, the camera and the flags as they were. The change mark and the panel's first
  // child are optional and are not tested.
  if (!terminal.confirm || !terminal.field || !terminal.entryPanel) {
    engine::LogError("The card terminal lacks its confirm button, entry panel or field.");
    return;
  }
  SetShown(customer->Bankcard ? &customer->Bankcard->gameObject() : nullptr, false);
  SetShown(customer->CashHandy ? &customer->CashHandy->gameObject() : nullptr, false);
  SetShown(terminal.entryPanel, true);
  SetShown(terminal.entryFirst, true);

  // The listeners outlive this call, so they hold Refs instead of raw pointers; ConfirmPayment
  // copes with a null customer or field.
  engine::Ref<PlayerCharacter> self(this);
  engine::Ref<NPC> payer(customer);
  engine::Ref<engine::InputField> field(terminal.field);
  // Drops any binding to an earlier customer, so that one press confirms one payment.
  terminal.confirm->RemoveAllListeners();
  terminal.confirm->AddListener([self, payer, field] {
    if (self) self->ConfirmPayment(payer.get(), field.get());
  });
  engine::Ref<engine::GameObject> mark(terminal.changeMark);
  terminal.field->onValueChanged.RemoveAllListeners();
  terminal.field->onValueChanged.AddListener([mark](const std::string&) {
    if (mark) mark->SetActive(true);
  });

  // Saved before the camera starts to move, and in local space, because the return in
  // ResetCameraPosition works in local space too.
  if (CameraTransform) {
    PositionCamera = CameraTransform->localPosition();
    RotationCamera = CameraTransform->localEulerAngles();
  }
  // Stops LateUpdate from walking and looking while the sequence moves the camera.
  BOOL->IsMoveCameraForPay = true;
  // Only one sequence may drive the camera; a return still under way would pull against this move.
  StopSequence(cameraMove_);
  cameraMove_ = StartSequence(ResetCameraPosition(true));
  if (hub->UIController) SetShown(hub->UIController->PanelController.get(), false);
  SetShown(ui->LeaveCash, false);
  SetShown(ui->BtnInteract, false);
}

void PlayerCharacter::ConfirmPayment(NPC* customer, engine::InputField* field) {
  CashRegister* counter = Counter();
  // The button may be pressed after the situation has changed, so the customer is checked against
  // the counter's present one before the amount is looked at.
  if (!counter || !customer || customer != counter->Served() || !counter->AwaitsPayment()) {
    engine::LogWarning("No payment is due from that customer; the terminal closes.");
    CloseTerminal();
    return;
  }
  // The customer's own total, not the text on the display.
  const money::Cents total = money::ToCents(customer->PriceTotal);
  std::string error;
  const std::optional<money::Cents> entered =
      money::ParseAmount(field ? field->text() : std::string(), &error);
  // An unreadable amount leaves the terminal open and bound, so the player can correct the text
  // and press again.
  if (!entered) {
    engine::LogError("Invalid input: " + error);
    return;
  }
  // Both sides are whole cents, so the comparison is exact and needs no tolerance: a total of
  // 12.50 is 1250, and an entry worth 1249 is refused. The terminal stays bound for another try.
  if (*entered != total) {
    engine::Log("Wrong value!");
    if (WrongValueObject) WrongValueObject->SetActive(true);
    return;
  }

  // Read while the customer is still being served, since removeClient below ends that service.
  const int goods = counter->SoldGoods();
  // Unbinding comes before the service is ended, so the button is dead even if removeClient then
  // reports failure.
  CloseTerminal();
  if (RandomAudioPlayer* voices = RandomAudioPlayer::Instance()) {
    voices->PlayRandomByeClip(customer->gameObject());
  }
  // On false the method stops here, before the money and the level progress are touched.
  if (!counter->removeClient(customer)) return;
  StopSequence(cameraMove_);
  cameraMove_ = StartSequence(ResetCameraPosition(false));
  ShoppingController* hub = _ShoppingController.get();
  if (hub && hub->UIController) SetShown(hub->UIController->PanelController.get(), true);
  if (hub && hub->LinkerController) {
    SetShown(hub->LinkerController->LeaveCash, true);
    // Still bound to this payment: the aiming binds it afresh.
    if (const auto& interact = hub->LinkerController->BtnInteract) {
      interact->RemoveAllListeners();
      SetShown(interact, false);
    }
  }
  if (BOOL) BOOL->IsMoveCameraForPay = false;
  // The change listener was removed by CloseTerminal, so emptying the field cannot bring the
  // change mark back.
  if (field) field->SetText("");

  // The margin is added on top of the total: with a total of 1000 cents and a margin of, say, 150,
  // the amount booked is 1150.
  money::BookCash(total + money::RegisterMargin(total));
  // The test keeps the division from having a zero divisor. The cast makes it a fraction: 3 goods
  // with UpdatedItems at 12 add 0.25, where integer division would add 0.
  if (hub && hub->UpdatedItems > 0) {
    hub->AddLevelProgress(static_cast<float>(goods) / hub->UpdatedItems);
  }
}

void PlayerCharacter::CloseTerminal() {
  CashRegister* counter = Counter();
  // Without a counter this yields an empty Terminal and the steps below do nothing. The panel's
  // first child needs no step of its own, as it disappears with its parent.
  const Terminal terminal = TerminalOf(counter ? counter->BankInput.get() : nullptr);
  SetShown(terminal.changeMark, false);
  SetShown(terminal.entryPanel, false);
  if (terminal.confirm) terminal.confirm->RemoveAllListeners();
  if (terminal.field) terminal.field->onValueChanged.RemoveAllListeners();
}

// Goes through whole cents and the same margin function as ConfirmPayment, so the figure agrees
// with what is booked for that total.
float PlayerCharacter::CalculateProfit(float price) const {
  return money::FromCents(money::RegisterMargin(money::ToCents(price)));
}

engine::Sequence PlayerCharacter::ResetCameraPosition(bool Moving) {
  const CashRegister* counter = Counter();
  engine::Ref<engine::Transform> reference = counter ? counter->CameraReference.get() : nullptr;
  const glm::quat home = engine::EulerToQuat(RotationCamera);
  for (float elapsed = 0; elapsed < kCameraMoveSeconds;) {
    engine::Transform* camera = CameraTransform.get();
    // Fetched again each frame, because the camera may have gone while the sequence was waiting.
    if (!camera) co_return;
    // The share grows with time but is applied to the distance still left, not to the whole path.
    // After one of the two seconds t is 0.5, and that single frame covers half the remaining way,
    // so the camera normally arrives well before the end.
    const float t = std::clamp(elapsed / kCameraMoveSeconds, 0.0f, 1.0f);
    if (Moving) {
      if (reference) {
        // World space here, because the reference is a separate transform; the way back uses the
        // local values saved in TakePayment.
        camera->SetPosition(glm::mix(camera->position(), reference->position(), t));
        camera->SetRotation(Blend(camera->rotation(), reference->rotation(), t));
      }
    } else {
      // Close enough to home, the time is set to its end, so this is the last pass and the exact
      // placement below follows.
      if (glm::distance(camera->localPosition(), PositionCamera) < kCameraHome) {
        elapsed = kCameraMoveSeconds;
      }
      camera->SetLocalPosition(glm::mix(camera->localPosition(), PositionCamera, t));
      camera->SetLocalRotation(Blend(camera->localRotation(), home, t));
    }
    elapsed += world().time().deltaTime;
    co_await engine::WaitFrame{};
  }
  engine::Transform* camera = CameraTransform.get();
  if (!camera) co_return;
  if (Moving) {
    // Inside the loop t stays below 1, so the blend alone need not land exactly; this sets the
    // final pose.
    if (reference) camera->SetPositionAndRotation(reference->position(), reference->rotation());
  } else {
    camera->SetLocalPosition(PositionCamera);
    camera->SetLocalRotation(home);
    // Reached only when the return runs to its end; a sequence stopped on the way leaves these
    // flags to whoever stopped it.
    if (BOOL) {
      BOOL->IsCheckingMethode = false;
      BOOL->IsMoveCameraForPay = false;
    }
  }
}
