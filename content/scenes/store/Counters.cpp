// The counters: the desk and its computer, the checkout with its scanner,
// receipt display and card terminal, and the employee cashier.

#include "content/hud/PaymentTitle.h"
#include "content/hud/ShowWhileActive.h"
#include "content/scenes/store/StoreBuilder.h"
#include "content/templates/People.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace aisle::content {

void StoreBuilder::Desk() {
  // The origin is on the floor and size.y is the full height. A desk 0.75 high has its top from
  // 0.71 to 0.75 and legs from 0 to 0.71.
  const Block& d = s_.desk;
  GameObject* desk = kit_.Node(d.name, nullptr, d.at, {0, d.yaw, 0});
  kit_.Solid("Top", desk, {0, d.size.y - 0.02f, 0}, {d.size.x, 0.04f, d.size.z}, C("desk"));
  for (int i = 0; i < 4; ++i) {
    // i % 2 picks the side in x and i / 2 the side in z, so legs 0 to 3 stand at (-, -), (+, -),
    // (-, +) and (+, +). Their outer faces are 2.5 cm in from the edge.
    const float x = (i % 2 ? 1 : -1) * (d.size.x * 0.5f - 0.05f);
    const float z = (i / 2 ? 1 : -1) * (d.size.z * 0.5f - 0.05f);
    kit_.Solid(Numbered("Leg", i), desk, {x, (d.size.y - 0.04f) * 0.5f, z},
               {0.05f, d.size.y - 0.04f, 0.05f}, Shade(C("desk"), 0.7f));
  }
  const Block& c = s_.computer;
  // A root object with its own place in the data, not a child of the desk: if the desk is moved or
  // its height changed, the computer's position must be changed too.
  GameObject* computer = kit_.Node(c.name, nullptr, c.at, {0, c.yaw, 0});
  computer->SetLayer(kLayerInteract);
  // The body starts 0.12 above the origin, which is the height the stand fills.
  const glm::vec3 center{0, 0.12f + c.size.y * 0.5f, 0};
  kit_.Shape(computer, MeshShape::Box, c.size, Rgb(0x263238), center);
  // The collider reaches 5 cm past the body on every side, so a ray that just misses the edge
  // still hits. The keyboard in front is not part of it.
  kit_.Collide(computer, c.size + glm::vec3(0.1f, 0.1f, 0.1f), center);
  // Local -z is the front. The 4 mm panel is centred 3 mm off the body's face, which leaves a 1 mm
  // gap so the two don't flicker.
  kit_.Decor("Screen", computer, center + glm::vec3(0, 0, -c.size.z * 0.5f - 0.003f),
             {c.size.x - 0.06f, c.size.y - 0.06f, 0.004f}, Rgb(0x4FC3F7))
      ->GetComponent<engine::MeshRenderer>()
      ->SetSharedMaterial(kit_.Paint(Rgb(0x4FC3F7), Rgb(0x1E6FA0)));
  kit_.Decor("Stand", computer, {0, 0.06f, 0.02f}, {0.06f, 0.12f, 0.06f}, C("metal"));
  kit_.Decor("Foot", computer, {0, 0.01f, 0.02f}, {0.25f, 0.02f, 0.18f}, C("metal"));
  kit_.Decor("Keyboard", computer, {0, 0.01f, -0.3f}, {0.45f, 0.02f, 0.15f}, Rgb(0x37474F));
  auto* outline = computer->AddComponent<engine::Outline>();
  outline->color = {0.3f, 0.9f, 1, 1};
  outline->SetEnabled(false);
}

// ---- checkout ----

// A counter with its top and a stripe in the store colour on one end
// (`side` -1 for its left, 1 for its right), named "StoreColor_" + `stripe`.
GameObject* StoreBuilder::Counter(const Block& b, GameObject* parent, const char* stripe,
                                  float side) {
  // The origin is on the floor, and the top surface ends up exactly at b.size.y: a counter 0.95
  // high has its body from 0 to 0.9 and the slab from 0.9 to 0.95. One collider of b.size covers
  // both, without the slab's small overhang.
  GameObject* counter = kit_.Node(b.name, parent, b.at, {0, b.yaw, 0});
  kit_.Shape(counter, MeshShape::Box, {b.size.x, b.size.y - 0.05f, b.size.z}, C("counter"),
             {0, (b.size.y - 0.05f) * 0.5f, 0});
  kit_.Collide(counter, b.size, {0, b.size.y * 0.5f, 0});
  kit_.Decor("Top", counter, {0, b.size.y - 0.025f, 0}, {b.size.x + 0.1f, 0.05f, b.size.z + 0.05f},
             C("counterTop"));
  // Centred 0.011 past the end face and 0.02 thick, so it clears the face by 1 mm.
  kit_.Decor(names::kStoreColorPrefix + std::string(stripe), counter,
             {side * (b.size.x * 0.5f + 0.011f), b.size.y * 0.5f, 0},
             {0.02f, b.size.y * 0.5f, b.size.z * 0.9f}, StoreColor());
  return counter;
}

void StoreBuilder::Checkout() {
  const auto& k = s_.checkout;
  // Neither this root nor the register node below is given a position, so the slots, scanner,
  // triggers and points are all placed in the root's space. Moving the counter in the data does
  // not move them; only what hangs on the counter itself, such as the till, goes along.
  GameObject* checkout = kit_.Node(names::kCheckout, nullptr);
  const Block& b = k.counter;
  GameObject* counter = Counter(b, checkout, "counter", -1);
  auto* outline = counter->AddComponent<engine::Outline>();
  outline->color = {0.2f, 1, 0.4f, 1};
  outline->SetEnabled(false);

  GameObject* reg = kit_.Node(names::kCashRegister, checkout);
  Point(kit_, names::kFlyOut, reg, k.flyOut);
  Point(kit_, names::kFacePosition, reg, k.facePosition);
  // The number in the name is the index in the data, counted from 0, so reordering the slots there
  // renumbers the objects.
  for (size_t i = 0; i < k.slots.size(); ++i) {
    Point(kit_, Numbered(names::kCounterSlot, static_cast<int>(i)), reg, k.slots[i]);
  }
  for (size_t i = 0; i < k.endSlots.size(); ++i) {
    Point(kit_, Numbered(names::kEndSlot, static_cast<int>(i)), reg, k.endSlots[i]);
  }
  GameObject* scanner = kit_.Node(names::kScanner, reg, k.scanner.at);
  kit_.Decor("Plate", scanner, {0, 0.005f, 0}, {k.scanner.size.x, 0.01f, k.scanner.size.z},
             Rgb(0x212121));
  // The window spans 0.010 to 0.012, starting where the plate ends, so it shows on top of it.
  kit_.Decor("Window", scanner, {0, 0.011f, 0},
             {k.scanner.size.x * 0.6f, 0.002f, k.scanner.size.z * 0.6f}, Rgb(0xE53935, 0.8f));
  kit_.Decor("Arch", scanner, {0, k.scanner.size.y * 0.5f, k.scanner.size.z * 0.5f},
             {k.scanner.size.x, k.scanner.size.y, 0.04f}, Rgb(0x37474F));
  GameObject* scan = kit_.Trigger(names::kScanTrigger, reg, k.scanTrigger);
  // The body is kinematic and free of gravity, so the trigger stays where it is put instead of
  // falling. The cashier trigger below gets no body.
  GiveBody(scan);
  kit_.Trigger(names::kCashierTrigger, reg, k.cashierTrigger);
  Display(reg);
  Terminal(reg);
  // Point() takes only a yaw, so the full rotation is set afterwards.
  Point(kit_, names::kCameraReference, reg, k.cameraReference.at)
      ->transform()
      .SetLocalEulerAngles(k.cameraReference.rotation);
  // Only the yaw of the queue anchor is used; any tilt in the data is dropped here.
  Point(kit_, names::kPayingZone, checkout, k.queueAnchor.at, k.queueAnchor.rotation.y);
  Point(kit_, names::kTargetOutCash, checkout, k.targetOutCash);
  Point(kit_, names::kLookPointCash, checkout, k.lookPointCash);
  // A register till between the scanner and the end places, for the look of
  // it: clear of the counter places, so it hides none of the goods.
  kit_.Decor("Till", counter, {0.22f, b.size.y + 0.1f, -0.65f}, {0.3f, 0.2f, 0.3f}, Rgb(0x455A64));
}

void StoreBuilder::Display(GameObject* reg) {
  const auto& k = s_.checkout;
  // The pole stands on the counter top, wherever the data puts the counter.
  const float top = k.counter.at.y + k.counter.size.y + 0.01f;
  GameObject* pole = kit_.Node("DisplayPole", reg, {k.display.at.x, top, k.display.at.z});
  // The pole runs from the counter top to the middle of the screen. For a counter 0.95 high on the
  // floor and a display at 1.35, it starts at 0.96 and is 0.39 long. The display must be above the
  // counter, or the length turns negative.
  kit_.Decor("Pole", pole, {0, (k.display.at.y - top) * 0.5f, 0},
             {0.04f, k.display.at.y - top, 0.04f}, C("metal"), MeshShape::Cylinder);
  GameObject* screen = kit_.Node("DisplayScreen", reg, k.display.at, k.display.rotation);
  kit_.Shape(screen, MeshShape::Box, {k.displaySize.x + 0.04f, k.displaySize.y + 0.04f, 0.04f},
             C("screen"));
  // 500 units make a metre, the same scale WorldCanvas is given below. A display of 0.5 by 0.8 m
  // has 250 by 400 units, and with 5 rows each is (400 - 150) / 5 = 50 high. The display must be
  // taller than 0.3 m and displayRows above zero for a usable row height.
  const glm::vec2 units = k.displaySize * 500.0f;
  GameObject* canvas = ui_.WorldCanvas(names::kCounterDisplay, screen, units, 500);
  canvas->transform().SetLocalPosition({0, 0, -0.025f});
  ui_.Label("Header", canvas, anchor::kTop, {0, -30}, {units.x - 20, 50}, "RECEIPT", 36,
            style::kTextDim);
  GameObject* list =
      ui_.Element(names::kContainerItems, canvas, anchor::kFill, {0, 10}, {-30, -140});
  auto* layout = list->AddComponent<engine::LayoutGroup>();
  layout->axis = engine::LayoutAxis::Vertical;
  layout->controlChildSize = true;
  layout->spacing = 4;
  // The receipt row template: first child, hidden; copies are shown.
  const float rowHeight = (units.y - 150) / static_cast<float>(k.displayRows);
  GameObject* row =
      ui_.Element("ReceiptRow", list, anchor::kTop, {0, 0}, {units.x - 30, rowHeight});
  // The name takes the left 70 percent of the row and the price the rest. Both stretch by their
  // anchors, so they follow the row's size.
  ui_.Label("Name", row, {{0, 0}, {0.7f, 1}}, {0, 0}, {0, 0}, "", 30, style::kText,
            engine::TextAlignment::MiddleLeft);
  ui_.Label("Price", row, {{0.7f, 0}, {1, 1}}, {0, 0}, {0, 0}, "", 30, style::kCash,
            engine::TextAlignment::MiddleRight);
  row->SetActive(false);
  ui_.Label("TotalLabel", canvas, anchor::kBottomLeft, {110, 45}, {200, 70}, "TOTAL", 40,
            style::kTextDim, engine::TextAlignment::MiddleLeft);
  ui_.Label(names::kPriceTotal, canvas, anchor::kBottomRight, {-130, 45}, {240, 70}, "0$", 48,
            style::kCash, engine::TextAlignment::MiddleRight);
}

void StoreBuilder::Terminal(GameObject* reg) {
  const auto& k = s_.checkout;
  // The card terminal: a small machine on the counter. Its children form
  // the tree the payment code walks: 0 the change mark; 1 the screen UI
  // (0 confirm button; 1 -> 0 entry panel -> 0 title, 1 hint, 2 field).
  GameObject* terminal = kit_.Node(names::kBankInput, reg, k.terminal.at, k.terminal.rotation);
  kit_.Shape(terminal, MeshShape::Box, {0.12f, 0.05f, 0.2f}, Rgb(0x263238), {0, 0.025f, 0});
  // Created before the UI canvas because the payment code goes by child index. Adding a child
  // ahead of it, or swapping the two, would shift those indices.
  GameObject* mark =
      kit_.Decor("ChangeMark", terminal, {0, 0.06f, 0.07f}, {0.03f, 0.012f, 0.03f}, Rgb(0x76FF03));
  mark->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
      kit_.Paint(Rgb(0x76FF03), Rgb(0x76FF03)));
  mark->SetActive(false);
  GameObject* screenUi = ui_.ScreenCanvas("TerminalUI", terminal, 40);
  // Confirm sits under the entry panel and is shown only with it.
  engine::Button* confirm = ui_.Button("BtnConfirm", screenUi, anchor::kCenter, {0, -250},
                                       {420, style::kTouch}, "CONFIRM", style::kGo, style::kLarge);
  // This holder stays active; it is EntryPanel inside it that is switched on and off. It is made
  // after the confirm button to keep index 1.
  GameObject* screen = ui_.Element("TerminalScreen", screenUi, anchor::kFill, {0, 0}, {0, 0});
  // Solid: the terminal itself sits right behind the field in this view.
  glm::vec4 solid = style::kPanel;
  solid.a = 1;
  engine::Image* entry =
      ui_.Panel("EntryPanel", screen, anchor::kCenter, {0, 60}, {760, 420}, solid);
  // Title, hint and field must be created in this order, as their places in the panel are fixed
  // too.
  GameObject* title = &ui_.Label("EntryTitle", &entry->gameObject(), anchor::kTop, {0, -60},
                                 {700, 70}, "CARD PAYMENT", style::kTitle, style::kAccent)
                           ->gameObject();
  title->AddComponent<PaymentTitle>();
  ui_.Label("EntryHint", &entry->gameObject(), anchor::kTop, {0, -135}, {700, 60},
            "Type the total shown on the display", style::kSmall, style::kTextDim);
  engine::InputField* field =
      ui_.Input("AmountField", &entry->gameObject(), anchor::kCenter, {0, -50}, {520, 120}, "0.00");
  field->contentType = engine::InputContentType::DecimalNumber;
  // Nine characters are enough for 999999.99.
  field->characterLimit = 9;
  // The title is hidden separately from the panel, so showing the panel alone leaves the title off
  // until it is activated as well.
  title->SetActive(false);
  entry->gameObject().SetActive(false);
  // The button is not a child of the panel, so hiding the panel would not hide it. This component
  // ties it to the panel's active state.
  auto* follow = confirm->gameObject().AddComponent<ShowWhileActive>();
  follow->target = &entry->gameObject();
}

// ---- employee cashier ----

void StoreBuilder::EmployeeCashier() {
  const auto& k = s_.employeeCashier;
  GameObject* side = kit_.Node(names::kSideCashier, nullptr);
  const Block& b = k.counter;
  // The same counter as at the checkout, but with its stripe on the right end. The slots and
  // points below hang on the side root, not on this counter, so they don't follow it.
  Counter(b, side, "employee_counter", 1);
  for (size_t i = 0; i < k.slots.size(); ++i) {
    Point(kit_, Numbered(names::kEmployeeSlot, static_cast<int>(i)), side, k.slots[i]);
  }
  Point(kit_, names::kArrivePoint, side, k.arrivePoint.at, k.arrivePoint.rotation.y);
  GameObject* employee = kit_.Node(k.employeeName, side, k.employee.at, k.employee.rotation);
  // The values are matched by position, so a change in the order of BodyLook's fields must be
  // repeated here.
  BodyLook look{k.look.height, 1,       k.look.skin, k.look.hair, k.look.shirt, k.look.trousers,
                k.look.shoes,  "short", false};
  BuildBody(kit_, employee, look);
  // The apron is 1 m up on a body 1.75 tall and scales with it: at 1.61 it hangs at 0.92. Its own
  // size stays the same.
  kit_.Decor("Apron", employee, {0, 1.0f * look.height / 1.75f, 0.13f}, {0.34f, 0.5f, 0.02f},
             StoreColor());
  SetUpEmployeeAnimator(*employee->AddComponent<engine::Animator>());
  // A box despite the variable's name. Its centre is at half the height, so it stands on the
  // employee's origin at the feet.
  auto* capsule = employee->AddComponent<engine::BoxCollider>();
  capsule->SetSize({0.5f, look.height, 0.4f});
  capsule->SetCenter({0, look.height * 0.5f, 0});
}

}  // namespace aisle::content
