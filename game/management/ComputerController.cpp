/*
 * Runs the ordering computer, from the rows of goods through the basket to a paid delivery.
 * SpawnList shows one category and builds its rows when needed; each row carries a ManagerSpawning
 * record that SetQuantity fills and the basket button copies into ModesData. OrderBasket has the
 * hub check those lines, takes the cash and hands copies of them over. Sums are kept in whole
 * cents and turn into floats only to be stored or shown. The item lists in COMP also answer
 * lookups by name or icon.
 */
#include "game/management/ComputerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "game/ads/RewardEffectManager.h"
#include "game/core/SceneNames.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;
namespace names = ShoppingScripts::SceneNames;

namespace {

constexpr const char* kGreenDollar = "<color=#14EE00>$</color>";

engine::Transform* Child(engine::GameObject& row, std::string_view path) {
  return row.transform().Find(path);
}

engine::Text* TextAt(engine::GameObject& row, std::string_view path) {
  engine::Transform* t = Child(row, path);
  return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}

void SetShown(engine::Transform* t, bool shown) {
  if (t) t->gameObject().SetActive(shown);
}

// The quantity group's parts: "-", "+", the basket button (its third child)
// and the quantity field somewhere below it.
struct RowControls {
  engine::Transform* adding = nullptr;
  engine::Transform* minus = nullptr;
  engine::Transform* plus = nullptr;
  engine::Button* basket = nullptr;
  engine::InputField* field = nullptr;
};

// Looks the parts up afresh on each call, so nobody keeps pointers into a row that may be
// destroyed. Any part can be null, and without the quantity group all of them are.
RowControls ControlsOf(engine::GameObject& row) {
  RowControls c;
  c.adding = Child(row, names::kAdding);
  if (!c.adding) return c;
  c.minus = c.adding->Find(names::kMinus);
  c.plus = c.adding->Find(names::kPlus);
  if (c.adding->childCount() > 2) {
    c.basket = c.adding->GetChild(2)->gameObject().GetComponent<engine::Button>();
  }
  c.field = c.adding->gameObject().GetComponentInChildren<engine::InputField>(true);
  return c;
}

void ShowBasketButton(const RowControls& c, bool shown) {
  if (c.basket) c.basket->gameObject().SetActive(shown);
}

void ScrollToTop(engine::Transform& view) {
  if (auto* scroll = view.gameObject().GetComponent<engine::ScrollRect>()) {
    scroll->SetVerticalNormalizedPosition(1);
  }
}

// Every child but the first (the template), out of sight at once and gone
// at the end of the frame.
void DestroyCopies(engine::Transform& list) {
  // Counts down, so taking a child out cannot shift the ones still to be visited, and stops at 1
  // to spare the template at index 0: with four children it takes 3, 2, 1.
  for (int i = list.childCount() - 1; i >= 1; --i) {
    engine::GameObject& copy = list.GetChild(i)->gameObject();
    copy.SetActive(false);
    copy.world().Destroy(&copy);
  }
}

// PriceValue is the price of one unit; the multiplication by ItemsToSpawn happens where lines are
// summed.
ManagerSpawning LineOf(const ShopItem& item, int units) {
  ManagerSpawning line;
  line.ModelToLoad = item.OBJ;
  line.ItemsToSpawn = units;
  line.NameItem = item.NameItem;
  line.PriceValue = item.PriceItem;
  line.IsBigBox = item.IsBigBox;
  line.ShouldPlaceInside = item.ShouldPlaceInside;
  line.IconItem = item.ImageIcon;
  return line;
}

// Rows, the basket and the order all pass lines on through this function. A field added to the
// line has to be added here and in LineOf, or it gets lost on the way.
void CopyLine(ManagerSpawning& to, const ManagerSpawning& from) {
  to.ModelToLoad = from.ModelToLoad;
  to.ItemsToSpawn = from.ItemsToSpawn;
  to.NameItem = from.NameItem;
  to.PriceValue = from.PriceValue;
  to.IsBigBox = from.IsBigBox;
  to.ShouldPlaceInside = from.ShouldPlaceInside;
  to.IconItem = from.IconItem;
}

// LateUpdate passes false because it reads the cash every frame and would fill the log; CashCents
// passes true.
float ReadCash(bool report) {
  float cash = ShopBackend::GetValueFromFloat(ShopStrings::CashValue);
  if (std::isfinite(cash)) return cash;
  if (report) engine::LogError("The stored cash is not a number; it counts as 0");
  return 0;
}

}  // namespace

// ---- opening ----

void ComputerController::OnEnable() {
  for (const auto& category : COMP) {
    if (!category) continue;
    engine::GameObject* holder = category->Holder();
    if (category->OriginalName.empty() && holder) category->OriginalName = holder->name();
    category->TakeController();
  }
  // The computer opens on the catalog, whatever page it was left on.
  if (PanelShop) PanelShop->SetActive(true);
  if (PanelCustomize) PanelCustomize->SetActive(false);
  if (PanelBasket) PanelBasket->SetActive(true);
  // Opens the first category that exists, by its button's click where it has one, so that anything
  // else wired to the click runs too. The loop above must have bound the buttons by now.
  for (const auto& category : COMP) {
    if (!category) continue;
    if (auto* button = category->GetComponent<engine::Button>()) {
      button->onClick.Invoke();
    } else {
      SpawnList(category.get());
    }
    break;
  }
  // The reward button shows from the second opening on.
  const std::string& seenKey = gameObject().name();
  // The mark is kept under the object's own name, so renaming the object makes the next opening
  // count as the first.
  if (ShopBackend::GetValueFromFloat(seenKey) != 0) {
    if (RewardHelper) RewardHelper->SetActive(true);
  } else {
    ShopBackend::SaveData(seenKey, "1", DataType::floatV);
  }
  // Forgets the balance last written, so that the next LateUpdate writes the text again.
  shownCash_ = kNotShown;
}

void ComputerController::LateUpdate() {
  if (!PriceCash) return;
  int64_t cents = Cents(ReadCash(false));
  // Compared in cents, so the text is rebuilt only when the amount the player sees has changed.
  if (cents == shownCash_) return;
  shownCash_ = cents;
  PriceCash->text = "Shop Balance: $" + ShopBackend::FixedText(Money(cents));
}

// ---- the catalog ----

float ComputerController::StoredLevel() {
  return ShopBackend::GetValueFromFloat(ShopStrings::StoreLevel);
}

// Searches on first use and keeps the handle. If the hub was not found or has since been
// destroyed, the next call searches again, and callers have to cope with null.
ShoppingController* ComputerController::Hub() const {
  if (!hub_) hub_ = world().FindObjectOfType<ShoppingController>(true);
  return hub_.get();
}

// The smaller of MaxLineUnits and the slots of a small box. Without a hub or slots MaxLineUnits
// alone holds: if it were 10, then 8 slots would give 8, and 0 slots would give 10.
int ComputerController::MaxUnits() const {
  ShoppingController* hub = Hub();
  int slots = hub ? hub->SmallBoxSlots() : 0;
  return slots > 0 ? std::min(MaxLineUnits, slots) : MaxLineUnits;
}

// Hides the views of all categories before showing one, so two lists never overlap; a null Holder
// leaves them all hidden. ClearRows resets IsBuilt, which is what makes the check after it build
// the rows again.
void ComputerController::SpawnList(ComputerButtons* Holder) {
  for (const auto& category : COMP) {
    if (!category || !category->ScroolView) continue;
    ScrollToTop(*category->ScroolView);
    category->ScroolView->gameObject().SetActive(false);
  }
  if (!Holder) return;
  // Rows built at another level are built again, so the locks follow it.
  if (Holder->IsBuilt && Holder->BuiltAtLevel != StoredLevel()) ClearRows(*Holder);
  if (!Holder->IsBuilt) BuildRows(*Holder);
  if (Holder->ScroolView) Holder->ScroolView->gameObject().SetActive(true);
}

void ComputerController::BuildRows(ComputerButtons& category) {
  engine::Transform* content = category.ContentContainer.get();
  if (!content || content->childCount() == 0) {
    // IsBuilt stays false on this way out, so the next showing tries to build again.
    engine::LogError("Catalog category without a row template: " + category.OriginalName);
    return;
  }
  // Read once for the whole build, so the locks on the rows and the BuiltAtLevel stored at the end
  // agree.
  const float level = StoredLevel();
  const engine::GameObject& rowTemplate = content->GetChild(0)->gameObject();
  for (const ShopItem& item : category.Items) {
    engine::GameObject* row = world().Instantiate(rowTemplate, content);
    row->SetName(item.NameItem);
    // The record starts with the model alone; SetQuantity fills in the rest once units are chosen.
    row->AddComponent<ManagerSpawning>()->ModelToLoad = item.OBJ;
    if (auto* t = TextAt(*row, names::kItemName)) t->text = item.NameItem;
    if (auto* t = TextAt(*row, names::kItemDescription)) t->text = item.DescriptionItem;
    if (auto* t = TextAt(*row, names::kItemPrice))
      t->text = ShopBackend::FloatText(item.PriceItem) + "$";
    if (engine::Transform* image = Child(*row, names::kItemImage)) {
      if (auto* picture = image->gameObject().GetComponent<engine::Image>()) {
        picture->sprite = item.ImageIcon;
      }
    }
    if (LockPanel) {
      engine::GameObject* lock = world().Instantiate(*LockPanel, &row->transform());
      // LockRow finds the lock by name among the row's children, so the copy takes the panel's
      // name, and that name has to equal kLevelLock.
      lock->SetName(LockPanel->name());
      lock->SetActive(false);
    }
    RowControls controls = ControlsOf(*row);
    // These goods go into the basket one unit per click: the steps and the field are hidden, and
    // the basket button keeps the one-unit action from BindRow.
    if (item.AddToBasket) {
      SetShown(controls.adding, true);
      SetShown(controls.minus, false);
      SetShown(controls.plus, false);
      if (controls.field) controls.field->gameObject().SetActive(false);
      ShowBasketButton(controls, true);
    }
    BindRow(*row, item);
    // Goods open one level early: at level 4 an item of Level 5 stays open, since 4 + 1 is not
    // below 5, while Level 6 is locked. This has to follow the AddToBasket branch, which would
    // otherwise show the basket button again.
    if (level + 1 < static_cast<float>(item.Level)) LockRow(*row, item);
    row->SetActive(true);
  }
  if (engine::GameObject* holder = category.Holder()) holder->SetName(category.OriginalName + "+");
  category.IsBuilt = true;
  category.BuiltAtLevel = level;
}

void ComputerController::ClearRows(ComputerButtons& category) {
  // The old copies are hidden now but leave at the end of the frame, so rows rebuilt in the same
  // frame may briefly share the list with them.
  if (category.ContentContainer) DestroyCopies(*category.ContentContainer);
  if (engine::GameObject* holder = category.Holder()) {
    if (!category.OriginalName.empty()) holder->SetName(category.OriginalName);
  }
  category.IsBuilt = false;
}

// The actions capture the item by value, so they do not depend on the category's Items staying
// where they are. The steps and the field also hold a handle to the row and do nothing once it is
// gone.
void ComputerController::BindRow(engine::GameObject& row, const ShopItem& item) {
  RowControls controls = ControlsOf(row);
  engine::Ref<ComputerController> self(this);
  engine::Ref<engine::GameObject> rowRef(&row);
  auto bind = [](engine::Transform* t, std::function<void()> action) {
    if (!t) return;
    if (auto* button = t->gameObject().GetComponent<engine::Button>()) {
      button->RemoveAllListeners();
      button->AddListener(std::move(action));
    }
  };
  bind(controls.minus, [self, rowRef, item] {
    if (self && rowRef) self->Step(rowRef.get(), item, -QuantityStep);
  });
  bind(controls.plus, [self, rowRef, item] {
    if (self && rowRef) self->Step(rowRef.get(), item, QuantityStep);
  });
  if (controls.basket) {
    controls.basket->RemoveAllListeners();
    // The action until a quantity is chosen; SetQuantity then replaces it with one that adds the
    // row's record, except for AddToBasket goods.
    controls.basket->AddListener([self, item] {
      if (self) self->AddItemToBasket(LineOf(item, 1));
    });
  }
  if (controls.field) {
    // A typed quantity is held to what a box carries, as the steps are.
    controls.field->onValueChanged.RemoveAllListeners();
    controls.field->onValueChanged.AddListener([self, rowRef, item](const std::string& typed) {
      if (!self || !rowRef) return;
      // A typed 250 under a limit of 20 becomes 20, and SetQuantity writes that back into the
      // field.
      int units = std::clamp(ShopBackend::ExtractNumberFromString(typed), 0, self->MaxUnits());
      self->SetQuantity(*rowRef, item, units);
    });
  }
}

void ComputerController::LockRow(engine::GameObject& row, const ShopItem& item) {
  engine::Transform* lock = nullptr;
  // There is no early exit, so the last child with the lock's name is the one used.
  for (int i = 0; i < row.transform().childCount(); ++i) {
    engine::Transform* child = row.transform().GetChild(i);
    if (child->gameObject().name() == names::kLevelLock) lock = child;
  }
  if (!lock) return;
  lock->gameObject().SetActive(true);
  RowControls controls = ControlsOf(row);
  SetShown(controls.minus, false);
  SetShown(controls.plus, false);
  ShowBasketButton(controls, false);
  if (controls.field) controls.field->gameObject().SetActive(false);
  if (auto* text = lock->gameObject().GetComponentInChildren<engine::Text>(true)) {
    text->text = "LEVEL " + std::to_string(item.Level);
  }
  lock->SetLocalScale({1.03f, 1.02f, 1});
  lock->SetLocalPosition({0, 0, 0});
  if (auto* background = row.GetComponent<engine::Image>()) background->sprite = LockLevel;
}

// Starts from what the field shows and clamps before and after the step, so an uneven remainder
// lands on the limit. With a step of 5 and a limit of 20, 18 goes up to 23 and is held to 20,
// while 3 goes down to -2 and is held to 0.
void ComputerController::Step(engine::GameObject* row, const ShopItem& item, int delta) {
  RowControls controls = ControlsOf(*row);
  const int most = MaxUnits();
  int units = controls.field ? ShopBackend::ExtractNumberFromString(controls.field->text()) : 0;
  units = std::clamp(units, 0, most);
  if (delta > 0 && units < most) units += delta;
  if (delta < 0 && units >= 1) units += delta;
  SetQuantity(*row, item, std::clamp(units, 0, most));
}

void ComputerController::SetQuantity(engine::GameObject& row, const ShopItem& item, int units) {
  RowControls controls = ControlsOf(row);
  if (controls.field) {
    // An emptied field stays empty while the player types.
    std::string text = std::to_string(units);
    if (controls.field->text() != text && !(units == 0 && controls.field->text().empty())) {
      // The field's change listener calls this method, so a notifying write would lead straight
      // back in here.
      controls.field->SetTextWithoutNotify(text);
    }
  }
  // The record keeps its previous values at 0; hiding the basket button is what stops them from
  // being added.
  if (units == 0) {
    ShowBasketButton(controls, false);
    return;
  }
  auto* record = row.GetComponent<ManagerSpawning>();
  if (!record) record = row.AddComponent<ManagerSpawning>();
  CopyLine(*record, LineOf(item, units));
  if (item.AddToBasket || !controls.basket) return;
  ShowBasketButton(controls, true);
  // The line is a copy of the row's selection at the moment of the click.
  engine::Ref<ComputerController> self(this);
  engine::Ref<ManagerSpawning> recordRef(record);
  // Replaced rather than added to, so one click adds one line however often the quantity was
  // changed before.
  controls.basket->RemoveAllListeners();
  controls.basket->AddListener([self, recordRef] {
    if (self && recordRef) self->AddItemToBasket(*recordRef);
  });
}

// ---- the basket ----

int64_t ComputerController::Cents(float money) {
  if (!std::isfinite(money)) return 0;
  // Halves to the even cent, as the checkouts book a sale: the balance, the
  // order and the sale must read one stored cash as the same cents.
  const double cents = std::nearbyint(static_cast<double>(money) * 100.0);
  // For example, 0.125 gives 12.5 and rounds to 12, while 0.375 gives 37.5 and rounds to 38. The
  // clamp has to come before the cast, because converting a double outside the range of int64_t is
  // undefined.
  return static_cast<int64_t>(std::clamp(cents, -double(MaxCents), double(MaxCents)));
}

float ComputerController::Money(int64_t cents) {
  return static_cast<float>(static_cast<double>(cents) / 100.0);
}

int64_t ComputerController::CashCents() { return Cents(ReadCash(true)); }

// Each accepted call appends a line of its own: the same goods added twice take up two of the
// MaxBasketLines places and are not merged.
void ComputerController::AddItemToBasket(const ManagerSpawning& MD) {
  ShoppingController* hub = Hub();
  if (ModesData.size() >= MaxBasketLines) {
    if (hub) hub->SpawnNotification({"MAX ORDER 5 ITEMS"});
    return;
  }
  if (MD.ItemsToSpawn <= 0) {
    engine::LogWarning("A basket line without units is not added: " + MD.NameItem);
    return;
  }
  ModesData.emplace_back();
  ManagerSpawning& line = ModesData.back();
  CopyLine(line, MD);
  // The limit is applied again here, so it holds for the line whatever the caller passed in.
  line.ItemsToSpawn = std::min(line.ItemsToSpawn, MaxUnits());
  // The unit price is rounded to cents before it is multiplied, as in OrderBasket, so the total
  // shown and the total charged match: 3 units at 1.99 make 3 * 199 = 597 cents.
  const int64_t lineCents = Cents(line.PriceValue) * line.ItemsToSpawn;
  totalCents_ += lineCents;
  TotalPricePaid = Money(totalCents_);

  if (BasketSall) {
    // BasketSall is the template of a basket line and stays hidden itself. Its copy gets the name
    // in child 1 and the price of the whole line in child 2, and is shown once both are set.
    // ClearAllBasket spares only the list's first child, so the template has to be that child.
    BasketSall->SetActive(false);
    engine::GameObject* shown = world().Instantiate(*BasketSall, BasketSall->transform().parent());
    engine::Transform& t = shown->transform();
    if (t.childCount() > 1) {
      if (auto* name = t.GetChild(1)->gameObject().GetComponent<engine::Text>()) {
        name->text = line.NameItem + " x" + std::to_string(line.ItemsToSpawn);
      }
    }
    if (t.childCount() > 2) {
      if (auto* price = t.GetChild(2)->gameObject().GetComponent<engine::Text>()) {
        price->text = ShopBackend::FloatText(Money(lineCents)) + "$";
      }
    }
    shown->SetActive(true);
  }
  if (TotalItems) TotalItems->text = std::to_string(ModesData.size());
  if (ClearBasket) ClearBasket->SetActive(true);
  if (OrderBtn) OrderBtn->SetActive(true);
  if (TotalPrice) TotalPrice->text = ShopBackend::FloatText(TotalPricePaid) + kGreenDollar;
}

void ComputerController::ClearAllBasket() {
  ModesData.clear();
  if (ClearBasket) ClearBasket->SetActive(false);
  if (OrderBtn) OrderBtn->SetActive(false);
  if (BasketSall && BasketSall->transform().parent()) {
    DestroyCopies(*BasketSall->transform().parent());
  }
  // Both totals go back together: AddItemToBasket derives TotalPricePaid from totalCents_, so
  // cents left over here would return with the next line.
  totalCents_ = 0;
  TotalPricePaid = 0;
  if (TotalPrice) TotalPrice->text = std::string("0") + kGreenDollar;
  if (TotalItems) TotalItems->text = "0";
}

void ComputerController::OrderBasket() {
  if (ModesData.empty()) return;
  ShoppingController* hub = Hub();
  if (!hub) {
    engine::LogError("No store hub; the order is not placed");
    return;
  }
  // The total comes from the lines themselves, in cents.
  int64_t total = 0;
  for (const ManagerSpawning& line : ModesData) total += Cents(line.PriceValue) * line.ItemsToSpawn;
  const int64_t cash = CashCents();
  // Equal is enough: 1000 cents pay for an order of 1000 and leave 0. Whole cents keep float
  // remainders from deciding this.
  if (cash >= total) {
    // Every line is checked first: an order arrives whole and paid, or not
    // at all.
    std::string refused;
    // Ends at the first line the hub objects to. Nothing has been paid or cleared by then, so a
    // refused basket stays as it was.
    for (size_t n = 0; n < ModesData.size() && refused.empty(); ++n) {
      std::string problem = hub->DeliveryProblem(ModesData[n], static_cast<int>(n));
      if (problem.empty()) continue;
      engine::LogError("Order refused, " + ModesData[n].NameItem + ": " + problem);
      refused = ModesData[n].NameItem;
    }
    if (refused.empty()) {
      ShopBackend::SaveData(ShopStrings::CashValue, ShopBackend::FloatText(Money(cash - total)),
                            DataType::floatV);
      std::vector<std::string> names;
      names.reserve(ModesData.size());
      for (const ManagerSpawning& line : ModesData) names.push_back(line.NameItem);
      std::vector<ManagerSpawning> lines;
      lines.reserve(ModesData.size());
      for (const ManagerSpawning& line : ModesData) CopyLine(lines.emplace_back(), line);
      // Has to come after the names and lines are copied out, because it empties ModesData; the
      // hub works from the copies.
      ClearAllBasket();
      hub->SpawnNotification(names, lines);
    } else {
      hub->SpawnNotification({"CANNOT DELIVER " + refused});
    }
  } else {
    hub->SpawnNotification({"NO ENOUGH MONEY"});
  }
  // Reached whether the order was paid or refused. Once the key is stored it no longer reads 0, so
  // later orders skip the write.
  if (ShopBackend::GetValueFromInt(FirstOrderKey) == 0) {
    ShopBackend::SaveData(FirstOrderKey, "1", DataType::IntV);
  }
}

// ---- the panel ----

void ComputerController::GetRewardValue() {
  ShopBackend::SaveData(RewardRequestKey, "1", DataType::IntV);
  // The ad timer waits while the rewarded ad is asked for.
  if (RewardEffectManager* effects = RewardEffectManager::instance()) {
    effects->isRewardedVideoPlaying = true;
  }
  if (RewardHelper) {
    // Keeps a second press from filing the request again.
    if (auto* button = RewardHelper->GetComponent<engine::Button>()) button->interactable = false;
  }
}

void ComputerController::OpenBasket() {
  if (PanelBasket) PanelBasket->SetActive(true);
}

// True only shows the catalog page. False also resets it: the basket is emptied and all rows are
// destroyed, so each category is built afresh, at the level of that moment, when it is next shown.
void ComputerController::OpenShop(bool Mode) {
  if (Mode) {
    if (PanelShop) PanelShop->SetActive(true);
    return;
  }
  if (PanelShop) PanelShop->SetActive(false);
  ClearAllBasket();
  for (const auto& category : COMP) {
    if (!category) continue;
    ClearRows(*category);
    if (category->ScroolView) {
      ScrollToTop(*category->ScroolView);
      category->ScroolView->gameObject().SetActive(false);
    }
  }
  if (PanelBasket) PanelBasket->SetActive(true);
}

void ComputerController::OpenCustomize(bool Mode) {
  if (PanelCustomize) PanelCustomize->SetActive(Mode);
}

// ---- the catalog as the registry of goods ----

const ShopItem* ComputerController::FindItem(std::string_view NameItem) const {
  for (const auto& category : COMP) {
    if (!category) continue;
    for (const ShopItem& item : category->Items) {
      // Points into the category's own list, so it must not be kept across a change to Items. If
      // two goods share a name, the first in COMP order is returned.
      if (item.NameItem == NameItem) return &item;
    }
  }
  return nullptr;
}

const ShopItem* ComputerController::FindItemByIcon(std::string_view IconName) const {
  for (const auto& category : COMP) {
    if (!category) continue;
    for (const ShopItem& item : category->Items) {
      if (item.ImageIcon.name == IconName) return &item;
    }
  }
  return nullptr;
}

// An unknown name yields a default-constructed sprite, so callers always get a value and need no
// null check.
engine::Sprite ComputerController::FindIcon(std::string_view IconName) const {
  const ShopItem* item = FindItemByIcon(IconName);
  return item ? item->ImageIcon : engine::Sprite{};
}

std::span<const engine::NamedMethod> ComputerController::Methods() const {
  // Static because the returned span only refers to the table, which has to outlive the call.
  static const engine::NamedMethod methods[] = {
      {"OpenShop",
       [](engine::Component& c, const engine::Arg& arg) {
         // A missing argument, or one that is not a bool, counts as true, so a bare call opens the
         // page.
         const bool* b = std::get_if<bool>(&arg);
         static_cast<ComputerController&>(c).OpenShop(b ? *b : true);
       }},
      {"OpenCustomize",
       [](engine::Component& c, const engine::Arg& arg) {
         const bool* b = std::get_if<bool>(&arg);
         static_cast<ComputerController&>(c).OpenCustomize(b ? *b : true);
       }},
      {"OpenBasket", [](engine::Component& c,
                        const engine::Arg&) { static_cast<ComputerController&>(c).OpenBasket(); }},
      {"ClearAllBasket",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<ComputerController&>(c).ClearAllBasket();
       }},
      {"OrderBasket",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<ComputerController&>(c).OrderBasket();
       }},
      {"GetRewardValue",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<ComputerController&>(c).GetRewardValue();
       }},
  };
  return methods;
}
