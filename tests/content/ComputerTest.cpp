// The ordering computer on the real store scene: quantities held to what a
// box carries, basket lines that keep their own values, an order that is
// paid and delivered whole or not at all, money in cents, category names
// that survive categories coming and going, and level locks that follow the
// level.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/Notifications.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/core/ShoppingTransforms.h"
#include "game/core/ShoppingUI.h"
#include "game/customers/CheckoutMoney.h"
#include "game/management/ComputerController.h"
#include "game/player/ShopBox.h"

namespace {

using engine::GameObject;
using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::DataType;

// Fixture that runs the real store scene over a save of its own. Tests act through the scene's
// buttons and input fields, then read the result back from the basket (ModesData), the saved
// values, the boxes in the scene and the notification texts gathered in shown_.
class Computer : public ::testing::Test {
 protected:
  // The save is opened before the scene loads, and Manager and Player are switched on before the
  // first frame, because the hub is then looked up without asking for inactive objects. The
  // computer's lookup passes true, so it works whether or not the panel is shown yet.
  void SetUp() override {
    ASSERT_TRUE(dir_.ok()) << dir_.error();
    ASSERT_TRUE(store_.Open(dir_.path()).ok());
    world_ = std::make_unique<engine::World>();
    aisle::InstallGame(*world_);
    ASSERT_TRUE(world_->scenes().LoadSceneNow(aisle::kStoreScene));
    // As the opening cutscene leaves them.
    for (const char* name : {"Manager", "Player"}) {
      for (GameObject* o : world_->FindAll(name, true)) o->SetActive(true);
    }
    Frame();
    hub_ = world_->FindObjectOfType<ShoppingController>();
    ASSERT_TRUE(hub_);
    computer_ = world_->FindObjectOfType<ComputerController>(true);
    ASSERT_TRUE(computer_);
    // The handler captures this, so it has to be removed again in TearDown while the world it is
    // registered with still exists.
    listener_ = ShoppingScripts::Helper::NotificationShown(*world_).Add(
        [this](const std::string& text) { shown_.push_back(text); });
  }
  // The order matters: the listener goes while its world is alive, then the world, and only then
  // the save that the world's objects work on.
  void TearDown() override {
    ShoppingScripts::Helper::NotificationShown(*world_).Remove(listener_);
    world_.reset();
    store_.Close();
  }

  // Steps in sixtieths of a second: Frame(30) is half a second and Frame(60) a full one, which is
  // what the tests wait for notifications to come out.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world_->Step(1.0f / 60);
  }
  // As the player's interact button does.
  void Open() {
    hub_->UIController->PanelComputer->SetActive(true);
    Frame();
  }
  void Close() {
    Press(world_->FindAll("TurnOff", true).front());
    Frame();
  }
  // Writes straight to the save, under the same key that Cash() reads, so a test can set the
  // balance before or during a visit to the computer.
  void SetCash(float cash) {
    ShopBackend::SaveData("CashValue", ShopBackend::FloatText(cash), DataType::floatV);
  }
  float Cash() { return ShopBackend::GetValueFromFloat("CashValue"); }
  void SetLevel(float level) {
    ShopBackend::SaveData("LevelStore", ShopBackend::FloatText(level), DataType::floatV);
  }

  // A tap: only a shown, operable button answers.
  static bool Press(GameObject* object) {
    // A null object gives false just as a hidden or disabled button does, so the result of Part()
    // can be passed in unchecked.
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button || !object->activeInHierarchy() || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
  }
  // Matches by the button object's name and skips empty entries in COMP. An unknown name gives
  // nullptr, which the callers dereference, so pass only a category that is still listed.
  ComputerButtons* Category(const std::string& button) {
    for (const auto& c : computer_->COMP) {
      if (c && c->gameObject().name() == button) return c.get();
    }
    return nullptr;
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test is marked as
  // failed but runs on.
  void ShowCategory(const std::string& button) {
    ASSERT_TRUE(Press(&Category(button)->gameObject())) << button;
  }
  // The shown row of an entry, and its parts.
  GameObject* Row(const std::string& item) {
    // Without the true flag only shown objects are searched, and the ManagerSpawning component
    // tells a row from any other object of the same name.
    for (GameObject* o : world_->FindAll(item)) {
      if (o->GetComponent<ManagerSpawning>()) return o;
    }
    return nullptr;
  }
  // The path is resolved from the row downwards, with a slash between levels, as in "Adding/+". A
  // missing row or part gives nullptr.
  GameObject* Part(const std::string& item, const std::string& path) {
    GameObject* row = Row(item);
    engine::Transform* t = row ? row->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
  }
  GameObject* BasketButton(const std::string& item) {
    // The basket button is reached by its place, third under "Adding" after "-" and "+", so
    // reordering those children breaks this helper. The row must be shown.
    engine::Transform* adding = Row(item)->transform().Find("Adding");
    return &adding->GetChild(2)->gameObject();
  }
  engine::InputField* Field(const std::string& item) {
    return Row(item)->GetComponentInChildren<engine::InputField>(true);
  }
  std::string Quantity(const std::string& item) { return Field(item)->text(); }
  bool Plus(const std::string& item) { return Press(Part(item, "Adding/+")); }
  bool Minus(const std::string& item) { return Press(Part(item, "Adding/-")); }
  bool AddToBasket(const std::string& item) { return Press(BasketButton(item)); }
  std::string TextOf(const std::string& name) {
    GameObject* o = world_->FindAll(name, true).front();
    // Gives the raw string, color tags included, which is why the price expectations spell out the
    // markup around the dollar sign.
    return o->GetComponent<engine::Text>()->text;
  }
  int Boxes() { return static_cast<int>(world_->FindObjectsOfType<ShopBox>().size()); }
  bool Shown(const std::string& text) {
    for (const std::string& s : shown_) {
      if (s == text) return true;
    }
    return false;
  }
  // The entry's catalog values, changed before its rows are built.
  ShopItem& Entry(const std::string& button, const std::string& item) {
    // Returns a reference into the category's own list, so a test can change a price in place. An
    // unknown name fails the test but still yields a valid reference, to a shared dummy entry.
    for (ShopItem& entry : Category(button)->Items) {
      if (entry.NameItem == item) return entry;
    }
    ADD_FAILURE() << "no entry " << item;
    static ShopItem none;
    return none;
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the store and
  // the world that use it.
  engine::TemporaryFolder dir_{"aisle-computer-"};
  engine::KeyValueStore store_;
  std::unique_ptr<engine::World> world_;
  // Borrowed from the scene: both pointers are valid only until TearDown resets the world.
  ShoppingController* hub_ = nullptr;
  ComputerController* computer_ = nullptr;
  int listener_ = 0;
  std::vector<std::string> shown_;
};

TEST_F(Computer, QuantitiesStepAndAreHeldToWhatABoxCarries) {
  Open();  // the first category shows: "Apples" has a quantity row
  ASSERT_TRUE(Row("Apples"));
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Plus("Apples"));
    seen.push_back(Quantity("Apples"));
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Minus("Apples"));
    seen.push_back(Quantity("Apples"));
  }
  // Each press moves by 4 within 0 to 12. The fourth plus would make 16 and stays at 12; three
  // minuses then lead through 8 and 4 to 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"4", "8", "12", "12", "8", "4", "0"}));
  EXPECT_FALSE(BasketButton("Apples")->activeSelf()) << "at 0 there is nothing to add";

  // One typed value, what the field holds right after typing, and what it holds after a single
  // plus or minus.
  struct Case {
    const char* typed;
    const char* afterTyping;
    bool plus;
    const char* afterStep;
  };
  // Typing is clamped at once and stepping starts from the clamped value: 13 becomes 12, and a
  // minus gives 8. Steps do not snap to multiples of 4: 2 goes to 6, 2 minus 4 stops at 0, and 9
  // plus 4 stops at 12.
  const Case cases[] = {
      {"2", "2", false, "0"}, {"2", "2", true, "6"},    {"99", "12", true, "12"},
      {"9", "9", true, "12"}, {"13", "12", false, "8"},
  };
  for (const Case& c : cases) {
    Field("Apples")->SetText(c.typed);
    EXPECT_EQ(Quantity("Apples"), c.afterTyping) << "typed " << c.typed;
    ASSERT_TRUE(c.plus ? Plus("Apples") : Minus("Apples"));
    EXPECT_EQ(Quantity("Apples"), c.afterStep) << "typed " << c.typed;
  }

  // A typed 99 never reaches the basket as more than a box holds.
  Field("Apples")->SetText("99");
  ASSERT_TRUE(AddToBasket("Apples"));
  ASSERT_EQ(computer_->ModesData.size(), 1u);
  EXPECT_EQ(computer_->ModesData[0].ItemsToSpawn, 12);
}

TEST_F(Computer, ASmallerBoxHoldsTheQuantityToItsSlots) {
  auto* box = hub_->ModsController->BoxSmall->GetComponent<ShopBox>();
  // With six slots the limit has to follow the box instead of staying at 12: the second plus would
  // make 8 and is held to 6, and so is a typed 99.
  box->Slots.resize(6);
  Open();
  ASSERT_TRUE(Plus("Apples"));
  ASSERT_TRUE(Plus("Apples"));
  EXPECT_EQ(Quantity("Apples"), "6");
  Field("Apples")->SetText("99");
  EXPECT_EQ(Quantity("Apples"), "6");
}

TEST_F(Computer, BasketLinesKeepTheirValuesAndTotals) {
  SetLevel(10);
  // A price that keeps the sums easy to follow: 8 apples at 1.5 make 12, and the shelf at 60
  // brings the basket to 72.
  Entry("CategoryFresh", "Apples").PriceItem = 1.5f;
  Open();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Plus("Apples"));
  ASSERT_TRUE(AddToBasket("Apples"));
  // The row moves on; the line stays as it was added.
  ASSERT_TRUE(Minus("Apples"));
  EXPECT_EQ(computer_->ModesData[0].ItemsToSpawn, 8);
  ShowCategory("CategoryFurniture");
  GameObject* sall = world_->FindAll("BasketSall", true).front();
  ASSERT_TRUE(AddToBasket("Wall Shelf"));  // one unit at 60
  EXPECT_EQ(TextOf("TotalItems"), "2") << "lines, not units";
  EXPECT_EQ(TextOf("TotalPrice"), "72<color=#14EE00>$</color>");
  // The row template BasketSall is child 0 of the list, so the first basket line is child 1.
  engine::Transform* first = sall->transform().parent()->GetChild(1);
  EXPECT_EQ(first->GetChild(1)->gameObject().GetComponent<engine::Text>()->text, "Apples x8");
  EXPECT_EQ(first->GetChild(2)->gameObject().GetComponent<engine::Text>()->text, "12$");

  // The category's rows die when another is closed and reopened; the lines live on.
  Close();
  EXPECT_TRUE(computer_->ModesData.empty()) << "closing the computer empties the basket";
  EXPECT_EQ(TextOf("TotalItems"), "0");
  EXPECT_EQ(TextOf("TotalPrice"), "0<color=#14EE00>$</color>");

  Open();
  ASSERT_TRUE(Plus("Apples"));
  // The same item added again makes a line of its own instead of raising the first line's
  // quantity, so five presses fill the basket.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(AddToBasket("Apples"));
  ASSERT_EQ(computer_->ModesData.size(), 5u);
  const float total = computer_->TotalPricePaid;
  // The sixth press is still answered by the button, but it must change neither the lines nor the
  // total; the player learns why from the notification checked below.
  ASSERT_TRUE(AddToBasket("Apples"));
  EXPECT_EQ(computer_->ModesData.size(), 5u);
  EXPECT_FLOAT_EQ(computer_->TotalPricePaid, total);
  EXPECT_EQ(TextOf("TotalItems"), "5");
  Frame(30);
  EXPECT_TRUE(Shown("MAX ORDER 5 ITEMS"));
}

TEST_F(Computer, AnOrderIsPaidInCentsAndArrivesInBoxes) {
  // 12 at 0.85 and 1 at 2.30 make 12.50; summed in floats they pass 12.5.
  SetLevel(10);
  Entry("CategoryFresh", "Apples").PriceItem = 0.85f;
  // With AddToBasket false the entry takes its quantity from the row's field. Bananas get true, so
  // they go in as a single unit without any plus press.
  Entry("CategoryFresh", "Apples").AddToBasket = false;
  Entry("CategoryFresh", "Bananas").PriceItem = 2.3f;
  Entry("CategoryFresh", "Bananas").AddToBasket = true;
  SetCash(12.5f);
  Open();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Plus("Apples"));
  ASSERT_TRUE(AddToBasket("Apples"));
  ASSERT_TRUE(AddToBasket("Bananas"));
  // 12 times 85 cents is 1020, and 230 more makes 1250, exactly the 12.50 in the till, so the
  // order must be accepted.
  EXPECT_EQ(computer_->TotalCents(), 1250);
  Frame();
  EXPECT_EQ(TextOf("PriceCash"), "Shop Balance: $12.50");
  ASSERT_TRUE(Press(computer_->OrderBtn.get()));
  // An exact comparison is right here: 1250 cents less 1250 leaves a true zero, with no float
  // remainder.
  EXPECT_EQ(Cash(), 0.0f);
  EXPECT_EQ(Boxes(), 2);
  // Lines are matched to spawn points by their order in the basket, so Apples belong at point 0
  // and Bananas at point 1.
  auto* points = hub_->TransformController.get();
  std::vector<int> units;
  for (ShopBox* box : world_->FindObjectsOfType<ShopBox>()) {
    units.push_back(box->CountItems);
    const bool atFirst =
        glm::length(box->transform().position() - points->ListSmallBox[0]->position()) < 0.01f;
    const bool atSecond =
        glm::length(box->transform().position() - points->ListSmallBox[1]->position()) < 0.01f;
    EXPECT_TRUE(box->ItemName == "Apples" ? atFirst : atSecond) << box->ItemName;
  }
  EXPECT_EQ(units, (std::vector<int>{12, 1}));
  EXPECT_TRUE(computer_->ModesData.empty());
  EXPECT_EQ(ShopBackend::GetValueFromInt("firsttimeorder"), 1);
  Frame(60);
  // The whole list is compared, so a missing, extra or misplaced notice fails, not just a wrong
  // text.
  EXPECT_EQ(shown_,
            (std::vector<std::string>{"ITEMS ORDERD", "Apples ARRIVED", "Bananas ARRIVED"}));
}

// Each way an order line can fail to arrive: the whole order is refused
// before any cash moves.
struct Breakage {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* what;
  // A plain function pointer, so the lambdas below cannot capture; whatever they need has to come
  // in through the two parameters.
  void (*breakIt)(ShoppingController& hub, ComputerController& computer);
};
const Breakage kBreakages[] = {
    {"NoSecondSpawnPoint",
     [](ShoppingController& hub, ComputerController&) {
       // One point is left for two lines: the first line could still arrive, which is just the
       // half delivery the order must not make.
       hub.TransformController->ListSmallBox.resize(1);
     }},
    {"NoModel",
     [](ShoppingController&, ComputerController& computer) {
       for (ManagerSpawning& line : computer.ModesData) {
         if (line.NameItem == "Bananas") line.ModelToLoad = nullptr;
       }
     }},
    {"TooFewSlots",
     [](ShoppingController& hub, ComputerController&) {
       // Two slots cannot hold the 4 units of a line. The basket is already filled by then, so the
       // clamp on the quantity field cannot hide the problem.
       hub.ModsController->BoxSmall->GetComponent<ShopBox>()->Slots.resize(2);
     }},
};

class Refusal : public Computer, public ::testing::WithParamInterface<Breakage> {};

// Breaks the scene between filling the basket and ordering, so the order itself has to notice.
// Cash, boxes and basket must all be as they were before the press.
TEST_P(Refusal, AnOrderThatCannotArriveWholeCostsNothing) {
  SetCash(100);
  Open();
  ASSERT_TRUE(Plus("Apples"));
  ASSERT_TRUE(AddToBasket("Apples"));
  ASSERT_TRUE(Plus("Bananas"));
  ASSERT_TRUE(AddToBasket("Bananas"));
  GetParam().breakIt(*hub_, *computer_);
  // Opened only now, so the count below covers the order and nothing from loading or filling the
  // basket.
  engine::LogCapture log;
  ASSERT_TRUE(Press(computer_->OrderBtn.get()));
  EXPECT_EQ(Cash(), 100.0f);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(computer_->ModesData.size(), 2u) << "the basket stays for another try";
  // One error for the refused order, not one a line: in the TooFewSlots case both lines are too
  // large.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  Frame(30);
  // Asserted, since the next line reads the first entry.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].rfind("CANNOT DELIVER ", 0), 0u) << shown_[0];
}

INSTANTIATE_TEST_SUITE_P(Computer, Refusal, ::testing::ValuesIn(kBreakages),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Computer, TooLittleCashOrdersNothing) {
  // Not enough for 4 apples at the catalog's own price. The refusal keeps the basket, yet
  // firsttimeorder is set to 1 here as it is after a paid order.
  SetCash(3);
  Open();
  ASSERT_TRUE(Plus("Apples"));
  ASSERT_TRUE(AddToBasket("Apples"));
  ASSERT_TRUE(Press(computer_->OrderBtn.get()));
  EXPECT_EQ(Cash(), 3.0f);
  EXPECT_EQ(Boxes(), 0);
  EXPECT_EQ(computer_->ModesData.size(), 1u);
  EXPECT_EQ(ShopBackend::GetValueFromInt("firsttimeorder"), 1);
  Frame(30);
  EXPECT_EQ(shown_, (std::vector<std::string>{"NO ENOUGH MONEY"}));
}

TEST(ComputerMoney, CentsAreWholeAndBounded) {
  struct Case {
    float money;
    int64_t cents;
  };
  // 0.125 is 12.5 cents and goes down to 12, while 0.375 is 37.5 and goes up to 38. Values that
  // are not finite count as 0, and those too large stop at MaxCents on either side.
  const Case cases[] = {
      {12.5f, 1250},
      {0.85f, 85},
      {0.1f * 3, 30},
      // Exact half cents go to the even cent, as at the checkout; a cash
      // past 131072 can hold one.
      {0.125f, 12},
      {0.375f, 38},
      {131072.125f, 13107212},
      {-0.125f, -12},
      {std::nanf(""), 0},
      {std::numeric_limits<float>::infinity(), 0},
      {3e38f, ComputerController::MaxCents},
      {-3e38f, -ComputerController::MaxCents},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputerController::Cents(c.money), c.cents) << c.money;
    // The checkout's conversion is compared only within the ordinary range. NaN fails this
    // comparison and infinity exceeds it, so both are left out along with the two huge values.
    if (std::abs(c.money) < 1e9f) {
      EXPECT_EQ(ShoppingScripts::Helper::ToCents(c.money), c.cents) << c.money;
    }
  }
}

TEST_F(Computer, CategoryNamesSurviveCategoriesComingAndGoing) {
  // A designer's name with a "+" of its own is built like any other.
  GameObject* fresh = Category("CategoryFresh")->Holder();
  // An open category carries one "+" at the end of its holder's name, and closing takes it off.
  // This name has a "+" inside, so it shows whether only the last character counts as the mark.
  fresh->SetName("Fruit+Veg");
  Open();
  EXPECT_TRUE(Row("Apples")) << "built despite the + in its name";
  ComputerButtons* bakery = Category("CategoryBakeryDairy");
  ShowCategory("CategoryBakeryDairy");
  EXPECT_TRUE(bakery->IsBuilt);
  // One category goes, another comes (without a list of its own), while
  // the computer is open.
  computer_->COMP.erase(computer_->COMP.begin());
  // The button sits under a holder of its own, like the listed categories, because the mark goes
  // on the holder's name.
  GameObject* extraHolder = world_->CreateObject("ExtraHolder", fresh->transform().parent());
  GameObject* extraButton = world_->CreateObject("CategoryExtra", &extraHolder->transform());
  extraButton->AddComponent<engine::Button>();
  auto* extra = extraButton->AddComponent<ComputerButtons>();
  extra->ControllerCOMP = computer_;
  computer_->COMP.push_back(extra);
  Close();
  EXPECT_EQ(fresh->name(), "Fruit+Veg+") << "a category no longer listed is left alone";
  EXPECT_EQ(bakery->Holder()->name(), "CategoryBakeryDairyHolder");
  // Closing clears the flag along with the mark, so the next showing builds the rows again.
  EXPECT_FALSE(bakery->IsBuilt);
  EXPECT_EQ(extraHolder->name(), "ExtraHolder");
  Open();
  Close();
  Open();
  ShowCategory("CategoryBakeryDairy");
  // Exactly one "+" after several rounds of opening and closing: marks that were not taken off
  // would pile up here.
  EXPECT_EQ(bakery->Holder()->name(), "CategoryBakeryDairyHolder+");
  EXPECT_EQ(world_->FindAll("Milk").size(), 1u) << "rows are built once";
  Close();
  EXPECT_EQ(bakery->Holder()->name(), "CategoryBakeryDairyHolder");
  EXPECT_EQ(extra->OriginalName, "ExtraHolder");
}

TEST_F(Computer, LevelLocksFollowTheLevel) {
  // An entry opens one level before the one it names: "Lettuce" asks for 3, is locked at 1 and
  // becomes available at 2.
  SetLevel(1);
  Open();  // "Lettuce" asks for level 3: locked below level 2
  GameObject* lock = Part("Lettuce", "LevelLock");
  ASSERT_TRUE(lock);
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_EQ(lock->GetComponentInChildren<engine::Text>(true)->text, "LEVEL 3");
  EXPECT_FALSE(Plus("Lettuce")) << "a locked row offers no way to add it";
  EXPECT_FALSE(Part("Apples", "LevelLock")->activeSelf());
  // The padlock and its level keep off the row's name, description and price.
  auto& ui = engine::UISystem::Of(*world_);
  for (const char* mark : {"LevelLock/LockLevelText", "LevelLock/Padlock"}) {
    const engine::UIRect m = ui.ScreenRectOf(*Part("Lettuce", mark));
    ASSERT_FALSE(m.empty()) << mark << " is not laid out";  // else nothing overlaps it
    for (const char* text : {"ItemName", "ItemDescription", "Price"}) {
      const engine::UIRect t = ui.ScreenRectOf(*Part("Lettuce", text));
      ASSERT_FALSE(t.empty()) << text << " is not laid out";
      EXPECT_TRUE(m.Intersect(t).empty()) << mark << " lies over " << text;
    }
  }

  SetLevel(2);  // gained while the computer is open
  // The category is shown again so that its rows take up the new level. The count at the end makes
  // sure that this leaves a single "Lettuce" row.
  ShowCategory("CategoryFresh");
  Frame();
  EXPECT_FALSE(Part("Lettuce", "LevelLock")->activeSelf());
  EXPECT_TRUE(Plus("Lettuce"));
  EXPECT_EQ(world_->FindAll("Lettuce").size(), 1u);
}

TEST_F(Computer, EveryCategoryOpensCleanly) {
  SetLevel(10);
  // Capturing starts before the computer opens, so a warning or error from building rows,
  // switching categories or closing fails the test.
  engine::LogCapture log;
  Open();
  for (const auto& category : computer_->COMP) {
    ASSERT_TRUE(Press(&category->gameObject())) << category->gameObject().name();
    Frame();
    for (const ShopItem& item : category->Items) {
      GameObject* row = Row(item.NameItem);
      ASSERT_TRUE(row) << item.NameItem;
      EXPECT_TRUE(row->activeInHierarchy()) << item.NameItem;
      EXPECT_EQ(row->transform()
                    .Find("ItemImage")
                    ->gameObject()
                    .GetComponent<engine::Image>()
                    ->sprite.name,
                item.ImageIcon.name);
    }
  }
  Close();
  Frame();
  for (const engine::LogLine& line : log.lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::Log) << line.text;
  }
}

TEST_F(Computer, TheCatalogIsTheRegistryOfGoods) {
  const ShopItem* milk = computer_->FindItem("Milk");
  ASSERT_TRUE(milk);
  EXPECT_EQ(milk->ImageIcon.name, "icon_milk");
  EXPECT_TRUE(milk->OBJ);
  // Pointers are compared, so both lookups must return the same entry and not merely an equal one.
  // Unknown names give nullptr for an item and an empty sprite for an icon.
  EXPECT_EQ(computer_->FindItemByIcon("icon_milk"), milk);
  EXPECT_EQ(computer_->FindIcon("icon_wall_shelf").name, "icon_wall_shelf");
  EXPECT_EQ(computer_->FindItem("Caviar"), nullptr);
  EXPECT_TRUE(computer_->FindIcon("icon_caviar").empty());
}

}  // namespace
