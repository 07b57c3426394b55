/*
 * Builds the shop computer's catalog screen: the controller gets its panels and texts, each
 * category button gets its list of goods from the catalog data, and the screen's buttons are bound
 * to the controller's methods. Scene objects are found by name, so the panel and buttons must
 * exist beforehand. An existing controller marks the work as done.
 */
#include "content/ComputerState.h"

#include <string>

#include "content/Data.h"
#include "content/Kit.h"
#include "content/hud/PanelSwitch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"

namespace aisle::content {

namespace {

engine::Ref<engine::Text> TextNamed(engine::World& world, const std::string& name) {
  return RequireComponent<engine::Text>(world, name, "text");
}

// A missing object gives null, so the field that takes it stays empty.
engine::Ref<engine::Transform> TransformNamed(engine::World& world, const std::string& name) {
  engine::GameObject* object = RequireNamed(world, name);
  return object ? &object->transform() : nullptr;
}

// Copies one catalog record into the form the category buttons hold. An entry whose model template
// is missing is logged but still returned, with a null OBJ, so it keeps its place in the list.
ShopItem Entry(engine::World& world, const CatalogItem& item) {
  ShopItem entry;
  entry.NameItem = item.name;
  entry.DescriptionItem = item.description;
  entry.PriceItem = item.price;
  entry.Level = item.level;
  entry.OBJ = world.LoadTemplate(item.modelName());
  if (!entry.OBJ) engine::LogError("No model template for catalog entry " + item.name);
  entry.ImageIcon.name = item.icon;
  entry.AddToBasket = item.addToBasket;
  entry.IsBigBox = item.bigBox;
  entry.ShouldPlaceInside = item.placeInside;
  return entry;
}

// Scene-bound, so the HUD's run-time re-binding leaves them alone.
void Bind(engine::World& world, const std::string& name, engine::Component* target,
          const std::string& method, engine::Arg arg = {}) {
  // A missing object, or one without a Button, leaves the click unbound and the others unaffected.
  engine::GameObject* object = RequireNamed(world, name);
  auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
  if (!button) return;
  // The method is given by name as text, so renaming it in the target class means changing the
  // string here too.
  button->onClick.AddPersistent(target, method, std::move(arg));
}

}  // namespace

void AttachComputer(engine::World& world, const GameData& data) {
  engine::GameObject* panel = RequireNamed(world, names::kPanelComputer);
  // Returning early on a second call also keeps the clicks below from being bound twice.
  if (!panel || panel->GetComponent<ComputerController>()) return;
  auto* computer = panel->AddComponent<ComputerController>();
  computer->PanelShop = RequireNamed(world, names::kPanelShop);
  computer->PanelCustomize = RequireNamed(world, names::kPanelCustomize);
  computer->PanelBasket = RequireNamed(world, names::kPanelBasket);
  computer->ClearBasket = RequireNamed(world, names::kClearBasket);
  computer->OrderBtn = RequireNamed(world, names::kOrderBtn);
  computer->BasketSall = RequireNamed(world, names::kBasketSall);
  computer->LockPanel = RequireNamed(world, names::kLevelLock);
  computer->RewardHelper = RequireNamed(world, names::kRewardHelper);
  computer->LockLevel.name = "DimPanel";
  computer->PriceCash = TextNamed(world, names::kPriceCash);
  computer->TotalItems = TextNamed(world, names::kTotalItems);
  computer->TotalPrice = TextNamed(world, names::kTotalPrice);

  for (const Category& c : data.catalog.categories) {
    engine::GameObject* button = RequireNamed(world, c.button);
    if (!button) continue;
    auto* category = button->AddComponent<ComputerButtons>();
    category->ControllerCOMP = computer;
    // View and content are found by the button's name plus a fixed suffix, so renaming a category
    // button in the data means renaming these two objects as well.
    category->ScroolView = TransformNamed(world, c.button + names::kCategoryView);
    category->ContentContainer = TransformNamed(world, c.button + names::kCategoryContent);
    category->Items.reserve(c.items.size());
    for (const CatalogItem& item : c.items) category->Items.push_back(Entry(world, item));
    // The list follows catalog order, but a category whose button is missing is skipped, so a
    // position here can differ from its position in the data.
    computer->COMP.emplace_back(category);
  }

  Bind(world, names::kClearBasket, computer, "ClearAllBasket");
  Bind(world, names::kOrderBtn, computer, "OrderBasket");
  Bind(world, names::kRewardHelper, computer, "GetRewardValue");
  // Leaving the computer closes the catalog and empties the basket; the hub
  // hides the panel itself.
  Bind(world, names::kTurnOff, computer, "OpenShop", false);
  // Shop carries two clicks: one closes the customize panel, the other opens the shop.
  Bind(world, names::kShop, computer, "OpenCustomize", false);
  Bind(world, names::kShop, computer, "OpenShop", true);
  Bind(world, names::kCustomization, computer, "OpenCustomize", true);
  if (computer->PanelShop) {
    // An existing switch is reused, so the panel does not end up with two.
    auto* shop = computer->PanelShop->GetComponent<PanelSwitch>();
    if (!shop) shop = computer->PanelShop->AddComponent<PanelSwitch>();
    // Customization thus opens its own panel and also hides the shop's; without a shop panel only
    // the first is bound.
    Bind(world, names::kCustomization, shop, "Hide");
  }
}

}  // namespace aisle::content
