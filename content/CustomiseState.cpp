/*
 * Wires the customisation entries, the colour editor, the shelf price panel and the card carousel
 * to their widgets. AttachCustomisation looks up the computer's controller first, because the
 * colour editor and the purchase entries both refer to it. Widgets are found by name and buttons
 * are bound to methods by a string, so renaming one side breaks the link without a compile error.
 * Each step leaves an object alone when its component is already there, which keeps a second call
 * from binding the clicks twice.
 */
#include "content/CustomiseState.h"

#include <string>
#include <vector>

#include "content/Data.h"
#include "content/Kit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/management/ComputerController.h"
#include "game/management/CustomiseShop.h"
#include "game/management/ShelfPrices.h"
#include "game/management/ShopCustomiseColor.h"
#include "game/ui/Scrolling.h"

namespace aisle::content {

namespace {

// Searches under the given parent instead of the whole world, so that each entry gets its own
// "BtnShop" and not another entry's. The result is null after the logged error, and callers must
// allow for that.
engine::GameObject* Child(engine::GameObject& parent, const char* name) {
  engine::Transform* child = parent.transform().Find(name);
  if (!child) engine::LogError(parent.name() + " has no " + name);
  return child ? &child->gameObject() : nullptr;
}

constexpr glm::vec4 kDotOn{0.95f, 0.61f, 0.07f, 1};
constexpr glm::vec4 kDotOff{0.78f, 0.82f, 0.88f, 0.5f};

ShopCustomiseColor* AttachEditor(engine::World& world, ComputerController* computer) {
  engine::GameObject* panel = RequireNamed(world, names::kPanelColorize);
  if (!panel) return nullptr;
  // An editor that is already there is returned as it stands: its references and its back button
  // are not set again.
  if (auto* editor = panel->GetComponent<ShopCustomiseColor>()) return editor;
  auto* editor = panel->AddComponent<ShopCustomiseColor>();
  editor->ValueR = RequireComponent<engine::Slider>(world, names::kValueR, "slider");
  editor->ValueG = RequireComponent<engine::Slider>(world, names::kValueG, "slider");
  editor->ValueB = RequireComponent<engine::Slider>(world, names::kValueB, "slider");
  editor->PlayerPanel = RequireNamed(world, names::kPanelController);
  editor->ComputePanel = computer ? &computer->gameObject() : nullptr;
  editor->WorkCustomizePanel = RequireNamed(world, names::kPanelCustomize);
  if (engine::Transform* preview = panel->transform().Find("ColorPreview")) {
    editor->Preview = preview->gameObject().GetComponent<engine::Image>();
  }
  // The stripes, the counter's band, the sign and the facade band.
  const std::string prefix = names::kStoreColorPrefix;
  for (engine::MeshRenderer* renderer : world.FindObjectsOfType<engine::MeshRenderer>(true)) {
    // The name alone decides which surfaces take the store colour: a renderer joins when its
    // object's name begins with the prefix.
    if (renderer->gameObject().name().starts_with(prefix)) editor->Renders.emplace_back(renderer);
  }
  if (editor->Renders.empty()) engine::LogError("The store has no surface in the store colour");
  if (engine::GameObject* back = Child(*panel, "BtnBack")) {
    if (auto* button = back->GetComponent<engine::Button>()) {
      button->onClick.AddPersistent(editor, "BackOriginal");
    }
  }
  return editor;
}

// Binds a click to a method given by name, with an optional argument for the call. An object that
// exists but has no Button is passed over with no message here.
void OnClick(engine::World& world, const char* name, engine::Component* target, const char* method,
             engine::Arg arg = {}) {
  engine::GameObject* object = RequireNamed(world, name);
  auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  if (button) button->onClick.AddPersistent(target, method, std::move(arg));
}

void AttachPrices(engine::World& world) {
  engine::GameObject* panel = RequireNamed(world, names::kPanelPrices);
  if (!panel || panel->GetComponent<ShelfPrices>()) return;
  auto* prices = panel->AddComponent<ShelfPrices>();
  prices->ItemName = RequireComponent<engine::Text>(world, names::kPriceItemName, "text");
  prices->ItemIcon = RequireComponent<engine::Image>(world, names::kPriceItemIcon, "image");
  prices->CostText = RequireComponent<engine::Text>(world, names::kPriceCost, "text");
  prices->CurrentText = RequireComponent<engine::Text>(world, names::kPriceNow, "text");
  prices->RangeText = RequireComponent<engine::Text>(world, names::kPriceRange, "text");
  prices->MessageText = RequireComponent<engine::Text>(world, names::kPriceMessage, "text");
  prices->PriceField =
      RequireComponent<engine::InputField>(world, names::kPriceField, "input field");
  // One Step method serves four buttons: the sign gives the direction and the constant the size.
  // The cast comes before the minus sign, so the negation is done on an int whatever type the
  // constant has.
  OnClick(world, names::kPriceMinusLarge, prices, "Step",
          -static_cast<int>(ShelfPrices::LargeStep));
  OnClick(world, names::kPriceMinusSmall, prices, "Step",
          -static_cast<int>(ShelfPrices::SmallStep));
  OnClick(world, names::kPricePlusSmall, prices, "Step", static_cast<int>(ShelfPrices::SmallStep));
  OnClick(world, names::kPricePlusLarge, prices, "Step", static_cast<int>(ShelfPrices::LargeStep));
  OnClick(world, names::kPriceConfirm, prices, "Confirm");
  OnClick(world, names::kPriceCancel, prices, "Cancel");
}

// The page's carousel: swiped, or stepped with its arrows; its dots follow
// the centred card.
void AttachCarousel(engine::World& world) {
  engine::GameObject* view = RequireNamed(world, "CustomizeCarousel");
  if (!view || view->GetComponent<Scrolling>()) return;
  auto* carousel = view->AddComponent<Scrolling>();
  carousel->Type = ShoppingScripts::Enum::TypeScroll::gesture;
  carousel->Content = RequireComponent<engine::RectTransform>(world, "CustomizeList", "rectangle");
  carousel->LeftButton = RequireComponent<engine::Button>(world, "CustomizeLeft", "button");
  carousel->RightButton = RequireComponent<engine::Button>(world, "CustomizeRight", "button");
  carousel->Spacing = 420;
  engine::GameObject* dots = RequireNamed(world, "CustomizeDots");
  if (!dots) return;
  std::vector<engine::Ref<engine::Image>> marks;
  for (int i = 0; i < dots->transform().childCount(); ++i) {
    // A child without an Image still takes a place in the list, so that position i keeps meaning
    // child i; the handler below skips the empty ones.
    marks.emplace_back(dots->transform().GetChild(i)->gameObject().GetComponent<engine::Image>());
  }
  // The list is captured by copy because the local one ends with this function while the handler
  // stays with the carousel. With three dots and card 1 centred, dot 1 gets kDotOn and dots 0 and
  // 2 get kDotOff.
  carousel->onCentred.Add([marks](int centred) {
    for (size_t i = 0; i < marks.size(); ++i) {
      if (marks[i]) marks[i]->SetColor(static_cast<int>(i) == centred ? kDotOn : kDotOff);
    }
  });
}

}  // namespace

void AttachCustomisation(engine::World& world, const GameData& data) {
  engine::GameObject* panel = RequireNamed(world, names::kPanelComputer);
  // Without the panel or its controller this is null, and the editor and the entries are still
  // attached, only with that reference empty.
  auto* computer = panel ? panel->GetComponent<ComputerController>() : nullptr;
  AttachEditor(world, computer);
  AttachPrices(world);
  AttachCarousel(world);
  engine::GameObject* page = RequireNamed(world, names::kPanelCustomize);
  engine::GameObject* player = RequireNamed(world, names::kPanelController);
  for (const Customisation& c : data.catalog.customisations) {
    engine::GameObject* entry = RequireNamed(world, c.name);
    if (!entry || entry->GetComponent<CustomiseShop>()) continue;
    auto* shop = entry->AddComponent<CustomiseShop>();
    shop->ComputerController = computer;
    shop->LevelTarget = c.level;
    shop->Price = c.price;
    shop->BtnShop = Child(*entry, "BtnShop");
    shop->BtnDone = Child(*entry, "BtnDone");
    if (engine::GameObject* state = Child(*entry, "State")) {
      shop->StateText = state->GetComponent<engine::Text>();
    }
    shop->CustomizePage = page;
    shop->PlayerContainer = player;
    // The catalog reader accepts only these three action words, so for loaded data exactly one
    // flag is true: "expandOne" gives false, true, false.
    shop->IsColorize = c.action == "colorize";
    shop->ExpandOne = c.action == "expandOne";
    shop->ExpandTwo = c.action == "expandTwo";
  }
}

}  // namespace aisle::content
