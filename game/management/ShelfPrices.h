#pragma once
// The prices panel: sets the selling price of the good on one shelf row.
// The price ranges from the good's catalog price to twice it; confirming
// writes the row's labels, every unit's price and the row's slot records,
// so the price survives a restart and the checkout charges it.
//
// Customers answer the price: at the catalog price a good is always taken,
// above it the chance falls linearly to none at twice the price.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/player/Racks.h"

class ComputerController;

class ShelfPrices : public engine::Behaviour<ShelfPrices> {
 public:
  static constexpr int64_t SmallStep = 10;   // cents
  static constexpr int64_t LargeStep = 100;  // cents

  engine::Ref<engine::Text> ItemName;
  engine::Ref<engine::Image> ItemIcon;
  engine::Ref<engine::Text> CostText;     // what it costs on the computer
  engine::Ref<engine::Text> CurrentText;  // what it sells at now
  engine::Ref<engine::Text> RangeText;
  engine::Ref<engine::Text> MessageText;  // why a price was refused
  engine::Ref<engine::InputField> PriceField;

  // Opens the panel for `row`; a row without goods, or with a good the
  // catalog does not know, opens nothing.
  void Open(Racks* row);
  void Step(int64_t cents);
  // Sets the typed price, or says why it cannot be.
  void Confirm();
  void Cancel();

  Racks* row() const { return row_.get(); }
  int64_t LowestCents() const { return lowest_; }
  int64_t HighestCents() const { return 2 * lowest_; }

  // A plain decimal number ("2", "2.5", "2.50") of at most two decimals, in
  // cents; none for anything else (signs, exponents, "nan", "1,5").
  static std::optional<int64_t> ParseCents(std::string_view text);
  // "2.50"
  static std::string CentsText(int64_t cents);
  // The chance that a customer takes a good at `price` that costs `catalog`
  // on the computer.
  static float TakeChance(float price, float catalog);
  // The catalog price of `itemName`, or none.
  static std::optional<float> CatalogPrice(const ComputerController* catalog,
                                           std::string_view itemName);

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void Say(const std::string& message);

  engine::Ref<Racks> row_;
  int64_t lowest_ = 0;
};
