// Customisation entries, the colour editor, the store-name panel and the
// shelf prices panel's rules.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StoreScene.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "game/core/Notifications.h"
#include "game/core/ShopStrings.h"
#include "game/management/CustomiseShop.h"
#include "game/management/LoginPanel.h"
#include "game/management/ShelfPrices.h"
#include "game/management/ShopCustomiseColor.h"

using ShoppingScripts::ShopStrings;

namespace {

// The defaults describe an entry that is for sale, unlocked at level 1 and no expansion. A test
// such as Launch({50, 1}) names only what differs.
struct EntrySetup {
  float price = 50;
  int levelTarget = 1;
  bool expandOne = false;
};

// A store with one customisation entry named "Entry".
class Customise : public ::testing::Test {
 protected:
  // A returning store, so the hub writes no first-launch values.
  void Launch(const EntrySetup& setup) {
    save.store().SetString("ShopLauncher", "done");
    save.store().SetString(ShopStrings::NameStore, "Corner Shop");
    // The old world is destroyed before the new one is made, so the two never exist together. The
    // save store stays, which is why tests write cash, level and purchases first and launch
    // afterwards, as with a saved game.
    world.reset();
    world = std::make_unique<engine::World>();
    {
      engine::World::BuildScope scope(*world);
      scene = test::BuildStoreScene(*world);
      // The object's name is also the key under which the purchase is saved, the one that Bought()
      // reads.
      engine::GameObject* entry = world->CreateObject("Entry");
      buy = world->CreateObject("BtnShop", &entry->transform());
      buy->AddComponent<engine::Button>();
      use = world->CreateObject("BtnDone", &entry->transform());
      use->AddComponent<engine::Button>();
      shop = entry->AddComponent<CustomiseShop>();
      // The fields are filled inside the build scope, so the entry has its buttons, price and
      // level before the first frame runs.
      shop->BtnShop = buy;
      shop->BtnDone = use;
      shop->Price = setup.price;
      shop->LevelTarget = setup.levelTarget;
      shop->ExpandOne = setup.expandOne;
    }
    notices.clear();
    // The event belongs to the world, so each launch subscribes anew and starts with an empty
    // list.
    ShoppingScripts::Helper::NotificationShown(*world).Add(
        [this](const std::string& text) { notices.push_back(text); });
    world->Step(test::kFrame);
  }
  // Invokes the handler directly, without asking whether the button is shown, then runs a frame so
  // that the panel can react.
  void Press(engine::GameObject* button) {
    button->GetComponent<engine::Button>()->onClick.Invoke();
    world->Step(test::kFrame);
  }
  // Falls back to -1, which cannot be mistaken for an empty till when no cash value was saved.
  float Cash() { return save.store().GetFloat(ShopStrings::CashValue, -1); }
  std::string Bought() { return save.store().GetString("Entry"); }

  test::TestStore save;
  // Declared after the save store and so destroyed before it, while the store still exists.
  std::unique_ptr<engine::World> world;
  test::StoreScene scene;
  CustomiseShop* shop = nullptr;
  engine::GameObject* buy = nullptr;
  engine::GameObject* use = nullptr;
  std::vector<std::string> notices;
};

}  // namespace

TEST_F(Customise, EntriesShowOnlyButtonsThatDoSomething) {
  struct Case {
    const char* name;
    float level;
    EntrySetup setup;
    bool bought, boxOneOpen;
    bool buyShown, useShown;
  };
  // Level 2 already unlocks target 3, but level 1 does not. The lock outranks an earlier purchase,
  // and an expansion whose room is open offers neither button, whether it was free or bought.
  const Case cases[] = {
      {"priced, open", 1, {50, 1}, false, false, true, false},
      {"priced, bought", 1, {50, 1}, true, false, false, true},
      {"free", 1, {0, 1}, false, false, false, true},
      {"locked: level 1, target 3", 1, {400, 3}, false, false, false, false},
      {"unlocked a level early: level 2, target 3", 2, {400, 3}, false, false, true, false},
      {"locked, though bought", 1, {400, 3}, true, false, false, false},
      {"free expansion already open", 1, {0, 1, true}, false, true, false, false},
      {"bought expansion already open", 1, {400, 1, true}, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything is saved before Launch, because the entry decides on its buttons from the saved
    // values as it starts.
    save.store().SetFloat(ShopStrings::StoreLevel, c.level);
    save.store().SetString("Entry", c.bought ? "done" : "");
    save.store().SetString(ShopStrings::ExpandBoxOne, c.boxOneOpen ? "done" : "");
    Launch(c.setup);
    EXPECT_EQ(buy->activeSelf(), c.buyShown);
    EXPECT_EQ(use->activeSelf(), c.useShown);
  }
}

TEST_F(Customise, BuyingDebitsFirstThenStoresDoneAndOnlyOnce) {
  save.store().SetFloat(ShopStrings::CashValue, 50);
  Launch({50, 1});
  // Cash equal to the price is enough: 50 - 50 leaves 0, and the entry changes from the buy button
  // to the use button.
  Press(buy);  // exactly the price
  EXPECT_EQ(Cash(), 0.0f);
  EXPECT_EQ(Bought(), "done");
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_TRUE(use->activeSelf());
  // The cash is refilled so that a second purchase could be paid for. The call goes past the
  // hidden button, so it must be the entry itself that refuses, and it does so without a notice.
  save.store().SetFloat(ShopStrings::CashValue, 100);
  shop->TakeActionShop();  // a second press, however it comes
  EXPECT_EQ(Cash(), 100.0f);
  EXPECT_TRUE(notices.empty());
}

TEST_F(Customise, ShortCashBuysNothing) {
  save.store().SetFloat(ShopStrings::CashValue, 49.99f);
  Launch({50, 1});
  Press(buy);
  // The notice may take some frames to appear, so up to a second of frames is run, ending at the
  // first one.
  for (int f = 0; f < 60 && notices.empty(); ++f) world->Step(test::kFrame);
  EXPECT_EQ(notices, std::vector<std::string>{"NO ENOUGH MONEY"});
  EXPECT_FLOAT_EQ(Cash(), 49.99f);
  // The key must be absent altogether, so a refused purchase writes nothing under the entry's
  // name.
  EXPECT_FALSE(save.store().HasKey("Entry"));
  EXPECT_TRUE(buy->activeSelf());
}

TEST_F(Customise, ADebitTheCashCannotHoldIsNotAFreePurchase) {
  // A float of 2^25 has no cents: 33554432 - 0.01 stores as 33554432.
  save.store().SetFloat(ShopStrings::CashValue, 33554432.0f);
  Launch({0.01f, 1});
  // Begins after the launch, so only messages from the purchase are captured.
  engine::LogCapture log;
  Press(buy);
  // Floats just below 2^25 are 2 apart, so taking off one cent rounds back to the same balance. A
  // purchase that leaves the cash unchanged has to be refused, or it would cost nothing.
  EXPECT_FALSE(save.store().HasKey("Entry"));
  EXPECT_TRUE(log.Contains("could not be debited"));
  EXPECT_TRUE(buy->activeSelf());
}

TEST_F(Customise, ALockedEntryNeitherBuysNorUses) {
  save.store().SetFloat(ShopStrings::CashValue, 1000);
  save.store().SetFloat(ShopStrings::StoreLevel, 1);
  // Target 3 at level 1 is locked, with more than enough cash, so only the lock can stop it. Both
  // actions are called directly and have to check it themselves.
  Launch({400, 3, true});
  shop->TakeActionShop();
  shop->TakeAction();
  EXPECT_EQ(Cash(), 1000.0f);
  EXPECT_FALSE(save.store().HasKey("Entry"));
  EXPECT_FALSE(save.store().HasKey(ShopStrings::ExpandBoxOne));
  // BoxOne being active means the room is still closed; opening it hides the object.
  EXPECT_TRUE(scene.hub->BoxOne->activeSelf());
}

TEST_F(Customise, UsingAnExpansionOpensTheRoom) {
  save.store().SetFloat(ShopStrings::CashValue, 0);
  Launch({0, 1, true});
  // The entry is free, so it can be used at once with no cash. Using it saves the expansion and
  // opens the room in the running world too, not only at the next launch.
  Press(use);
  EXPECT_EQ(save.store().GetString(ShopStrings::ExpandBoxOne), "done");
  EXPECT_FALSE(scene.hub->BoxOne->activeSelf());
  EXPECT_FALSE(use->activeSelf());
}

TEST(CustomiseNames, TheGamesOwnKeysAreNoEntryNames) {
  // An entry saves its purchase under its own name, so one called "CashValue" would overwrite the
  // balance. Names with endings such as "_Triggered" are refused as well.
  for (const char* name : {"storeName", "CashValue", "LevelStore", "ShopLauncher", "_BoxOne",
                           "_Color", "_Colorr", "GamePlayContainers", "firsttimeorder",
                           "PanelComputer", "BtnShop_Triggered", "Panel_TutorialShown"}) {
    EXPECT_TRUE(CustomiseShop::IsReservedName(name)) << name;
  }
  // Names that merely resemble a reserved one stay allowed: "Color" lacks the underscore and
  // "Cash" is only the start of "CashValue".
  for (const char* name : {"CustomiseColor", "CustomiseExpandOne", "Color", "Cash"}) {
    EXPECT_FALSE(CustomiseShop::IsReservedName(name)) << name;
  }
}

// ---- the colour editor ----

TEST(ColourEditor, ClosingShowsExactlyWhatOpeningHid) {
  test::TestStore save;
  engine::World world;
  engine::GameObject* panel = world.CreateObject("PanelColorize");
  auto* editor = panel->AddComponent<ShopCustomiseColor>();
  engine::GameObject* computer = world.CreateObject("PanelComputer");
  engine::GameObject* player = world.CreateObject("PanelController");
  engine::GameObject* page = world.CreateObject("PanelCustomize");
  engine::GameObject* other = world.CreateObject("PanelSettings");
  editor->PlayerPanel = player;
  editor->ComputePanel = computer;
  editor->WorkCustomizePanel = other;  // mis-wired: closing must not show it
  other->SetActive(false);
  player->SetActive(false);  // already hidden when the editor opens
  panel->SetActive(false);

  // The editor has to remember which of the three it hid itself. The player panel was hidden
  // beforehand, so closing brings back the computer and the page but leaves the player panel
  // alone.
  editor->Open({computer, player, page});
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(computer->activeSelf());
  EXPECT_FALSE(page->activeSelf());
  editor->BackOriginal();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(computer->activeSelf());
  EXPECT_TRUE(page->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(other->activeSelf());
}

// ---- the store name ----

TEST(StoreName, IsCleanedBeforeItIsStored) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Only the ends are trimmed, so the double space inside a name stays. The limit is twenty
  // characters, not bytes: 26 letters keep A to T. In the last case the cut leaves 17 characters
  // and three spaces, and the second trim removes the spaces.
  const Case cases[] = {
      {"Corner Shop", "Corner Shop"},
      {"   ", ""},
      {"", ""},
      {"\t\n\r", ""},
      {"  Corner  Shop  ", "Corner  Shop"},
      {"Corner\tShop\x7f", "CornerShop"},
      {"\xe2\x80\x8b", ""},            // a zero-width space alone
      {"\xc2\xa0 \xe3\x80\x80", ""},   // no-break and ideographic spaces
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},  // two bytes, one character
      {"Bad\xff\xfe", "Bad"},          // broken bytes dropped
      {"<b>Shop</b>", "<b>Shop</b>"},  // kept as typed
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"Twenty characters   xyz", "Twenty characters"},  // cut, then trimmed again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginPanel::CleanName(c.typed), c.stored) << '"' << c.typed << '"';
  }
}

TEST(StoreName, APanelWithoutItsPartsLogsAndDoesNothing) {
  test::TestStore save;
  engine::World world;
  // Created before the panel, because both missing parts are reported as soon as the component is
  // added, before any frame runs.
  engine::LogCapture log;
  engine::GameObject* panel = world.CreateObject("PanelLoginName");
  auto* login = panel->AddComponent<LoginPanel>();
  EXPECT_TRUE(log.Contains("no confirm button"));
  EXPECT_TRUE(log.Contains("no name field"));
  world.Step(test::kFrame);
  login->NextTutorial();
  EXPECT_FALSE(save.store().HasKey(ShopStrings::NameStore));

  // A button without a field: never shown, never stores.
  engine::GameObject* other = world.CreateObject("OtherPanel");
  engine::GameObject* button = world.CreateObject("BtnVerifie", &other->transform());
  button->AddComponent<engine::Button>();
  button->SetActive(false);
  other->AddComponent<LoginPanel>();
  world.Step(test::kFrame);
  EXPECT_FALSE(button->activeSelf());
  // The click is sent although the button is hidden, to show that the handler itself stores
  // nothing when there is no field to read.
  button->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(save.store().HasKey(ShopStrings::NameStore));
}

// ---- shelf prices ----

TEST(ShelfPriceRules, OnlyAPlainDecimalOfCentsIsAPrice) {
  // Prices are whole cents, and an empty optional means refused. "2.5" gives 2 * 100 + 50 = 250,
  // while a third decimal is refused, not rounded. Zero is a valid price and differs from no
  // price. The row of twenty nines exceeds what 64 bits can hold and must be refused, not wrapped.
  const std::pair<const char*, std::optional<int64_t>> cases[] = {
      {"2", 200},  {"2.5", 250}, {"2.50", 250}, {" 2.50 ", 250}, {".5", 50},
      {"2.", 200}, {"0", 0},     {"", {}},      {".", {}},       {"2.555", {}},
      {"-1", {}},  {"+1", {}},   {"1e3", {}},   {"1,5", {}},     {"nan", {}},
      {"inf", {}}, {"$2", {}},   {"2.5x", {}},  {"1 2", {}},     {"99999999999999999999", {}},
  };
  for (const auto& [text, cents] : cases) {
    EXPECT_EQ(ShelfPrices::ParseCents(text), cents) << '"' << text << '"';
  }
  EXPECT_EQ(ShelfPrices::CentsText(250), "2.50");
  // The cents are padded to two digits, so 5 becomes "0.05" and not "0.5".
  EXPECT_EQ(ShelfPrices::CentsText(5), "0.05");
}

// Between the catalogue price and twice that price the chance is 2 - price / catalogue. For 1.8 of
// 1.2 that is 2 - 1.5 = 0.5, and for 2.16 it is 2 - 1.8 = 0.2. Cheaper goods stay at 1 and dearer
// ones at 0. A catalogue price of zero or a price that is not a number gives 1, so neither reaches
// the result as infinity or NaN.
TEST(ShelfPriceRules, TheTakeChanceFallsLinearlyToNoneAtTwiceThePrice) {
  const struct {
    float price, catalog, chance;
  } cases[] = {
      {1.2f, 1.2f, 1}, {1.8f, 1.2f, 0.5f}, {2.16f, 1.2f, 0.2f}, {2.4f, 1.2f, 0},
      {3.0f, 1.2f, 0}, {1.0f, 1.2f, 1},    {5, 0, 1},           {NAN, 1.2f, 1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ShelfPrices::TakeChance(c.price, c.catalog), c.chance, 1e-5f)
        << c.price << " of " << c.catalog;
  }
}
