#pragma once
// The ordering computer: the catalog by category, the basket of at most five
// lines, and the order that pays for the basket and has it delivered. Its
// catalog is also the game's registry of goods: the restore and the racks
// find an item's model and icon through FindItem and FindIcon.
//
// Money is counted in whole cents here, so a balance of 12.50 always pays
// for an order of 12.50.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ManagerSpawning.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ShopItem.h"

class ShoppingController;

class ComputerController : public engine::Behaviour<ComputerController> {
 public:
  static constexpr int MaxBasketLines = 5;
  // The most units one line carries: the steps go 0, 4, 8, 12.
  static constexpr int MaxLineUnits = 12;
  static constexpr int QuantityStep = 4;
  static inline const std::string FirstOrderKey = "firsttimeorder";
  static inline const std::string RewardRequestKey = "RewardAdCallDB";

  engine::Ref<engine::GameObject> PanelShop;
  engine::Ref<engine::GameObject> PanelCustomize;
  engine::Ref<engine::GameObject> PanelBasket;
  engine::Ref<engine::GameObject> ClearBasket;
  engine::Ref<engine::GameObject> OrderBtn;
  engine::Ref<engine::GameObject> BasketSall;  // line template, first child of the list
  engine::Ref<engine::GameObject> LockPanel;   // lock overlay template, named "LevelLock"
  engine::Ref<engine::GameObject> RewardHelper;
  engine::Sprite LockLevel;                        // background of a locked row
  std::vector<engine::Ref<ComputerButtons>> COMP;  // the categories, in order

  // The basket lines, in the order they were added: values the computer
  // owns, so a row changed or destroyed later leaves them as they were.
  std::vector<ManagerSpawning> ModesData;

  engine::Ref<engine::Text> PriceCash;   // the balance line
  engine::Ref<engine::Text> TotalItems;  // the number of basket lines
  engine::Ref<engine::Text> TotalPrice;
  float TotalPricePaid = 0;  // the basket total (0 when empty)

  void OnEnable() override;
  void LateUpdate() override;

  // ---- the catalog ----
  // Shows one category, building its rows the first time (and again once
  // the store level has changed, so the level locks follow it).
  void SpawnList(ComputerButtons* Holder);
  // The units a line may carry: 12, or fewer when a small box has fewer slots.
  int MaxUnits() const;

  // ---- the basket ----
  void AddItemToBasket(const ManagerSpawning& MD);
  void ClearAllBasket();
  // Pays for the basket and has it delivered; refuses the whole order, with
  // nothing paid and nothing delivered, when the cash is short or any line
  // cannot be delivered.
  void OrderBasket();
  int64_t TotalCents() const { return totalCents_; }

  // ---- the panel ----
  void GetRewardValue();
  void OpenBasket();
  void OpenShop(bool Mode);
  void OpenCustomize(bool Mode);

  // ---- the catalog as the registry of goods ----
  // The entry named `NameItem`, categories in order, entries in order.
  const ShopItem* FindItem(std::string_view NameItem) const;
  // The entry whose icon is named `IconName`.
  const ShopItem* FindItemByIcon(std::string_view IconName) const;
  // That entry's icon; an empty sprite when there is none.
  engine::Sprite FindIcon(std::string_view IconName) const;

  // Cash as whole cents; a stored value that is not a finite number reads as
  // 0 (logged).
  static int64_t CashCents();
  // Whole cents (exact halves to the even cent), within +-MaxCents; 0 for a
  // value that is not finite.
  static int64_t Cents(float money);
  static constexpr int64_t MaxCents = int64_t{1} << 52;
  static float Money(int64_t cents);

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  void BuildRows(ComputerButtons& category);
  void ClearRows(ComputerButtons& category);
  void BindRow(engine::GameObject& row, const ShopItem& item);
  void LockRow(engine::GameObject& row, const ShopItem& item);
  // A quantity step on a row: the new quantity from the field, clamped.
  void Step(engine::GameObject* row, const ShopItem& item, int delta);
  void SetQuantity(engine::GameObject& row, const ShopItem& item, int units);
  static float StoredLevel();
  ShoppingController* Hub() const;

  static constexpr int64_t kNotShown = INT64_MIN;
  mutable engine::Ref<ShoppingController> hub_;
  int64_t totalCents_ = 0;
  int64_t shownCash_ = kNotShown;  // the cents the balance line shows
};
