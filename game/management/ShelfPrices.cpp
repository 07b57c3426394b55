/*
 * Lets the player reprice the goods on one shelf row, within limits tied to the computer's catalog
 * price. Open takes the row's first unit, looks up its cost and fills the panel; Step and Confirm
 * then read the text field through ParseCents, and Confirm hands the price to the row. The row
 * remembered by Open links these calls: without it Step and Confirm do nothing, and Cancel clears
 * it. Amounts stay in whole cents until the row receives its price.
 */
#include "game/management/ShelfPrices.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ShoppingController.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerController.h"
#include "game/management/ShopItem.h"
#include "game/player/Racks.h"

namespace {

// The first unit on the row.
ItemInfo* FirstUnit(const Racks& row) {
  for (const auto& slot : row.SlotsMenu) {
    // Only the first child of a slot is examined; if it carries no ItemInfo, the search moves on
    // to the next slot.
    if (!slot || slot->childCount() == 0) continue;
    if (auto* info = slot->GetChild(0)->gameObject().GetComponent<ItemInfo>()) return info;
  }
  return nullptr;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

// The whole text must match, apart from outer spaces. "3.5" gives 350, "3." gives 300 and ".5"
// gives 50, while "", ".", "-1" and "1.234" give no value.
std::optional<int64_t> ShelfPrices::ParseCents(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int64_t whole = 0;
  size_t digits = 0, at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
    // Testing before each multiplication keeps `whole` near MaxCents / 100 at most, so the final
    // `whole * 100` stays far inside 64 bits.
    if (whole > ComputerController::MaxCents / 1000) return std::nullopt;
    whole = whole * 10 + (text[at] - '0');
  }
  int64_t cents = 0;
  size_t decimals = 0;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++decimals) {
      if (decimals >= 2) return std::nullopt;
      cents = cents * 10 + (text[at] - '0');
    }
    if (decimals == 0 && digits == 0) return std::nullopt;
  }
  if (at != text.size() || (digits == 0 && decimals == 0)) return std::nullopt;
  // A single decimal means tenths: the 5 in "3.5" becomes 50 cents.
  if (decimals == 1) cents *= 10;
  return whole * 100 + cents;
}

// The cents are padded to two digits, so 1205 gives "12.05" and not "12.5", which ParseCents would
// read as 1250.
std::string ShelfPrices::CentsText(int64_t cents) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%02" PRId64, cents / 100, cents % 100);
  return buffer;
}

float ShelfPrices::TakeChance(float price, float catalog) {
  if (!std::isfinite(price) || !std::isfinite(catalog) || catalog <= 0) return 1;
  // The chance is 1 up to the catalog price and falls to 0 at twice that price: with a catalog
  // price of 4, a price of 5 gives 2 - 1.25 = 0.75.
  return std::clamp(2 - price / catalog, 0.0f, 1.0f);
}

std::optional<float> ShelfPrices::CatalogPrice(const ComputerController* catalog,
                                               std::string_view itemName) {
  const ShopItem* entry = catalog ? catalog->FindItem(itemName) : nullptr;
  // No value means the item is not in the catalog, which stays distinct from an entry priced 0.
  if (!entry) return std::nullopt;
  return entry->PriceItem;
}

void ShelfPrices::Say(const std::string& message) {
  if (MessageText) {
    MessageText->text = message;
    MessageText->gameObject().SetActive(!message.empty());
  }
}

void ShelfPrices::Open(Racks* row) {
  ItemInfo* unit = row ? FirstUnit(*row) : nullptr;
  if (!unit) return;
  const ShoppingController* hub = row->Controller.get();
  const ComputerController* catalog = hub && hub->ComputerController
                                          ? hub->ComputerController.get()
                                          : world().FindObjectOfType<ComputerController>(true);
  const std::optional<float> cost = CatalogPrice(catalog, unit->ItemName);
  // A cost that rounds to no cents, or is not a finite number, reads as 0 here, and the panel is
  // not opened for it.
  if (!cost || ComputerController::Cents(*cost) <= 0) {
    engine::LogWarning("No catalog price for " + unit->ItemName + "; its price stays");
    return;
  }
  // The returns above leave any row opened earlier in place; from here on the panel works for this
  // one.
  row_ = row;
  lowest_ = ComputerController::Cents(*cost);
  SetText(ItemName, unit->ItemName);
  if (ItemIcon) ItemIcon->sprite = unit->IconItem;
  SetText(CostText, "COST $" + CentsText(lowest_));
  const int64_t now = ComputerController::Cents(unit->Priceitem);
  SetText(CurrentText, "NOW $" + CentsText(now));
  SetText(RangeText, "$" + CentsText(LowestCents()) + " TO $" + CentsText(HighestCents()));
  // The field starts within the limits even when the current price lies outside them, so it can
  // differ from the "NOW" line.
  if (PriceField) PriceField->SetText(CentsText(std::clamp(now, LowestCents(), HighestCents())));
  Say("");
  gameObject().SetActive(true);
}

void ShelfPrices::Step(int64_t cents) {
  if (!row_ || !PriceField) return;
  const std::optional<int64_t> typed = ParseCents(PriceField->text());
  // Unreadable text counts as the lowest price before the step is added. The clamp comes after the
  // step, so a typed price out of range is also pulled back.
  const int64_t from = typed ? *typed : LowestCents();
  PriceField->SetText(CentsText(std::clamp(from + cents, LowestCents(), HighestCents())));
  Say("");
}

void ShelfPrices::Confirm() {
  Racks* row = row_.get();
  if (!row || !PriceField) return;
  // Unlike Step, Confirm does not clamp: a price out of range is refused with a message and the
  // panel stays open for a correction.
  const std::optional<int64_t> price = ParseCents(PriceField->text());
  if (!price) {
    Say("ENTER A PRICE LIKE " + CentsText(LowestCents()));
    return;
  }
  if (*price < LowestCents()) {
    Say("AT LEAST $" + CentsText(LowestCents()) + ", WHAT IT COSTS");
    return;
  }
  if (*price > HighestCents()) {
    Say("AT MOST $" + CentsText(HighestCents()) + ", TWICE WHAT IT COSTS");
    return;
  }
  if (!row->HasItems()) {
    Cancel();  // sold out while the panel was open
    return;
  }
  row->UpdatePrice(ComputerController::Money(*price));
  Cancel();
}

void ShelfPrices::Cancel() {
  // Forgetting the row makes a later Step or Confirm return at once.
  row_ = nullptr;
  gameObject().SetActive(false);
}

std::span<const engine::NamedMethod> ShelfPrices::Methods() const {
  // The returned span only points at this table, so the table has to be static to outlive the
  // call.
  static const engine::NamedMethod methods[] = {
      {"Confirm",
       [](engine::Component& c, const engine::Arg&) { static_cast<ShelfPrices&>(c).Confirm(); }},
      {"Cancel",
       [](engine::Component& c, const engine::Arg&) { static_cast<ShelfPrices&>(c).Cancel(); }},
      {"Step",
       [](engine::Component& c, const engine::Arg& arg) {
         const float* f = std::get_if<float>(&arg);
         const int* i = std::get_if<int>(&arg);
         // A float is rounded, so 49.9999 steps by 50 cents. An argument of another type steps by
         // 0, which still clamps and reformats the field.
         static_cast<ShelfPrices&>(c).Step(f ? static_cast<int64_t>(std::lround(*f)) : i ? *i : 0);
       }},
  };
  return methods;
}
