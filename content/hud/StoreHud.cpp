// The store's HUD: a landscape phone layout on a 1920 x 1080 reference that
// matches height, so a 20:9 screen widens it (2400 units) and everything
// anchored to an edge follows that edge. Objects are named after the game's
// fields that refer to them.

#include <string>
#include <tuple>

#include "content/Kit.h"
#include "content/hud/AutoHide.h"
#include "content/hud/PanelSwitch.h"
#include "content/hud/ShowWhileActive.h"
#include "content/hud/UiKit.h"
#include "content/scenes/Scenes.h"
#include "engine/ads/Ads.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace aisle::content {

using engine::GameObject;

namespace {

// Two fixed decimals: 250 becomes "250.00". The buffer holds 31 characters and the terminator; a
// float near its upper limit has 39 digits before the point and would be cut short, not written
// past the end.
std::string Money(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Drops trailing zeros, so 500 reads "500" and 12.5 reads "12.5". The format keeps six significant
// digits: one million already turns into "1e+06", so use it for small amounts.
std::string Plain(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Places of the contextual buttons, from the bottom-right corner, clear of
// the look stick.
constexpr glm::vec2 kSpotA{-560, 250};
// 190 above kSpotA, which leaves 30 units between two buttons 160 high.
constexpr glm::vec2 kSpotB{-560, 440};
// 180 to the left of kSpotA, so neighbours 160 wide stand 20 apart; kSpotD is the same step
// further on.
constexpr glm::vec2 kSpotC{-740, 250};
constexpr glm::vec2 kSpotD{-920, 250};
// Size of the contextual buttons. Centred on kSpotA, one reaches from 640 to 480 units off the
// right edge; the look stick, 380 wide and centred 250 in, ends at 440, so 40 units stay free
// between them.
constexpr glm::vec2 kAction{160, 160};
// The banner ad takes the top right corner: what the player presses there
// stays below it.
constexpr float kBannerStrip = engine::kBannerHeight + 10;
// Side of the square menu buttons. Status derives both the height of their row and their spacing
// from it, so a change here moves the whole row.
constexpr float kMenuButton = 120;

// Builds the HUD in a single call of Build and is then thrown away; what lasts is the tree of
// objects. The steps share hud_, the root they hang their elements on, and joystickPanel_, which
// one step leaves for another.
class HudBuilder {
 public:
  HudBuilder(engine::World& world, const GameData& data) : world_(world), data_(data), ui_(world) {}

  // The root must come first, since the steps use hud_ as a parent. Below it the call order is
  // also the drawing order: an element created later on the same parent lies over the earlier
  // ones, so moving a step changes what covers what.
  GameObject* Build(GameObject* hub) {
    hud_ = ui_.ScreenCanvas("HUD", hub, 10);
    Crosshair();
    // Must run before Status, which hands joystickPanel_ to the name plate as its target. The
    // other way round the target would be null, and ShowWhileActive would keep the plate
    // invisible.
    Sticks();
    Status();
    Controller();
    Notices();
    BoxPrompt();
    // Under the panels the player opens, which cover the HUD.
    Offline();
    Computer();
    Settings();
    Colorize();
    LoginName();
    Extras();
    return hud_;
  }

 private:
  // Returns its argument, so a creation call can be wrapped in it and the result still passed on.
  GameObject* Hidden(GameObject* o) {
    o->SetActive(false);
    return o;
  }
  // Gets from a created component to its object, which is what serves as a parent for further
  // elements. The component must not be null.
  GameObject* Obj(engine::Component* c) { return &c->gameObject(); }

  // A modal page: a dim backdrop that takes the touches, and a window.
  GameObject* Modal(std::string name, glm::vec2 size, GameObject* parent = nullptr) {
    // Without a parent the page hangs on the HUD root. The page that is returned is the backdrop,
    // with the window as its child, so showing or hiding it switches both; contents belong on the
    // window.
    GameObject* page = Obj(ui_.Panel(std::move(name), parent ? parent : hud_, anchor::kFill, {0, 0},
                                     {0, 0}, style::kBackdrop));
    // Nearly solid: the HUD's buttons behind must not read through it.
    glm::vec4 window = style::kPanel;
    // The style colour was copied first, so only this window gets the higher opacity.
    window.a = 0.98f;
    ui_.Panel("Window", page, anchor::kCenter, {0, 0}, size, window);
    return page;
  }
  // Takes pages made by Modal only: the child is found by the name given there, and the result is
  // used without a test.
  GameObject* Window(GameObject* modal) { return &modal->transform().Find("Window")->gameObject(); }

  // Binds the button to the panel's switch by the method name "Hide", which must match an entry in
  // PanelSwitch::Methods. The switch is added on first use and found again after that, so several
  // buttons can close one panel.
  void CloseWith(engine::Button* button, GameObject* panel) {
    auto* panelSwitch = panel->GetComponent<PanelSwitch>();
    if (!panelSwitch) panelSwitch = panel->AddComponent<PanelSwitch>();
    button->onClick.AddPersistent(panelSwitch, "Hide");
  }

  // The dot is 14 units across and the ring 96, both on the centre, so the ring frames the dot
  // when it shows. Neither takes touches, which would otherwise stop at them in the middle of the
  // screen.
  void Crosshair() {
    engine::Image* dot =
        ui_.Panel("Crosshair", hud_, anchor::kCenter, {0, 0}, {14, 14}, {1, 1, 1, 0.85f});
    dot->sprite.name = "Circle";
    dot->raycastTarget = false;
    // Shown while the aim rests on a box (the hub's outline objects).
    engine::Image* ring = ui_.Panel(names::kAimOutline, hud_, anchor::kCenter, {0, 0}, {96, 96},
                                    {1, 0.85f, 0.2f, 0.9f});
    ring->sprite.name = "Ring";
    ring->raycastTarget = false;
    Hidden(Obj(ring));
  }

  // The base takes the touches and carries the Joystick. The knob lies on top of it and must let
  // touches through, or a thumb landing on the knob would not reach the stick.
  void Stick(const char* name, GameObject* parent, Anchor a, glm::vec2 at, const char* x,
             const char* y) {
    engine::Image* base = ui_.Panel(name, parent, a, at, {380, 380}, {1, 1, 1, 0.16f});
    base->sprite.name = "Circle";
    engine::Image* knob =
        ui_.Panel("Handle", Obj(base), anchor::kCenter, {0, 0}, {160, 160}, {1, 1, 1, 0.55f});
    knob->sprite.name = "Circle";
    knob->raycastTarget = false;
    auto* stick = Obj(base)->AddComponent<engine::Joystick>();
    stick->horizontalAxis = x;
    stick->verticalAxis = y;
    stick->handle = Obj(knob)->GetComponent<engine::RectTransform>();
  }

  // Both sticks hang under one panel, so switching that panel off puts them away together, and the
  // name plate follows through its ShowWhileActive.
  void Sticks() {
    GameObject* panel = ui_.Element(names::kPanelJoystick, hud_, anchor::kFill, {0, 0}, {0, 0});
    joystickPanel_ = panel;
    Stick("MoveStick", panel, anchor::kBottomLeft, {260, 260}, "Horizontal", "Vertical");
    Stick("LookStick", panel, anchor::kBottomRight, {-250, 250}, "RotationX", "RotationY");
  }

  // The cash and level panels share x 240 and a width of 420, which leaves 30 units to the left
  // edge. Their centres are 110 apart at a height of 100, so there are 10 units between them.
  void Status() {
    // Cash and level, top left.
    engine::Image* cash = ui_.Panel("CashPanel", hud_, anchor::kTopLeft, {240, -70}, {420, 100});
    engine::Image* coin =
        ui_.Panel("CoinIcon", Obj(cash), anchor::kLeft, {55, 0}, {64, 64}, style::kAccent);
    coin->sprite.name = "Circle";
    coin->raycastTarget = false;
    // With the fill anchor the size is relative to the parent: 100 less than the panel's 420,
    // moved 40 to the right. The text therefore starts 90 units in, just past the coin, which ends
    // at 87.
    ui_.Label(names::kCashValue, Obj(cash), anchor::kFill, {40, 0}, {-100, 0}, "250.00$",
              style::kLarge, style::kCash, engine::TextAlignment::MiddleLeft);
    // The reward's coins burst from the cash, with their sound.
    GameObject* coins = ui_.Element("CoinEffect", Obj(cash), anchor::kCenter, {0, 0}, {10, 10});
    auto* burst = coins->AddComponent<engine::ParticleBurst>();
    burst->sprite = "Coin";
    burst->count = 30;
    auto* coinSound = coins->AddComponent<engine::AudioSource>();
    coinSound->clip = engine::AudioSystem::Of(world_).FindClip("coin");

    engine::Image* level = ui_.Panel("LevelPanel", hud_, anchor::kTopLeft, {240, -180}, {420, 100});
    ui_.Label(names::kStoreLevel, Obj(level), anchor::kTop, {0, -30}, {400, 50}, "STORE LEVEL 1",
              style::kSmall + 2, style::kText);
    engine::Image* bar =
        ui_.Panel("LevelBar", Obj(level), anchor::kBottom, {0, 24}, {370, 22}, {1, 1, 1, 0.18f});
    engine::Image* fill =
        ui_.Panel(names::kLevelValueFill, Obj(bar), anchor::kFill, {0, 0}, {0, 0}, style::kAccent);
    // Progress shows as the fraction set with SetFillAmount, not by resizing: the image keeps the
    // full size of the bar and starts at 0.
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->SetFillAmount(0);
    fill->raycastTarget = false;

    engine::Image* plate = ui_.Panel("NamePlate", hud_, anchor::kTop, {0, -62}, {660, 92});
    // The player types the name: show it as typed, never as colour tags.
    ui_.Label(names::kNameStore, Obj(plate), anchor::kFill, {0, 0}, {-30, 0}, "", style::kLarge,
              style::kText)
        ->richText = false;
    // At the counter (the sticks put away) the fixed view has the receipt
    // display at its top: the plate steps aside.
    Obj(plate)->AddComponent<ShowWhileActive>()->target = joystickPanel_;

    // Menu buttons, top right, under the banner ad's strip.
    const float y = -(kBannerStrip + kMenuButton * 0.5f);
    // Each pair is the object's name and its caption. The colours below follow the same order, and
    // the loop counts to 4, so a new button needs a pair, a colour and a higher count.
    const char* menu[][2] = {{names::kSettingBtn, "SETTINGS"},
                             {names::kSoundBtn, "SOUND"},
                             {names::kActiveEraser, "ERASER"},
                             {names::kEmptyHand, "HAND"}};
    const glm::vec4 colours[] = {style::kPanelLight, style::kPanelLight, style::kStop,
                                 style::kNeutral};
    for (int i = 0; i < 4; ++i) {
      // Counts leftwards from the right edge: a margin of 25 and half a button put the first
      // centre at -85, and each further one lies 135 on, at -220, -355 and -490.
      const float x = -(25 + kMenuButton * 0.5f + i * (kMenuButton + 15));
      ui_.Button(menu[i][0], hud_, anchor::kTopRight, {x, y}, {kMenuButton, kMenuButton},
                 menu[i][1], colours[i], 24);
    }
  }

  // Contextual buttons are created hidden, because several of them share one spot and would
  // otherwise lie on top of each other.
  engine::Button* Action(const char* name, GameObject* parent, glm::vec2 at, const char* label,
                         glm::vec4 color = style::kAccent) {
    engine::Button* b =
        ui_.Button(name, parent, anchor::kBottomRight, at, kAction, label, color, style::kBody);
    Hidden(Obj(b));
    return b;
  }

  // Six of these buttons sit on kSpotA and two on kSpotC, so at most one from each spot can
  // sensibly show at a time. PLACE and the two TURN buttons use three different spots and can
  // stand side by side while furniture is placed.
  void Controller() {
    GameObject* panel = ui_.Element(names::kPanelController, hud_, anchor::kFill, {0, 0}, {0, 0});
    // Has kSpotB to itself. It starts both hidden and not interactable, so showing it is not
    // enough to make it respond to a press.
    Action(names::kBtnInteract, panel, kSpotB, "USE", style::kNeutral)->interactable = false;
    Action(names::kPickUp, panel, kSpotA, "PICK UP");
    Action(names::kDropBtn, panel, kSpotA, "DROP");
    Action(names::kFillShelfBtn, panel, kSpotA, "FILL", style::kGo);
    Action(names::kUnpackItem, panel, kSpotA, "UNPACK");
    Action(names::kMoveBtn, panel, kSpotA, "MOVE");
    Action(names::kPlaceBtn, panel, kSpotA, "PLACE", style::kGo);
    Action(names::kRotateRight, panel, kSpotC, "TURN >", style::kNeutral);
    Action(names::kRotateLeft, panel, kSpotD, "< TURN", style::kNeutral);
    Action(names::kChangePriceBtn, panel, kSpotC, "PRICE", style::kNeutral);

    // This button and the ghost hint below hang on the HUD itself, not on the controller panel, so
    // switching that panel off does not take them along.
    Hidden(Obj(ui_.Button(names::kLeaveCash, hud_, anchor::kBottom, {0, 110}, {380, style::kTouch},
                          "LEAVE", style::kStop, style::kLarge)));
    GameObject* ghost =
        Obj(ui_.Panel(names::kPanelGhost, hud_, anchor::kTop, {0, -330}, {760, 100}));
    ui_.Caption(ghost, "TURN THE FURNITURE, THEN PLACE IT", style::kBody);
    Hidden(ghost);
  }

  void Offline() {
    // A notice, not a wall: nothing in the store needs the network, so it
    // takes no touches and play goes on under it. Between the name plate and
    // the notifications, clear of the buttons.
    engine::Image* offline =
        ui_.Panel("InternetPanel", hud_, anchor::kTop, {0, -164}, {780, 96}, style::kPanel);
    // Centred 164 down and 96 high, the notice covers 116 to 212. The name plate ends at 108 and
    // the notification list begins at 220, which leaves 8 units on either side.
    offline->raycastTarget = false;
    engine::Text* title = ui_.Label("Title", Obj(offline), anchor::kTop, {0, -26}, {740, 44},
                                    "NO INTERNET CONNECTION", style::kBody, style::kStop);
    engine::Text* hint = ui_.Label("Hint", Obj(offline), anchor::kBottom, {0, 24}, {740, 40},
                                   "You can keep playing; ads wait for the connection",
                                   style::kSmall, style::kTextDim);
    // The flag on the panel speaks for its own image only, so the two labels need theirs cleared
    // as well.
    title->raycastTarget = false;
    hint->raycastTarget = false;
    Hidden(Obj(offline));
  }

  // What a small box holds: its name (child 0) and its icon (child 1, 0).
  // Under the crosshair, clear of the notification stack above (and drawn
  // over it should a long order reach this far), above the action buttons.
  void BoxPrompt() {
    // Nothing may be added to this button ahead of the name and the icon frame, or the child
    // indexes given above would shift.
    engine::Button* prompt = ui_.Button(names::kDataPrompt, hud_, anchor::kCenter, {0, -145},
                                        {600, 120}, "", style::kPanel);
    // The label covers 140 to 580 of the button's 600 units; the icon frame ends at 120.
    ui_.Label("Text", Obj(prompt), anchor::kFill, {60, 0}, {-160, 0}, "", style::kLarge,
              style::kText, engine::TextAlignment::MiddleLeft);
    GameObject* frame = ui_.Element("IconFrame", Obj(prompt), anchor::kLeft, {70, 0}, {100, 100});
    ui_.Icon("Icon", frame, anchor::kFill, {0, 0}, {0, 0}, "");
    Hidden(Obj(prompt));
  }

  // Whoever needs the notice only has to activate it: AutoHide starts its wait on enable and
  // switches the object off again. It is returned hidden, so nothing shows while the HUD is being
  // built.
  GameObject* Notice(const char* name, glm::vec2 at, const char* text, glm::vec4 color) {
    GameObject* o = Obj(ui_.Panel(name, hud_, anchor::kCenter, at, {820, 110}, color));
    ui_.Caption(o, text, style::kLarge);
    o->AddComponent<AutoHide>()->seconds = 2;
    return Hidden(o);
  }

  void Notices() {
    // Messages stack under the name plate and the offline notice, narrow
    // enough to keep clear of the top-right buttons; the hidden template is
    // skipped.
    GameObject* list =
        ui_.Element("Notifications", hud_, anchor::kTop, {0, -220}, {800, 520}, {0.5f, 1});
    // On the 1920 wide reference the list covers 560 to 1360, and the leftmost menu button begins
    // at 1370, so a wider list would run under it. Its pivot is at the top, so -220 is the list's
    // upper edge.
    auto* layout = list->AddComponent<engine::LayoutGroup>();
    layout->axis = engine::LayoutAxis::Vertical;
    layout->spacing = 12;
    layout->controlChildSize = true;
    GameObject* note = Obj(ui_.Panel(names::kNotificationPref, list, anchor::kTop, {0, 0},
                                     {800, 86}, {0.1f, 0.12f, 0.18f, 0.92f}));
    // Anchored along the whole left side, so this strip, 12 wide, follows the height of the note.
    ui_.Panel("Accent", note, {{0, 0}, {0, 1}}, {6, 0}, {12, 0}, style::kAccent);
    ui_.Caption(note, "", style::kBody);
    Hidden(note);

    // The first two notices share one position and would cover each other if both were shown; the
    // third sits 220 higher.
    Notice(names::kEmptyBoxUi, {0, 200}, "THE BOX IS EMPTY", style::kStop);
    Notice(names::kShelfFullUi, {0, 200}, "THE SHELF IS FULL", style::kStop);
    Notice(names::kWrongValueObject, {0, 420}, "WRONG AMOUNT, TRY AGAIN", style::kStop);

    // Built after the notices on the same root, so the price page covers them while it is open.
    Prices();
  }

  // The price of one shelf row: the good, what it cost, what it sells at,
  // a field with steps either side, confirm and cancel.
  void Prices() {
    GameObject* panel = Modal(names::kPanelPrices, {1100, 820});
    GameObject* window = Window(panel);
    ui_.Label("Title", window, anchor::kTop, {0, -65}, {900, 70}, "SHELF PRICE", style::kTitle,
              style::kAccent);
    // A card for the good: the icon at its left, the name in the upper half, and the cost and
    // current price side by side in the lower half. The texts start empty, to be filled for the
    // shelf row at hand.
    GameObject* good =
        Obj(ui_.Panel("Good", window, anchor::kTop, {0, -195}, {900, 160}, style::kPanelLight));
    ui_.Panel("IconBack", good, anchor::kLeft, {90, 0}, {130, 130}, {1, 1, 1, 0.92f});
    ui_.Icon(names::kPriceItemIcon, good, anchor::kLeft, {90, 0}, {116, 116}, "");
    ui_.Label(names::kPriceItemName, good, anchor::kTopLeft, {470, -45}, {520, 56}, "",
              style::kLarge, style::kText, engine::TextAlignment::MiddleLeft)
        ->richText = false;
    ui_.Label(names::kPriceCost, good, anchor::kBottomLeft, {330, 40}, {240, 46}, "", style::kBody,
              style::kTextDim, engine::TextAlignment::MiddleLeft);
    ui_.Label(names::kPriceNow, good, anchor::kBottomLeft, {600, 40}, {260, 46}, "", style::kBody,
              style::kCash, engine::TextAlignment::MiddleLeft);

    // - 1.00, - 0.10, the field, + 0.10, + 1.00
    GameObject* row = ui_.Element("PriceRow", window, anchor::kTop, {0, -395}, {1000, 130});
    // The row is 1000 wide. Buttons 150 wide centred 75 and 240 from each end reach 315 inwards,
    // and the field in the middle covers 350 to 650, so 35 units stay free on both sides of it.
    ui_.Button(names::kPriceMinusLarge, row, anchor::kLeft, {75, 0}, {150, 120}, "-1.00",
               style::kNeutral, style::kBody);
    ui_.Button(names::kPriceMinusSmall, row, anchor::kLeft, {240, 0}, {150, 120}, "-0.10",
               style::kNeutral, style::kBody);
    auto* field =
        ui_.Input(names::kPriceField, row, anchor::kCenter, {0, 0}, {300, 120}, "0.00", "0.00");
    field->contentType = engine::InputContentType::DecimalNumber;
    // Nine characters are enough for 999999.99, the decimal point included.
    field->characterLimit = 9;
    // What the player types is shown character by character and not read as markup. The test
    // allows for a field without a text component.
    if (field->textComponent) field->textComponent->richText = false;
    ui_.Button(names::kPricePlusSmall, row, anchor::kRight, {-240, 0}, {150, 120}, "+0.10",
               style::kNeutral, style::kBody);
    ui_.Button(names::kPricePlusLarge, row, anchor::kRight, {-75, 0}, {150, 120}, "+1.00",
               style::kNeutral, style::kBody);
    ui_.Label(names::kPriceRange, window, anchor::kTop, {0, -500}, {900, 46}, "", style::kSmall,
              style::kTextDim);
    // Starts empty and hidden, so reporting a problem takes two steps: set the text and activate
    // the object.
    Hidden(Obj(ui_.Label(names::kPriceMessage, window, anchor::kTop, {0, -555}, {960, 50}, "",
                         style::kBody, style::kStop)));
    // Neither this button nor the confirm gets a handler here, unlike the close button of the
    // settings page.
    ui_.Button(names::kPriceCancel, window, anchor::kBottom, {-220, 95}, {360, style::kTouch},
               "CANCEL", style::kStop, style::kLarge);
    ui_.Button(names::kPriceConfirm, window, anchor::kBottom, {220, 95}, {360, style::kTouch},
               "SET PRICE", style::kGo, style::kLarge);
    Hidden(panel);
  }

  // ---- the ordering computer ----

  void Row(GameObject* content) {
    // The row template: the first child of every list, hidden; copies show.
    // Its buttons are sized for a thumb.
    engine::Image* row =
        ui_.Panel("ItemRow", content, anchor::kTop, {0, 0}, {800, 210}, style::kPanelLight);
    GameObject* r = Obj(row);
    ui_.Panel("IconBack", r, anchor::kLeft, {100, 0}, {160, 160}, {1, 1, 1, 0.92f});
    ui_.Icon(names::kItemImage, r, anchor::kLeft, {100, 0}, {144, 144}, "");
    // Name, description and price keep left of the quantity group.
    ui_.Label(names::kItemName, r, anchor::kTopLeft, {350, -42}, {310, 52}, "", style::kBody + 2,
              style::kText, engine::TextAlignment::MiddleLeft);
    ui_.Label(names::kItemDescription, r, anchor::kTopLeft, {350, -102}, {310, 64}, "",
              style::kSmall - 6, style::kTextDim, engine::TextAlignment::UpperLeft);
    ui_.Label(names::kItemPrice, r, anchor::kBottomLeft, {350, 34}, {310, 48}, "", style::kBody,
              style::kCash, engine::TextAlignment::MiddleLeft);
    // The group is 280 wide and centred 150 from the right edge, so it begins at 510 of the row's
    // 800 units. The texts, 310 wide around 350, end at 505; widening either side would make them
    // overlap.
    GameObject* adding = ui_.Element(names::kAdding, r, anchor::kRight, {-150, 0}, {280, 190});
    ui_.Button(names::kMinus, adding, anchor::kTopLeft, {50, -48}, {100, 96}, "-", style::kNeutral,
               style::kTitle);
    ui_.Button(names::kPlus, adding, anchor::kTopRight, {-50, -48}, {100, 96}, "+", style::kNeutral,
               style::kTitle);
    Hidden(Obj(ui_.Button("BasketBtn", adding, anchor::kBottom, {0, 40}, {280, 80}, "ADD",
                          style::kGo, style::kLarge)));
    // Within the group "-" covers 0 to 100, this element 102 to 178 and "+" 180 to 280, so there
    // are only 2 units to spare on each side of the count.
    GameObject* quantity = ui_.Element("Quantity", adding, anchor::kTop, {0, -48}, {76, 96});
    auto* field = ui_.Input("QuantityField", quantity, anchor::kFill, {0, 0}, {0, 0}, "0", "0");
    field->contentType = engine::InputContentType::IntegerNumber;
    // Two digits, so 99 is the largest count that can be typed.
    field->characterLimit = 2;
    // The count sits in the middle, between "-" and "+".
    for (engine::Text* text :
         {field->textComponent.get(),
          field->placeholder ? field->placeholder->GetComponent<engine::Text>() : nullptr}) {
      // Either entry may be null: the field's text reference can be empty, and the placeholder can
      // be absent or carry no Text.
      if (!text) continue;
      text->alignment = engine::TextAlignment::MiddleCenter;
      text->fontSize = style::kLarge;
    }
    Hidden(r);
  }

  // Each category yields two parts: a button in the column at the left and a view with its own
  // scrolling list. Their names are made from the category's button name, so two categories with
  // the same one would give objects that cannot be told apart by name.
  void Categories(GameObject* shop) {
    // Stretched over the page height, 80 shorter and moved down by 40, so the whole gap is at the
    // top and the column reaches the lower edge.
    GameObject* column = ui_.Element("Categories", shop, {{0, 0}, {0, 1}}, {170, -40}, {300, -80});
    auto* layout = column->AddComponent<engine::LayoutGroup>();
    layout->spacing = 10;
    layout->controlChildSize = true;
    for (const Category& c : data_.catalog.categories) {
      // The category button's parent is its holder; its name carries the
      // computer's "built" mark.
      GameObject* holder =
          ui_.Element(c.button + names::kCategoryHolder, column, anchor::kTop, {0, 0}, {300, 92});
      engine::Button* button = ui_.Button(c.button, holder, anchor::kFill, {0, 0}, {0, 0}, c.name,
                                          c.color, style::kSmall);
      // Right of the category buttons, over the rest of the page.
      engine::Image* view = ui_.Panel(c.button + names::kCategoryView, shop, anchor::kFill,
                                      {170, -10}, {-360, -40}, {0, 0, 0, 0.25f});
      // The view begins 350 units from the left edge of the page, 30 past the column, which ends
      // at 320, and stops 10 short of the right edge.
      GameObject* v = Obj(view);
      // The open category's button wears a bright bar.
      engine::Image* mark =
          ui_.Panel("Selected", Obj(button), anchor::kLeft, {12, 0}, {10, 60}, {1, 1, 1, 0.95f});
      mark->raycastTarget = false;
      // The bar watches the view, not the button, so it follows whichever view is active and no
      // code has to update it on a category change.
      Obj(mark)->AddComponent<ShowWhileActive>()->target = v;
      // Clips the rows to the view; the content may be far taller than the view and slides behind
      // this mask.
      v->AddComponent<engine::RectMask2D>();
      GameObject* content = ui_.Element(c.button + names::kCategoryContent, v, anchor::kTop, {0, 0},
                                        {820, 10}, {0.5f, 1});
      auto* list = content->AddComponent<engine::LayoutGroup>();
      list->spacing = 12;
      list->padding = {10, 10, 10, 10};
      list->controlChildSize = true;
      // The content was created only 10 high; it takes its height from its rows, and with the
      // pivot at the top it grows downwards as rows are added.
      list->fitContent = true;
      // Called while the content is still empty, which is what makes the template its first child.
      Row(content);
      auto* scroll = v->AddComponent<engine::ScrollRect>();
      scroll->content = content->GetComponent<engine::RectTransform>();
      scroll->vertical = true;
      scroll->horizontal = false;
      // Every view starts hidden, so no category is open at first and none of the bars shows.
      Hidden(v);
    }
  }

  // The basket hangs on the window beside the shop page, not inside it, so hiding the shop page
  // alone leaves the basket on screen. It stretches with the window's height, while its width
  // stays at 460.
  void Basket(GameObject* window) {
    GameObject* basket = Obj(ui_.Panel(names::kPanelBasket, window, {{1, 0}, {1, 1}}, {-250, -60},
                                       {460, -160}, style::kPanelLight));
    ui_.Label("BasketTitle", basket, anchor::kTop, {0, -45}, {420, 60}, "BASKET", style::kLarge,
              style::kAccent);
    // The figure is plain caption text. Building the basket sets no limit, so a changed limit
    // needs this text changed too.
    ui_.Label("BasketLimit", basket, anchor::kTop, {0, -88}, {420, 34}, "UP TO 5 LINES",
              style::kSmall - 8, style::kTextDim);
    GameObject* list =
        ui_.Element("BasketList", basket, anchor::kTop, {0, -115}, {420, 400}, {0.5f, 1});
    auto* layout = list->AddComponent<engine::LayoutGroup>();
    layout->spacing = 8;
    layout->controlChildSize = true;
    // The line template: child 1 the name and count, child 2 the price.
    GameObject* line =
        Obj(ui_.Panel(names::kBasketSall, list, anchor::kTop, {0, 0}, {420, 70}, {1, 1, 1, 0.08f}));
    // The bullet has to be created first: it takes index 0, which puts the name at child 1 and the
    // price at child 2.
    ui_.Panel("Bullet", line, anchor::kLeft, {20, 0}, {14, 14}, style::kAccent);
    // The line is split at 68 percent of its width. Of 420 units the name gets about 285 less a
    // margin of 36, and the price the remaining 134 less 20.
    ui_.Label("LineName", line, {{0, 0}, {0.68f, 1}}, {18, 0}, {-36, 0}, "", style::kSmall,
              style::kText, engine::TextAlignment::MiddleLeft);
    ui_.Label("LinePrice", line, {{0.68f, 0}, {1, 1}}, {-10, 0}, {-20, 0}, "", style::kSmall,
              style::kCash, engine::TextAlignment::MiddleRight);
    Hidden(line);
    ui_.Label("LinesLabel", basket, anchor::kBottomLeft, {110, 250}, {180, 50}, "LINES",
              style::kSmall, style::kTextDim, engine::TextAlignment::MiddleLeft);
    ui_.Label(names::kTotalItems, basket, anchor::kBottomRight, {-110, 250}, {180, 50}, "0",
              style::kBody, style::kText, engine::TextAlignment::MiddleRight);
    ui_.Label("TotalLabel", basket, anchor::kBottomLeft, {110, 195}, {180, 50}, "TOTAL",
              style::kSmall, style::kTextDim, engine::TextAlignment::MiddleLeft);
    // The currency sign is coloured by a tag, so this label needs rich text left on, unlike those
    // that show a typed name.
    ui_.Label(names::kTotalPrice, basket, anchor::kBottomRight, {-130, 195}, {220, 50},
              "0<color=#14EE00>$</color>", style::kLarge, style::kText,
              engine::TextAlignment::MiddleRight);
    // This button and ORDER start hidden, as the line template does, so the basket opens without
    // lines and offers nothing to clear or order.
    Hidden(Obj(ui_.Button(names::kClearBasket, basket, anchor::kBottomLeft, {115, 85},
                          {190, style::kTouch}, "CLEAR", style::kStop)));
    Hidden(Obj(ui_.Button(names::kOrderBtn, basket, anchor::kBottomRight, {-115, 85},
                          {190, style::kTouch}, "ORDER", style::kGo, style::kLarge)));
  }

  // The entries on a carousel (its Scrolling is attached with the entries'
  // CustomiseShop): a card each, swiped or stepped with the arrows below,
  // a dot for each card.
  void Customize(GameObject* window) {
    // Uses the same rectangle as the shop page, so the two are alternatives for one place in the
    // window and only one should be active at a time.
    GameObject* page =
        ui_.Element(names::kPanelCustomize, window, anchor::kFill, {-230, -60}, {-500, -160});
    // The clear backing takes the swipes between and beside the cards.
    engine::Image* view = ui_.Panel("CustomizeCarousel", page, anchor::kFill, {0, 75}, {0, -150},
                                    {0, 0, 0, 0});
    // Hides whatever part of a card slides past the edge of the carousel.
    view->gameObject().AddComponent<engine::RectMask2D>();
    GameObject* list = ui_.Element("CustomizeList", Obj(view), anchor::kCenter, {0, 0}, {440, 620});
    GameObject* dots = ui_.Element("CustomizeDots", page, anchor::kBottom, {0, 75}, {400, 40});
    // A float, so that half of count - 1 keeps its fraction when the number of cards is even.
    const auto count = static_cast<float>(data_.catalog.customisations.size());
    float i = 0;
    for (const Customisation& c : data_.catalog.customisations) {
      // All cards are created on the same spot, the centre of the list, and each one carries the
      // name from its catalog entry. Their order in the list matches the order of the dots.
      GameObject* entry =
          Obj(ui_.Panel(c.name, list, anchor::kCenter, {0, 0}, {440, 620}, style::kPanelLight));
      ui_.Label("Title", entry, anchor::kTop, {0, -55}, {400, 60}, c.title, style::kLarge);
      if (!c.icon.empty()) ui_.Icon("Picture", entry, anchor::kTop, {0, -185}, {150, 150}, c.icon);
      engine::Text* about = ui_.Label("Description", entry, anchor::kTop, {0, -322}, {380, 90},
                                      c.description, style::kSmall - 2, style::kTextDim);
      about->wrap = true;
      ui_.Label("Level", entry, anchor::kTop, {0, -400}, {380, 40},
                "FROM LEVEL " + std::to_string(c.level), style::kSmall - 4, style::kAccent);
      // Where the buttons stand: why there is none (locked, already open).
      ui_.Label("State", entry, anchor::kBottom, {0, 95}, {300, 60}, "", style::kBody,
                style::kTextDim);
      // This button, BtnDone and the state text lie on one spot and none of them is hidden here,
      // so the code that runs the entry must choose which one shows. A price of 250 reads "BUY
      // $250"; zero or less reads "FREE".
      ui_.Button("BtnShop", entry, anchor::kBottom, {0, 95}, {300, style::kTouch},
                 c.price > 0 ? "BUY $" + Plain(c.price) : "FREE", style::kAccent);
      ui_.Button("BtnDone", entry, anchor::kBottom, {0, 95}, {300, style::kTouch}, "USE",
                 style::kGo);
      // Places the dots 44 apart around the middle: three cards give -44, 0 and 44, two give -22
      // and 22.
      engine::Image* dot = ui_.Icon("CustomizeDot", dots, anchor::kCenter,
                                    {(i - (count - 1) / 2) * 44, 0}, {22, 22}, "dot");
      dot->SetColor(style::kTextDim);
      i += 1;
    }
    // Both tuples must have the same type for the list to compile, hence the f suffix on both
    // offsets and not just one. The arrows stand 330 to either side of the dots.
    for (auto [name, x, sprite] : {std::tuple{"CustomizeLeft", -330.0f, "ArrowLeft"},
                                   std::tuple{"CustomizeRight", 330.0f, "ArrowRight"}}) {
      engine::Button* arrow =
          ui_.Button(name, page, anchor::kBottom, {x, 75}, {style::kTouch, 110}, "", style::kNeutral);
      ui_.Icon("Arrow", Obj(arrow), anchor::kCenter, {0, 0}, {56, 56}, sprite);
    }
    Hidden(page);
  }

  // The shop page, the basket and the customise page share one window under a common header. What
  // is created later lies on top, so the lock template and the shelf hint come after the pages.
  void Computer() {
    GameObject* panel = Modal(names::kPanelComputer, {1720, 980});
    // A screen of its own: the store and the HUD stay out of sight behind it.
    panel->GetComponent<engine::Image>()->SetColor({0.02f, 0.03f, 0.05f, 0.85f});
    GameObject* window = Window(panel);
    window->GetComponent<engine::Image>()->SetColor({0.09f, 0.11f, 0.16f, 0.98f});
    // Header: tabs, balance, reward, close.
    ui_.Button(names::kShop, window, anchor::kTopLeft, {140, -60}, {240, 96}, "SHOP",
               style::kNeutral);
    ui_.Button(names::kCustomization, window, anchor::kTopLeft, {400, -60}, {260, 96}, "CUSTOMISE",
               style::kNeutral);
    ui_.Label(names::kPriceCash, window, anchor::kTop, {60, -60}, {560, 70},
              "Shop Balance: $" + Money(250), style::kBody, style::kCash);
    Hidden(Obj(ui_.Button(names::kRewardHelper, window, anchor::kTopRight, {-330, -60}, {300, 96},
                          "+$200 WATCH AD", style::kAccent, style::kSmall)));
    // The player may always leave the computer; it starts usable.
    ui_.Button(names::kTurnOff, window, anchor::kTopRight, {-80, -60}, {120, 110}, "X",
               style::kStop, style::kTitle);

    // Leaves 480 units free at the right of the window, exactly the room the basket needs: 460
    // wide and centred 250 from the edge, it covers 20 to 480.
    GameObject* shop =
        ui_.Element(names::kPanelShop, window, anchor::kFill, {-230, -60}, {-500, -160});
    Categories(shop);
    Basket(window);
    Customize(window);

    // The lock overlay cloned into each row (its first text gets the level).
    engine::Image* lock = ui_.Panel(names::kLevelLock, window, anchor::kCenter, {0, 0}, {800, 210},
                                    {0.05f, 0.05f, 0.07f, 0.8f});
    // Padlock and level where the row's quantity controls were, so its name
    // and description stay readable under the shade.
    ui_.Label("LockLevelText", Obj(lock), anchor::kRight, {-115, 0}, {200, 70}, "LEVEL 1",
              style::kLarge, style::kAccent, engine::TextAlignment::MiddleLeft);
    // The icon ends 223 units from the right edge and the level text begins at 215, so the two
    // read as one group.
    engine::Image* padlock =
        ui_.Icon("Padlock", Obj(lock), anchor::kRight, {-255, 0}, {64, 64}, "Lock");
    padlock->SetColor(style::kAccent);
    // Stays hidden as a template. Its size of 800 by 210 is that of an item row, so a copy covers
    // one row exactly.
    Hidden(Obj(lock));

    GameObject* hint = Obj(ui_.Panel("shelfOrderingPanel", window, anchor::kBottom, {0, 50},
                                     {900, 80}, {0.95f, 0.61f, 0.07f, 0.95f}));
    ui_.Caption(hint, "START WITH A SHELF: OPEN FURNITURE", style::kBody);
    Hidden(hint);
    Hidden(panel);
  }

  // ---- settings, colour, name ----

  engine::Slider* SettingRow(GameObject* window, const char* name, const char* label, float y) {
    // The slider gets the bare name, because sliders are looked up by it; the caption adds "Label"
    // to keep the two apart. The caption ends 20 left of the centre and the slider starts 30 right
    // of it.
    ui_.Label(std::string(name) + "Label", window, anchor::kTop, {-230, y}, {420, 60}, label,
              style::kBody, style::kText, engine::TextAlignment::MiddleLeft);
    return ui_.Slider(name, window, anchor::kTop, {260, y}, {460, 44}, 0, 1, 0.5f);
  }

  void Settings() {
    GameObject* panel = Modal(names::kPanelSettings, {1100, 960});
    GameObject* window = Window(panel);
    ui_.Label("Title", window, anchor::kTop, {0, -70}, {800, 80}, "SETTINGS", style::kTitle,
              style::kAccent);
    // The rows step down by 120. A sixth one at -800 would have its centre only 70 above that of
    // CLOSE, which lies 870 down in the 960 high window, so another row needs a taller window.
    SettingRow(window, names::kSliderResolution, "GRAPHICS QUALITY", -200);
    SettingRow(window, names::kSliderLookX, "LOOK SPEED, SIDEWAYS", -320);
    SettingRow(window, names::kSliderLookY, "LOOK SPEED, UP AND DOWN", -440);
    SettingRow(window, names::kSliderCashierLook, "LOOK SPEED AT THE REGISTER", -560);
    // Starts at full volume, in place of the 0.5 that SettingRow gives its sliders.
    SettingRow(window, names::kSoundSlider, "SOUND VOLUME", -680)->SetValueWithoutNotify(1);
    CloseWith(ui_.Button("BtnCloseSettings", window, anchor::kBottom, {0, 90}, {320, style::kTouch},
                         "CLOSE", style::kGo, style::kLarge),
              panel);
    Hidden(panel);
  }

  void Colorize() {
    // At the bottom of the screen, so the store shows its new colour above.
    GameObject* panel = Obj(ui_.Panel(names::kPanelColorize, hud_, anchor::kBottom, {0, 230},
                                      {1400, 400}, style::kPanel));
    ui_.Label("Title", panel, anchor::kTop, {0, -45}, {900, 60}, "STORE COLOUR", style::kLarge,
              style::kAccent);
    // Names, captions and fill colours run in step and follow the order red, green, blue, because
    // the same index also picks the component of the starting colour.
    const char* sliders[] = {names::kValueR, names::kValueG, names::kValueB};
    const char* labels[] = {"RED", "GREEN", "BLUE"};
    const glm::vec4 fills[] = {
        {0.9f, 0.25f, 0.2f, 1}, {0.2f, 0.75f, 0.3f, 1}, {0.25f, 0.45f, 0.95f, 1}};
    // The sliders and the swatch both start from the store colour in the data, so they agree
    // before anything is moved.
    const glm::vec3 start = data_.store.storeColor;
    for (int i = 0; i < 3; ++i) {
      // Gives -130, -215 and -300 for the three rows.
      const float y = -130.0f - i * 85.0f;
      ui_.Label(std::string(sliders[i]) + "Label", panel, anchor::kTopLeft, {150, y}, {200, 60},
                labels[i], style::kBody, style::kText, engine::TextAlignment::MiddleLeft);
      ui_.Slider(sliders[i], panel, anchor::kTopLeft, {620, y}, {700, 44}, 0, 1, start[i],
                 fills[i]);
    }
    // The swatch keeps a gap above DONE.
    ui_.Panel("ColorPreview", panel, anchor::kRight, {-250, 55}, {140, 140}, {start, 1});
    // Gets no CloseWith here, so this step alone does not make DONE close the panel.
    ui_.Button("BtnBack", panel, anchor::kBottomRight, {-250, 75}, {280, style::kTouch}, "DONE",
               style::kGo, style::kLarge);
    Hidden(panel);
  }

  void LoginName() {
    GameObject* panel = Modal(names::kPanelLoginName, {1100, 620});
    GameObject* window = Window(panel);
    ui_.Label("Title", window, anchor::kTop, {0, -80}, {900, 90}, "NAME YOUR STORE", style::kTitle,
              style::kAccent);
    ui_.Label("Hint", window, anchor::kTop, {0, -165}, {900, 60},
              "Customers will see it on the sign", style::kBody, style::kTextDim);
    auto* field =
        ui_.Input("fieldValue", window, anchor::kCenter, {0, -10}, {760, 120}, "My Supermarket");
    field->characterLimit = 20;
    // As on the name plate, tags typed into the name must appear as plain characters.
    if (field->textComponent) field->textComponent->richText = false;
    // The confirm closes the panel; the game stores the name and opens the store.
    CloseWith(ui_.Button(names::kBtnVerifie, window, anchor::kBottom, {0, 100},
                         {420, style::kTouch}, "OPEN STORE", style::kGo, style::kLarge),
              panel);
    Hidden(panel);
  }

  // Created last on the HUD root, so the ad countdown, the tutorial prompt and the hand are drawn
  // over the panels and stay visible while one of those is open.
  void Extras() {
    GameObject* countdown =
        Obj(ui_.Panel("AdCountdownPanel", hud_, anchor::kTopRight, {-300, -250}, {500, 90}));
    ui_.Label("CountdownText", countdown, anchor::kFill, {0, 0}, {-20, 0}, "AD showing in 5",
              style::kBody, style::kText);
    Hidden(countdown);

    GameObject* prompt = Obj(ui_.Panel(names::kTutorialUI, hud_, anchor::kTop, {0, -460},
                                       {1000, 110}, {0.95f, 0.61f, 0.07f, 0.95f}));
    ui_.Caption(prompt, "", style::kBody);
    Hidden(prompt);
    engine::Image* hand = ui_.Panel(names::kPointingHand, hud_, anchor::kCenter, {0, 0}, {120, 120},
                                    {1, 0.93f, 0.8f, 1});
    hand->sprite.name = "Hand";
    // The hand lies over the thing it points at, so it must let the press through to it.
    hand->raycastTarget = false;
    Hidden(Obj(hand));
  }

  engine::World& world_;
  // Borrowed, as the world is: both must outlive the builder, which copies neither.
  const GameData& data_;
  UiKit ui_;
  // Null until Build creates the canvas, so no step may run before that.
  GameObject* hud_ = nullptr;
  // Written by Sticks and read by Status; null in between construction and the first of these.
  GameObject* joystickPanel_ = nullptr;
};

}  // namespace

// The builder is a temporary that ends with this statement. The returned root is the canvas named
// "HUD", and hub is only passed on to ScreenCanvas.
GameObject* BuildStoreHud(engine::World& world, const GameData& data, GameObject* hub) {
  return HudBuilder(world, data).Build(hub);
}

}  // namespace aisle::content
