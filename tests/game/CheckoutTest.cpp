// The checkouts: money in cents, the counter's service and the player's
// payment, the employee cashier, and levels from sales.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Customers.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/ShopStrings.h"
#include "game/customers/CheckoutMoney.h"
#include "game/customers/ItemInfo.h"

namespace money = ShoppingScripts::Helper;
using ShoppingScripts::ShopStrings;

namespace {

// ---- money ----

TEST(CheckoutMoney, TypedAmountsAreWholeFiniteDecimals) {
  // An empty `cents` marks a text that must be refused.
  struct Case {
    const char* typed;
    std::optional<money::Cents> cents;
  };
  // A half cent goes to the even cent: 7.505 gives 750 and 7.515 gives 752, while 7.5051 is past
  // the half and gives 751. Forms that general number parsers take, such as "nan", "1e3", "0x10"
  // and "+1", are refused here, and so is a number followed by letters.
  const Case cases[] = {
      {"7.5", 750},    {"7.50", 750},   {"7.504", 750}, {" 7.5 ", 750}, {"7.", 700},
      {".5", 50},      {"0", 0},        {"7.51", 751},  {"7.505", 750}, {"7.515", 752},
      {"7.5051", 751}, {"7.5049", 750}, {"", {}},       {"  ", {}},     {"nan", {}},
      {"inf", {}},     {"7.5abc", {}},  {"-1", {}},     {"+1", {}},     {"1e3", {}},
      {"7,5", {}},     {".", {}},       {"1.2.3", {}},  {"0x10", {}},   {"9999999999", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(money::ParseAmount(c.typed, &error), c.cents) << '"' << c.typed << '"';
    // A refusal has to come with a message, because the payment code reports it to the player; the
    // message is not checked for accepted texts.
    if (!c.cents) {
      EXPECT_FALSE(error.empty()) << c.typed;
    }
  }
}

// A total on the edge stays in the lower band: 500 still earns 250 at the register and 501 earns
// 590, and 1000 and 2000 keep the margins of the bands they close.
TEST(CheckoutMoney, MarginsByTotal) {
  struct Case {
    money::Cents total, register_, employee;
  };
  // Each sale books its total plus the margin: 5 books 7.5, 5.01 books
  // 10.91, 20 books 31, 20.5 books 35.5 at the register; 10.5 books 18.5
  // and 25 books 40 at the employee's.
  const Case cases[] = {
      {0, 250, 250},     {500, 250, 250},   {501, 590, 500},    {1000, 590, 500},
      {1050, 1100, 800}, {2000, 1100, 800}, {2050, 1500, 1500}, {2500, 1500, 1500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(money::RegisterMargin(c.total), c.register_) << c.total;
    EXPECT_EQ(money::EmployeeMargin(c.total), c.employee) << c.total;
  }
  EXPECT_EQ(500 + money::RegisterMargin(500), 750);
  EXPECT_EQ(501 + money::RegisterMargin(501), 1091);
  EXPECT_EQ(2000 + money::RegisterMargin(2000), 3100);
  EXPECT_EQ(2050 + money::RegisterMargin(2050), 3550);
  EXPECT_EQ(1050 + money::EmployeeMargin(1050), 1850);
  EXPECT_EQ(2500 + money::EmployeeMargin(2500), 4000);
}

// ---- the counter and the payment ----

// The customers' shop with a counter laid out: the player's standing place,
// the service position, `slots` counter places, one end place, the receipt
// display, the card terminal and the HUD's checkout buttons.
class Checkout : public ::testing::Test, public test::CustomerShop {
 protected:
  // The base constructor has already made the world, scene and counter and run a frame; this hands
  // the counter and the player the objects they work with, before a test queues anyone.
  void SetUp() override {
    engine::World::BuildScope scope(*world);
    auto point = [&](const std::string& name, glm::vec3 at) {
      engine::GameObject* p = world->CreateObject(name);
      p->transform().SetPosition(at);
      return &p->transform();
    };
    counter->FlyOut = point("FlyOut", {6, 1, 8});
    // Taking up the counter puts the player at FlyOut minus this offset: (6, 1, 8) - (0, 1, -1) =
    // (6, 0, 9), which TakingUpAndLeavingTheCounter expects. Change both together.
    counter->Offset = {0, 1, -1};
    counter->CharacterManager = scene.player;
    counter->FacePosition = point("FacePosition", {6, 0, 5});
    // Only three places, at x 5.5, 5.8 and 6.1, so that a basket of five goods overflows them.
    for (int i = 0; i < 3; ++i) {
      counter->Slots.emplace_back(
          point("CounterSlot" + std::to_string(i), {5.5f + 0.3f * i, 1, 6}));
    }
    counter->EndSlots.emplace_back(point("EndSlot0", {7.5f, 1, 6}));
    engine::Transform* rows = point("ContainerItems", {0, 0, 0});
    counter->ContainerItems = rows;
    engine::GameObject* row = world->CreateObject("ReceiptRow", rows);
    world->CreateObject("Name", &row->transform())->AddComponent<engine::Text>();
    world->CreateObject("Price", &row->transform())->AddComponent<engine::Text>();
    row->SetActive(false);
    counter->PriceTotal = world->CreateObject("PriceTotal")->AddComponent<engine::Text>();
    counter->PriceTotal->text = "0$";

    // Only this transform is handed to the counter. The mark, panel, button and field below it are
    // kept as handles for the tests and not assigned to it, so keep their names, nesting and order
    // when changing the layout.
    engine::Transform* bank = point("BankInput", {6, 1, 7});
    counter->BankInput = bank;
    mark = world->CreateObject("ChangeMark", bank);
    mark->SetActive(false);
    engine::GameObject* screenUi = world->CreateObject("TerminalUI", bank);
    confirm =
        world->CreateObject("BtnConfirm", &screenUi->transform())->AddComponent<engine::Button>();
    engine::GameObject* screen = world->CreateObject("TerminalScreen", &screenUi->transform());
    entry = world->CreateObject("EntryPanel", &screen->transform());
    world->CreateObject("EntryTitle", &entry->transform())->SetActive(false);
    world->CreateObject("EntryHint", &entry->transform());
    field =
        world->CreateObject("AmountField", &entry->transform())->AddComponent<engine::InputField>();
    entry->SetActive(false);
    counter->CameraReference = point("CameraReference", {6, 1.5f, 7});

    camera = world->CreateObject("PlayerCamera", &scene.player->transform());
    // The place the camera must return to after a payment; ASaleFromQueueToCash compares against
    // the same numbers.
    camera->transform().SetLocalPosition({0, 1.6f, 0});
    scene.player->CameraTransform = &camera->transform();
    wrong = world->CreateObject("WrongValueObject");
    wrong->SetActive(false);
    scene.player->WrongValueObject = wrong;
    scene.player->CashData = counter;
    scene.buttons->BtnInteract = world->CreateObject("BtnInteract")->AddComponent<engine::Button>();
    scene.buttons->LeaveCash = world->CreateObject("LeaveCash")->AddComponent<engine::Button>();
    scene.buttons->LeaveCash->gameObject().SetActive(false);
    // Stored cash is in dollars, while the margin functions work in cents: a sale of 4.20 with a
    // margin of 250 takes it from 100 to 106.7.
    save.store().SetFloat(ShopStrings::CashValue, 100);
  }

  // A customer standing at its queue spot with goods of these prices in its
  // basket, in the counter's queue (or the employee's).
  NPC* Queued(std::vector<float> prices, SideCashier* employee = nullptr) {
    // The customer is made on its queue spot and the two flags are set by hand, so no test has to
    // wait for it to walk there.
    NPC* c = Customer(employee ? employee->ArrivePoint->position() : payingZone->position());
    c->LastStep = true;
    c->IsArrivedCashier = true;
    Frames(1);  // its start-up finds its props
    // Goods become children of the basket, which the customer knows only after its first frame, so
    // they cannot be added earlier.
    for (size_t i = 0; i < prices.size(); ++i) c->Items.emplace_back(Good(prices[i], c));
    if (employee) {
      // The list and the count are separate fields, and both have to grow together, here and in
      // the counter's branch.
      employee->Clients.emplace_back(&c->transform());
      ++employee->TotalClients;
    } else {
      counter->Clients.emplace_back(&c->transform());
      ++counter->TotalClients;
    }
    return c;
  }
  ItemInfo* Good(float price, NPC* owner) {
    // Without an owner the good has no parent and lies loose in the world.
    engine::Transform* basket = owner ? owner->ShoppingBasket.get() : nullptr;
    engine::GameObject* item = world->CreateObject("Good", basket);
    auto* info = item->AddComponent<ItemInfo>();
    info->ItemName = "Good";
    info->Priceitem = price;
    return info;
  }
  // At the counter until `customer`'s goods are laid out.
  void LaidOut(NPC* customer) {
    // Sets the two locks that TakeUpCounter sets, but leaves the player where it is.
    counter->IsLocked = flags->IsLocked = true;
    // A failed ASSERT in a helper ends only the helper; the calling test runs on, so later
    // failures may just follow from this one.
    ASSERT_TRUE(RunUntil(
        [&] {
          return counter->TotalItemScane == static_cast<int>(customer->Items.size()) &&
                 flags->IsBusyWithItems && counter->Served() == customer;
        },
        8));
    Frames(2);
  }
  void ScanAll(NPC* customer) {
    // The goods are all sent off without waiting in between; payment is due only when the last one
    // has been scanned.
    for (const auto& good : customer->Items) counter->MoveItemToScan(good.get());
    ASSERT_TRUE(RunUntil([&] { return counter->AwaitsPayment(); }, 5));
  }
  void Type(const std::string& text) {
    // Sets the text first and then presses confirm, so one call is a full attempt to pay.
    field->SetText(text);
    confirm->onClick.Invoke();
  }
  float Cash() { return save.store().GetFloat(ShopStrings::CashValue, 0); }
  // The hidden ReceiptRow stays under the container, so one child is taken off the count.
  int Rows() { return counter->ContainerItems->childCount() - 1; }

  engine::GameObject* mark = nullptr;
  engine::GameObject* entry = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* wrong = nullptr;
  engine::Button* confirm = nullptr;
  engine::InputField* field = nullptr;
};

TEST_F(Checkout, ASaleFromQueueToCash) {
  NPC* first = Queued({1.2f, 2.4f, 0.6f});
  NPC* next = Queued({3});
  // Nobody is served while the player is away.
  RunFor(3);
  // Three seconds with a full queue and no lock set must not start any service.
  EXPECT_EQ(counter->Served(), nullptr);

  LaidOut(first);
  EXPECT_LT(glm::distance(first->transform().position(), counter->FacePosition->position()), 0.21f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(first->Items[k]->transform().parent(), counter->Slots[k].get());
  }
  // Card and cash stay hidden while goods are still to be scanned; one of them appears once
  // payment is due.
  EXPECT_FALSE(first->Bankcard->gameObject().activeSelf() ||
               first->CashHandy->gameObject().activeSelf());

  counter->MoveItemToScan(first->Items[0].get());
  counter->MoveItemToScan(first->Items[1].get());
  ASSERT_TRUE(RunUntil([&] { return Rows() == 2; }, 5));
  EXPECT_EQ(counter->PriceTotal->text, "3.6$");
  EXPECT_FALSE(counter->AwaitsPayment());  // one good is still on the counter
  counter->MoveItemToScan(first->Items[2].get());
  ASSERT_TRUE(RunUntil([&] { return counter->AwaitsPayment(); }, 5));
  EXPECT_EQ(counter->PriceTotal->text, "4.2$");
  EXPECT_TRUE(flags->IsCheckingMethode);
  // The customer may pay by either means, so the test accepts whichever one shows.
  EXPECT_TRUE(first->Bankcard->gameObject().activeSelf() ||
              first->CashHandy->gameObject().activeSelf());

  scene.player->TakePayment();
  EXPECT_TRUE(entry->activeSelf());
  EXPECT_TRUE(flags->IsMoveCameraForPay);
  EXPECT_FALSE(first->Bankcard->gameObject().activeSelf());

  // Wrong or unreadable: nothing is booked, the customer waits.
  {
    engine::LogCapture log;
    // One cent more than the total of 4.20 is enough to be refused.
    Type("4.21");
    EXPECT_TRUE(log.Contains("Wrong value!"));
    EXPECT_TRUE(wrong->activeSelf());
    // The text begins with the right amount, but it is refused as a whole and not cut down to 4.2.
    Type("4.2abc");
    EXPECT_TRUE(log.Contains("Invalid input: "));
  }
  EXPECT_TRUE(mark->activeSelf());  // typing shows the change mark
  EXPECT_FLOAT_EQ(Cash(), 100);
  EXPECT_FALSE(first->FinishShopping);

  Type("4.20");
  // 420 cents fall in the lowest band, so the margin is 2.50 and the cash becomes 106.70.
  EXPECT_FLOAT_EQ(Cash(), 100 + 4.2f + 2.5f);
  EXPECT_TRUE(first->FinishShopping);
  EXPECT_FALSE(entry->activeSelf());
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(field->text(), "");
  Frames(1);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(counter->PriceTotal->text, "0$");
  EXPECT_EQ(counter->TotalClients, 1);
  // Progress counts goods, not money: three goods out of the 200 a level takes, or 0.015.
  EXPECT_FLOAT_EQ(save.store().GetFloat(ShopStrings::LevelPickedValue, 0), 3.0f / 200);

  // A second confirm, "0" against the next customer's empty total, books
  // nothing and sends nobody away.
  Type("0");
  confirm->onClick.Invoke();
  EXPECT_FLOAT_EQ(Cash(), 106.7f);
  EXPECT_FALSE(next->FinishShopping);

  // The camera comes back and the next customer is served.
  LaidOut(next);
  EXPECT_FALSE(flags->IsCheckingMethode);
  EXPECT_FALSE(flags->IsMoveCameraForPay);
  EXPECT_LT(glm::distance(camera->transform().localPosition(), glm::vec3(0, 1.6f, 0)), 0.01f);
}

TEST_F(Checkout, OnlyTheServedCustomersGoodsOnTheCounterAreScannedOnce) {
  ShoppingShelf* unit = Unit("WallShelf", {-3, 0, 4}, {2});
  NPC* first = Queued({1, 2});
  NPC* next = Queued({5});
  // The good on the shelf carries an ItemInfo just like those in a basket, so having the component
  // must not be enough to be scanned.
  ItemInfo* onRack =
      unit->Shelfs[0]->SlotsMenu[0]->GetChild(0)->gameObject().GetComponent<ItemInfo>();
  ASSERT_NE(onRack, nullptr);

  // Nobody served yet: nothing at all.
  EXPECT_FALSE(counter->CanScan(first->Items[0].get()));
  LaidOut(first);
  EXPECT_FALSE(counter->CanScan(onRack));
  EXPECT_FALSE(counter->CanScan(next->Items[0].get()));
  // Called although CanScan has said no: the move has to refuse by itself, which the unchanged
  // parents below show.
  counter->MoveItemToScan(onRack);
  counter->MoveItemToScan(next->Items[0].get());
  EXPECT_EQ(onRack->transform().parent(), unit->Shelfs[0]->SlotsMenu[0].get());
  EXPECT_EQ(next->Items[0]->transform().parent(), next->ShoppingBasket.get());

  // A good already gliding to the scanner is not charged again.
  ASSERT_TRUE(counter->CanScan(first->Items[0].get()));
  counter->MoveItemToScan(first->Items[0].get());
  Frames(10);
  EXPECT_FALSE(counter->CanScan(first->Items[0].get()));
  counter->MoveItemToScan(first->Items[0].get());
  counter->MoveItemToScan(first->Items[1].get());
  ASSERT_TRUE(RunUntil([&] { return counter->AwaitsPayment(); }, 5));
  // Another second lets a second charge for the same good turn up as a third row before the rows
  // are counted.
  Frames(60);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(counter->PriceTotal->text, "3$");
  EXPECT_FLOAT_EQ(first->PriceTotal, 3);

  // Only the customer being served can be sent away.
  EXPECT_FALSE(counter->removeClient(next));
  EXPECT_FALSE(next->FinishShopping);
  EXPECT_TRUE(counter->removeClient(first));
}

TEST_F(Checkout, GoodsPastTheLastSlotLieOnIt) {
  NPC* c = Queued({1, 1, 1, 1, 1});
  LaidOut(c);
  // With three places and five goods, goods 2, 3 and 4 share the last slot.
  for (int k = 2; k < 5; ++k) EXPECT_EQ(c->Items[k]->transform().parent(), counter->Slots[2].get());
  ScanAll(c);
  EXPECT_EQ(counter->PriceTotal->text, "5$");
}

TEST_F(Checkout, ACustomerWithNoGoodsLeavesAndNothingIsBooked) {
  NPC* empty = Queued({});
  NPC* next = Queued({2});
  // LaidOut would wait for goods on the counter, and this customer has none, so the locks are set
  // directly and the test waits for it to leave.
  counter->IsLocked = flags->IsLocked = true;
  ASSERT_TRUE(RunUntil([&] { return empty->FinishShopping; }, 8));
  EXPECT_FLOAT_EQ(Cash(), 100);
  EXPECT_EQ(counter->TotalClients, 1);
  LaidOut(next);
}

TEST_F(Checkout, ACustomerGoneMidServiceFreesTheCounter) {
  NPC* gone = Queued({2, 3});
  NPC* next = Queued({4});
  LaidOut(gone);
  // The goods now hang under the counter's slots and no longer under the customer, so destroying
  // the customer does not take them along; the counter has to clear them. The Ref turns empty when
  // its object is gone.
  engine::Ref<ItemInfo> left = gone->Items[0];
  world->Destroy(&gone->gameObject());
  Frames(2);
  EXPECT_FALSE(left);  // its goods on the counter went with it
  // Also shows that the scan count started afresh: it must come to one good here, not to what the
  // lost customer left.
  LaidOut(next);
  ScanAll(next);
  EXPECT_EQ(counter->PriceTotal->text, "4$");
}

TEST_F(Checkout, TakingUpAndLeavingTheCounter) {
  scene.player->TakeUpCounter();
  EXPECT_TRUE(flags->IsLocked && counter->IsLocked);
  EXPECT_TRUE(scene.buttons->LeaveCash->gameObject().activeSelf());
  Frames(1);
  EXPECT_LT(glm::distance(scene.player->transform().position(), glm::vec3(6, 0, 9)), 1e-4f);

  // The mode is kept as text, not as a bool; "true" stands for an eraser that was in use before
  // the counter was taken up.
  scene.player->STINGCONTROLLER->ModeActiveErased = "true";
  scene.buttons->LeaveCash->onClick.Invoke();
  EXPECT_FALSE(flags->IsLocked || counter->IsLocked);
  EXPECT_FALSE(scene.buttons->LeaveCash->gameObject().activeSelf());
  EXPECT_TRUE(flags->IsEraser);  // the eraser comes back on

  // With a box in the hands the counter is not taken up.
  flags->IsHoldingBox = true;
  scene.player->TakeUpCounter();
  EXPECT_FALSE(flags->IsLocked);
}

// ---- the employee cashier ----

TEST_F(Checkout, TheEmployeeSellsAndBooksItsOwnMargin) {
  SideCashier* employee = Employee({-8, 0, 4});
  NPC* c = Queued({2, 3}, employee);
  // Copied before the sale, so each good can still be checked whatever happens to the customer's
  // own list.
  std::vector<engine::Ref<ItemInfo>> goods = c->Items;
  ASSERT_TRUE(RunUntil([&] { return c->FinishShopping; }, 5));
  RunFor(0.5f);  // notifications show 0.3 s later
  EXPECT_EQ(notifications, std::vector<std::string>{"EMPLOYEE SOLD: $5.00"});
  // 500 cents is the top of the lowest band: 100 + 5 + 2.5.
  EXPECT_FLOAT_EQ(Cash(), 107.5f);
  Frames(1);
  for (const auto& good : goods) EXPECT_FALSE(good) << "a sold good is destroyed";
  EXPECT_EQ(employee->TotalClients, 0);
  EXPECT_TRUE(employee->Clients.empty());

  // A total in thirds of a cent is booked to the cent.
  NPC* odd = Queued({0.333f, 0.333f, 0.333f}, employee);
  ASSERT_TRUE(RunUntil([&] { return odd->FinishShopping; }, 5));
  RunFor(0.5f);  // notifications show 0.3 s later
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications.back(), "EMPLOYEE SOLD: $0.99");
  // The three prices add up to 0.999, yet the notice and the cash both take 99 cents and not a
  // full dollar.
  EXPECT_FLOAT_EQ(Cash(), 107.5f + 0.99f + 2.5f);

  // Nothing to sell: it leaves, nothing is booked or announced.
  const size_t shown = notifications.size();
  NPC* empty = Queued({}, employee);
  ASSERT_TRUE(RunUntil([&] { return empty->FinishShopping; }, 3));
  RunFor(0.5f);  // notifications show 0.3 s later
  EXPECT_EQ(notifications.size(), shown);
  EXPECT_FLOAT_EQ(Cash(), 110.99f);
}

TEST_F(Checkout, TwoHundredGoodsSoldGainALevel) {
  save.store().SetFloat(ShopStrings::StoreLevel, 1);
  SideCashier* employee = Employee({-8, 0, 4});
  // One good short of a level, so the next sale alone decides it.
  NPC* many = Queued(std::vector<float>(199, 1.0f), employee);
  // Coarse steps of a twentieth of a second keep this long sale to 5000 frames at most.
  ASSERT_TRUE(RunUntil([&] { return many->FinishShopping; }, 250, 1.0f / 20));
  EXPECT_FLOAT_EQ(save.store().GetFloat(ShopStrings::StoreLevel, 0), 1);
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 1");

  // The two-hundredth, at the counter.
  NPC* last = Queued({1});
  LaidOut(last);
  ScanAll(last);
  scene.player->TakePayment();
  // The employee's 199 goods and this one count towards the same level, whoever sells them.
  Type("1");
  EXPECT_FLOAT_EQ(save.store().GetFloat(ShopStrings::StoreLevel, 0), 2);
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 2");
  EXPECT_TRUE(scene.win->isPlaying());
  // The fallback of -1 makes a missing value fail instead of passing for zero.
  EXPECT_NEAR(save.store().GetFloat(ShopStrings::LevelPickedValue, -1), 0, 1e-4);
}

}  // namespace
