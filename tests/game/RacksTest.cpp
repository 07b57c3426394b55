/*
 * Checks shelf rows against their saved records without stepping a frame, and then the flight that
 * moves units from a carried box into a row. A row writes one record per slot under a key built
 * from the unit's identifier, the slot's name and its index, and loading rebuilds goods, prices,
 * counts and labels from those records. Tests of the first kind store records, replace the world,
 * rebuild the unit under the same identifier and load. Those of the second kind press the fill
 * action in a store scene and run frames until the unit lands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StoreScene.h"
#include "engine/core/Log.h"
#include "game/core/RecordLine.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopStrings.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"
#include "game/player/Racks.h"
#include "game/player/SetPrice.h"
#include "game/player/ShopBox.h"
#include "game/player/ShoppingShelf.h"

namespace {

// Like units: the same kind, title, icon, counts and pose; only the record
// instance (the eighth field) tells them apart.
const std::string kUnitA = "Shelf/Shelf/icon_shelf/1/0/(1.00, 0.00, 2.00)/(0.00, 0.00, 0.00)/7";
const std::string kUnitB = "Shelf/Shelf/icon_shelf/1/0/(1.00, 0.00, 2.00)/(0.00, 0.00, 0.00)/8";
const std::string kLegacy = "Shelf/Shelf/icon_shelf/1/0/(1.00, 0.00, 2.00)/(0.00, 0.00, 0.00)";

// Rows of a unit over a save that outlives the world, as a restart does.
class Rows : public ::testing::Test {
 protected:
  Rows() { Launch(); }

  void Launch() {
    world.reset();
    world = std::make_unique<engine::World>();
    engine::World::BuildScope scope(*world);
    // Loading makes its goods from these templates by name. Only Apples gets a catalog entry
    // below, with a price of 1.2 that differs from the prices in the records, so a fallback to it
    // can be recognised.
    test::MakeGoodsTemplate(*world, "Apples");
    test::MakeGoodsTemplate(*world, "Milk");
    auto* computer = world->CreateObject("Computer")->AddComponent<ComputerController>();
    auto* category = world->CreateObject("Category")->AddComponent<ComputerButtons>();
    ShopItem apples;
    apples.NameItem = "Apples";
    apples.PriceItem = 1.2f;
    category->Items.push_back(apples);
    computer->COMP.emplace_back(category);
  }

  // A unit of one row of `slots` slots and two price labels; `off`: built
  // switched off, as furniture waits in its delivery box.
  Racks* MakeRow(const std::string& id, int slots = 4, bool off = false) {
    // The row component is added before its labels and slots exist, yet the tests expect the tags
    // to be linked without running a frame. The scope therefore has to stay open until the unit is
    // complete.
    engine::World::BuildScope scope(*world);
    engine::GameObject* root = world->CreateObject("Shelf");
    if (off) root->SetActive(false);
    root->AddComponent<ShelfReference>()->IDIInformation = id;
    auto* shelf = root->AddComponent<ShoppingShelf>();
    engine::GameObject* rowObject = world->CreateObject("Row0", &root->transform());
    auto* row = rowObject->AddComponent<Racks>();
    shelf->Shelfs.emplace_back(row);
    world->CreateObject("PriceBG", &rowObject->transform());
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* tag = world->CreateObject("PriceTag", &rowObject->transform());
      row->Prices.emplace_back(
          world->CreateObject("Price", &tag->transform())->AddComponent<engine::Text>());
    }
    for (int i = 0; i < slots; ++i) {
      auto* slot = world->CreateObject("Slot" + std::to_string(i), &rowObject->transform());
      row->SlotsMenu.emplace_back(&slot->transform());
    }
    return row;
  }

  // Places a unit in the slot without telling the row. Counts, labels and records stay as they
  // were until UpdateShelfData() or SaveShelfData() is called.
  static void Put(Racks& row, int slot, const std::string& name, float price) {
    engine::World& w = row.world();
    engine::GameObject* unit = w.Instantiate(*w.LoadTemplate(name), row.SlotsMenu[slot].get());
    auto* info = unit->AddComponent<ItemInfo>();
    info->ItemName = name;
    info->Priceitem = price;
  }

  static const ItemInfo* Item(const Racks& row, int slot) {
    const engine::Transform* s = row.SlotsMenu[slot].get();
    return s->childCount() ? s->GetChild(0)->gameObject().GetComponent<ItemInfo>() : nullptr;
  }

  std::string Record(const std::string& id, int slot) {
    std::string name = "Slot" + std::to_string(slot);
    // The default shows a key that was never written, which an empty string could not do because
    // empty text is one of the tested records.
    return save.store().GetString(Racks::SlotKey(id, name, slot), "<none>");
  }
  void SetRecord(const std::string& id, int slot, const std::string& value) {
    std::string name = "Slot" + std::to_string(slot);
    save.store().SetString(Racks::SlotKey(id, name, slot), value);
  }

  test::TestStore save;
  std::unique_ptr<engine::World> world;
};

}  // namespace

TEST_F(Rows, CreationLinksRowsAndPriceTags) {
  Racks* row = MakeRow(kUnitA);
  EXPECT_EQ(row->ShelfData.get(),
            row->transform().parent()->gameObject().GetComponent<ShoppingShelf>());
  int tags = 0;
  for (engine::Transform* child : row->transform().children()) {
    if (auto* tag = child->gameObject().GetComponent<SetPrice>()) {
      EXPECT_EQ(tag->Shelf.get(), row);
      ++tags;
    }
  }
  EXPECT_EQ(tags, 3);  // the background and both tags
}

// An unpacked piece is switched on long after it was built: its tags link
// then, except one switched off.
TEST_F(Rows, UnitSwitchedOnLaterLinksItsActiveTags) {
  // Built switched off, so there are no links yet when the second tag is disabled below; switching
  // that tag off after the unit is on would come too late.
  Racks* row = MakeRow(kUnitA, 4, true);
  std::vector<engine::GameObject*> tags;
  for (engine::Transform* child : row->transform().children()) {
    if (child->gameObject().name() == "PriceTag") tags.push_back(&child->gameObject());
  }
  ASSERT_EQ(tags.size(), 2u);
  tags[1]->SetActive(false);
  row->transform().parent()->gameObject().SetActive(true);
  auto* first = tags[0]->GetComponent<SetPrice>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Shelf.get(), row);
  EXPECT_EQ(tags[1]->GetComponent<SetPrice>(), nullptr);
  EXPECT_NE(row->transform().Find("PriceBG")->gameObject().GetComponent<SetPrice>(), nullptr);
}

TEST_F(Rows, MixedRowSavesAndReloads) {
  Racks* row = MakeRow(kUnitA);
  Put(*row, 0, "Apples", 2.5f);
  Put(*row, 2, "Milk", 10);
  row->SaveShelfData();
  // Prices are written in their shortest form, 2.5 and 10, and empty slots get a record too, so a
  // unit taken away overwrites the old entry.
  EXPECT_EQ(Record(kUnitA, 0), "Slot0/Apples/2.5/active");
  EXPECT_EQ(Record(kUnitA, 1), "Slot1/null/0/inactive");
  EXPECT_EQ(Record(kUnitA, 2), "Slot2/Milk/10/active");
  EXPECT_EQ(Record(kUnitA, 3), "Slot3/null/0/inactive");

  Launch();
  row = MakeRow(kUnitA);
  row->LoadOldShelfData();
  ASSERT_NE(Item(*row, 0), nullptr);
  ASSERT_NE(Item(*row, 2), nullptr);
  EXPECT_EQ(Item(*row, 0)->ItemName, "Apples");
  EXPECT_EQ(Item(*row, 0)->Priceitem, 2.5f);  // each unit keeps its own price
  EXPECT_EQ(Item(*row, 2)->Priceitem, 10.0f);
  EXPECT_EQ(Item(*row, 1), nullptr);
  EXPECT_EQ(Item(*row, 3), nullptr);
  EXPECT_EQ(row->TotalItems, 2);
  EXPECT_EQ(row->ShelfData->TotalItems, 2);
  EXPECT_EQ(row->Prices[0]->text, "$10.00");  // the last restored slot's price
  EXPECT_EQ(row->Prices[1]->text, "$10.00");

  // A second load (the unit recorded again) doubles nothing.
  row->LoadOldShelfData();
  EXPECT_EQ(row->TotalItems, 2);
  EXPECT_EQ(row->SlotsMenu[0]->childCount(), 1);
}

TEST_F(Rows, RecordsThatDoNotFitTheSlotLoadNothing) {
  struct Case {
    const char* value;
    const char* why;
  };
  // Each value is stored for slot 0. A record must have all four fields, name the slot it is read
  // for and be marked active; failing one of these leaves the slot empty and the label blank.
  const Case cases[] = {
      {"Slot0/Apples/2.5/inactive", "an empty slot"},
      {"Slot1/Apples/2.5/active", "another slot's record"},
      {"Slot0/Apples/2.5", "three fields"},
      {"", "empty text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Launch();
    SetRecord(kUnitA, 0, c.value);
    Racks* row = MakeRow(kUnitA);
    row->LoadOldShelfData();
    EXPECT_EQ(row->SlotsMenu[0]->childCount(), 0);
    EXPECT_EQ(row->TotalItems, 0);
    EXPECT_EQ(row->Prices[0]->text, "");
  }
}

TEST_F(Rows, MissingGoodsTemplateCountsNothing) {
  SetRecord(kUnitA, 0, "Slot0/Pears/1.5/active");
  SetRecord(kUnitA, 1, "Slot1/Apples/2/active");
  Racks* row = MakeRow(kUnitA);
  engine::LogCapture log;
  row->LoadOldShelfData();
  EXPECT_EQ(row->SlotsMenu[0]->childCount(), 0);
  ASSERT_NE(Item(*row, 1), nullptr);
  // Only what is really on the row is counted, so a customer never waits
  // for a unit that is not there.
  EXPECT_EQ(row->TotalItems, 1);
  EXPECT_TRUE(log.Contains("No goods template named Pears"));
}

TEST_F(Rows, CorruptPriceUsesTheCatalogPriceAndLeavesTheLabels) {
  // The texts fail in different ways: nan and inf do parse as floats but are not finite, 1e40 is
  // above the float limit of about 3.4e38, and 2,5 and 2.5x begin with a number but have a rest,
  // so the whole text must be a number.
  for (const char* price : {"abc", "nan", "inf", "-inf", "1e40", "", "2,5", "2.5x"}) {
    SCOPED_TRACE(price);
    Launch();
    SetRecord(kUnitA, 0, std::string("Slot0/Apples/") + price + "/active");
    Racks* row = MakeRow(kUnitA);
    row->Prices[0]->text = "";
    engine::LogCapture log;
    row->LoadOldShelfData();
    ASSERT_NE(Item(*row, 0), nullptr);
    EXPECT_EQ(Item(*row, 0)->Priceitem, 1.2f);
    EXPECT_EQ(row->Prices[0]->text, "");
    EXPECT_EQ(row->TotalItems, 1);
    EXPECT_TRUE(log.Contains("Not a price in the shelf record"));
  }
}

TEST_F(Rows, CorruptLabelLeavesEachUnitItsPrice) {
  Racks* row = MakeRow(kUnitA);
  Put(*row, 0, "Apples", 2.5f);
  // A label normally sets the price of the units in its row on update. One that is no number is
  // passed over, and the saved record keeps 2.5 rather than a nan that the next load would refuse.
  row->Prices[0]->text = "nan";
  row->UpdateShelfData();
  EXPECT_EQ(Item(*row, 0)->Priceitem, 2.5f);
  EXPECT_EQ(Record(kUnitA, 0), "Slot0/Apples/2.5/active");

  row->Prices[0]->text = "3";
  row->UpdateShelfData();
  EXPECT_EQ(Item(*row, 0)->Priceitem, 3.0f);
  EXPECT_EQ(Record(kUnitA, 0), "Slot0/Apples/3/active");
}

TEST_F(Rows, EmptyLabelShowsThePriceTheRowShares) {
  Racks* same = MakeRow(kUnitA);
  Put(*same, 0, "Apples", 2.5f);
  Put(*same, 1, "Apples", 2.5f);
  same->UpdateShelfData();
  EXPECT_EQ(same->Prices[0]->text, "$2.50");
  EXPECT_EQ(same->Prices[1]->text, "$2.50");

  Racks* mixed = MakeRow(kUnitB);
  Put(*mixed, 0, "Apples", 2.5f);
  Put(*mixed, 1, "Milk", 1);
  mixed->UpdateShelfData();
  // 2.5 and 1 do not agree, so no single label would be true. It stays blank, and a blank label
  // must not change the prices either.
  EXPECT_EQ(mixed->Prices[0]->text, "");
  EXPECT_EQ(Item(*mixed, 1)->Priceitem, 1.0f);
}

TEST_F(Rows, UnitWithoutIdentifierWritesAndReadsNothing) {
  SetRecord("", 0, "Slot0/Apples/2/active");  // what an older game left behind
  Racks* row = MakeRow("");
  row->LoadOldShelfData();
  EXPECT_EQ(row->SlotsMenu[0]->childCount(), 0);

  Put(*row, 1, "Milk", 1);
  row->UpdateShelfData();
  row->SaveShelfData();
  // Although the unit is physically in the slot, it is not counted, and no record appears under
  // the blank identifier, where all units without one would share keys.
  EXPECT_EQ(row->TotalItems, 0);
  EXPECT_EQ(Record("", 1), "<none>");
  EXPECT_EQ(Record("", 0), "Slot0/Apples/2/active");
}

TEST_F(Rows, LikeUnitsKeepTheirOwnKeys) {
  Racks* a = MakeRow(kUnitA);
  Racks* b = MakeRow(kUnitB);
  Put(*a, 0, "Apples", 2);
  a->UpdateShelfData();
  // The second row is empty and updated last. With shared keys it would have overwritten the
  // Apples record with an empty one.
  b->UpdateShelfData();
  EXPECT_EQ(Record(kUnitA, 0), "Slot0/Apples/2/active");
  EXPECT_EQ(Record(kUnitB, 0), "Slot0/null/0/inactive");

  // A unit restored from a line written before instances keeps its keys.
  SetRecord(kLegacy, 3, "Slot3/Milk/1.5/active");
  Launch();
  a = MakeRow(kUnitA);
  b = MakeRow(kUnitB);
  Racks* old = MakeRow(kLegacy);
  for (Racks* row : {a, b, old}) row->LoadOldShelfData();
  EXPECT_EQ(a->TotalItems, 1);
  EXPECT_EQ(b->TotalItems, 0);
  EXPECT_EQ(old->TotalItems, 1);
  ASSERT_NE(Item(*old, 3), nullptr);
  EXPECT_EQ(Item(*old, 3)->ItemName, "Milk");
}

TEST_F(Rows, TakingTheLastUnitClearsTheLabelsAndItsRecord) {
  Racks* row = MakeRow(kUnitA);
  Put(*row, 0, "Apples", 2);
  Put(*row, 1, "Apples", 2);
  row->Prices[0]->text = "2";
  row->Prices[1]->text = "2";
  row->UpdateShelfData();
  ASSERT_EQ(row->TotalItems, 2);
  engine::GameObject* basket = world->CreateObject("Basket");

  // The customer takes the unit out of the slot, then tells the row.
  row->SlotsMenu[1]->GetChild(0)->SetParent(&basket->transform());
  // TakeItem() is given the slot, not the unit, and expects the unit to have left it already;
  // calling it first would still find the slot occupied.
  row->TakeItem(row->SlotsMenu[1].get());
  EXPECT_EQ(row->TotalItems, 1);
  EXPECT_EQ(row->Prices[0]->text, "2");
  // Written by the take itself, so goods sold from a freezer (which calls
  // nothing else) stay sold after a restart.
  EXPECT_EQ(Record(kUnitA, 1), "Slot1/null/0/inactive");

  row->SlotsMenu[0]->GetChild(0)->SetParent(&basket->transform());
  row->TakeItem(row->SlotsMenu[0].get());
  EXPECT_EQ(row->TotalItems, 0);
  EXPECT_EQ(row->ShelfData->TotalItems, 0);
  // With one unit left the price stayed up. At zero both labels are blank, the type is the text
  // null, and the unit's total has followed the row's.
  EXPECT_EQ(row->Prices[0]->text, "");
  EXPECT_EQ(row->Prices[1]->text, "");
  EXPECT_EQ(row->TypeShelf, "null");
  EXPECT_EQ(Record(kUnitA, 0), "Slot0/null/0/inactive");
}

TEST_F(Rows, HighlightFollowsTheAimedRow) {
  Racks* first = MakeRow(kUnitA);
  ShoppingShelf* shelf = first->ShelfData.get();
  auto* second = world->CreateObject("Row1", &shelf->transform())->AddComponent<Racks>();
  // Both rows belong to one unit, within which only the row aimed at last is highlighted.
  shelf->Shelfs.emplace_back(second);
  for (Racks* row : {first, second}) {
    row->ToggleShelf = world->CreateObject("Toggle", &row->transform());
    row->ToggleShelf->SetActive(false);
  }
  EXPECT_EQ(second->ShelfData.get(), shelf);
  first->SetActionToggle();
  EXPECT_TRUE(first->ToggleShelf->activeSelf());
  second->SetActionToggle();
  EXPECT_FALSE(first->ToggleShelf->activeSelf());
  EXPECT_TRUE(second->ToggleShelf->activeSelf());
  second->DisableToggle();
  EXPECT_FALSE(second->ToggleShelf->activeSelf());
}

namespace {

// The fill button's action over a store scene: a carried box of `units`
// Apples and a row of `slots` slots.
class Restocking : public ::testing::Test {
 protected:
  // gtest runs this before each test, and one test calls it again inside a loop to start over. The
  // world, the scene's pointers and the player are all replaced then, but the save is not.
  void SetUp() override {
    world = std::make_unique<engine::World>();
    engine::World::BuildScope scope(*world);
    scene = test::BuildStoreScene(*world);
    player = scene.player;
    player->EmptyBoxUi = world->CreateObject("EmptyBoxUi");
    player->ShelfFullUi = world->CreateObject("ShelfFullUi");
    player->EmptyBoxUi->SetActive(false);
    player->ShelfFullUi->SetActive(false);
    test::MakeGoodsTemplate(*world, "Apples");
  }

  Racks* MakeRow(const std::string& id, int slots) {
    engine::World::BuildScope scope(*world);
    engine::GameObject* root = world->CreateObject("Shelf");
    // With the slots one unit up, the first slot is at (2, 1, 3), away from the origin on each
    // axis, so the flight has a path to measure.
    root->transform().SetPosition({2, 0, 3});
    root->AddComponent<ShelfReference>()->IDIInformation = id;
    auto* shelf = root->AddComponent<ShoppingShelf>();
    engine::GameObject* rowObject = world->CreateObject("Row0", &root->transform());
    world->CreateObject("PriceBG", &rowObject->transform());
    auto* row = rowObject->AddComponent<Racks>();
    shelf->Shelfs.emplace_back(row);
    for (int i = 0; i < slots; ++i) {
      auto* slot = world->CreateObject("Slot" + std::to_string(i), &rowObject->transform());
      slot->transform().SetLocalPosition({0.2f * i, 1, 0});
      row->SlotsMenu.emplace_back(&slot->transform());
    }
    return row;
  }

  // A carried box whose record is in the container.
  ShopBox* CarryBox(int units) {
    engine::GameObject* object = world->CreateObject("Interactive Box");
    auto* box = object->AddComponent<ShopBox>();
    box->ItemName = "Apples";
    box->IconItem.name = "icon_apples";
    box->CountItems = units;
    box->IDInstance = "3";
    for (int i = 0; i < units; ++i) {
      engine::GameObject* unit =
          world->Instantiate(*world->LoadTemplate("Apples"), &object->transform());
      unit->transform().SetLocalScale(glm::vec3(0.37f));
      auto* info = unit->AddComponent<ItemInfo>();
      info->ItemName = "Apples";
      info->Priceitem = 1.5f;
      box->Items.emplace_back(&unit->transform());
    }
    box->IsAdded = true;
    // The record line is built last, from the filled fields, and the same text goes into the box
    // and the container. After a unit has landed the container must show the new count, for
    // example 7 in place of 8.
    box->IDInformation = BoxLine(*box);
    scene.hub->AddDataObject(box->IDInformation);
    player->BoxHolding = box;
    return box;
  }

  static std::string BoxLine(const ShopBox& box) {
    return ShoppingScripts::Helper::BuildRecordLine(
        box.gameObject().name(), box.ItemName, box.IconItem.name, box.IsUsed, box.CountItems,
        box.transform().position(), box.transform().eulerAngles(), box.IDInstance);
  }
  std::string Container() {
    return save.store().GetString(ShoppingScripts::ShopStrings::ContainerGamePlay);
  }
  // Steps until the given time is covered, rounding up to a whole frame: 0.125 seconds takes eight
  // frames at 60 a second.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += test::kFrame) world->Step(test::kFrame);
  }
  // A unit in flight counts as well, since it is parented to the slot at the press.
  int Filled(const Racks& row) {
    int n = 0;
    for (const auto& slot : row.SlotsMenu) n += slot->childCount() > 0;
    return n;
  }

  test::TestStore save;
  std::unique_ptr<engine::World> world;
  test::StoreScene scene;
  PlayerCharacter* player = nullptr;
};

}  // namespace

TEST_F(Restocking, EachPressFliesOneUnitIntoTheFirstFreeSlot) {
  Racks* row = MakeRow(kUnitA, 4);
  ShopBox* box = CarryBox(8);
  engine::Transform* first = box->Items[0].get();
  player->PutObject(row);
  // The press parents the unit to the slot at once, so the slot is taken although the unit is
  // still flying. isPlacingItem stays set for as long as that lasts; if the second press below
  // were not refused, another unit would start too and the box would end at 6 instead of 7.
  EXPECT_TRUE(player->isPlacingItem);
  EXPECT_EQ(first->parent(), row->SlotsMenu[0].get());
  player->PutObject(row);  // inside the flight: ignored
  Run(0.125f);
  // Mid-flight the unit rides the arc above the straight line to the slot
  // (from the box at the origin to the slot at (2, 1, 3)).
  glm::vec3 slot = row->SlotsMenu[0]->position();
  // The flight starts at x = 0, so x over the slot's x is the part of the way covered. Half way,
  // at k = 0.5, the height is 0.5 on the line plus the full 0.12 of the arc, 0.62.
  float k = first->position().x / slot.x;
  EXPECT_GT(k, 0.3f);
  EXPECT_LT(k, 0.7f);
  EXPECT_NEAR(first->position().y, k * slot.y + std::sin(3.14159265f * k) * 0.12f, 1e-3f);
  Run(0.15f);
  EXPECT_FALSE(player->isPlacingItem);
  EXPECT_NEAR(glm::distance(first->position(), slot), 0, 1e-4f);
  EXPECT_NEAR(first->localScale().x, 1, 1e-4f);
  EXPECT_EQ(Filled(*row), 1);
  EXPECT_EQ(box->Items.size(), 7u);
  EXPECT_EQ(box->CountItems, 7);
  EXPECT_EQ(row->TotalItems, 1);
  EXPECT_EQ(save.store().GetString(Racks::SlotKey(kUnitA, "Slot0", 0)), "Slot0/Apples/1.5/active");
  // The fields are used flag 0 and count 7: the box's line in the container follows the landing,
  // so a restart finds neither a lost nor a doubled unit.
  EXPECT_NE(Container().find("/Apples/icon_apples/0/7/"), std::string::npos);

  // Each run outlasts a flight, otherwise the next press would be ignored. The units go to slots 1
  // and 2, and the box falls from 7 to 5.
  for (int i = 0; i < 2; ++i) {
    player->PutObject(row);
    Run(0.3f);
  }
  EXPECT_EQ(Filled(*row), 3);
  EXPECT_EQ(box->CountItems, 5);
  EXPECT_EQ(row->SlotsMenu[2]->GetChild(0)->gameObject().GetComponent<ItemInfo>()->ItemName,
            "Apples");
}

TEST_F(Restocking, FullRowAndEmptyBoxShowTheirNotices) {
  Racks* row = MakeRow(kUnitA, 1);
  ShopBox* box = CarryBox(2);
  player->PutObject(row);
  Run(0.3f);
  EXPECT_TRUE(player->ShelfFullUi->activeSelf());  // the landing filled the row
  EXPECT_FALSE(player->EmptyBoxUi->activeSelf());
  player->ShelfFullUi->SetActive(false);
  player->PutObject(row);
  EXPECT_TRUE(player->ShelfFullUi->activeSelf());
  EXPECT_EQ(box->Items.size(), 1u);

  Racks* other = MakeRow(kUnitB, 4);
  player->PutObject(other);
  Run(0.3f);
  EXPECT_TRUE(player->EmptyBoxUi->activeSelf());  // the last unit landed
  player->EmptyBoxUi->SetActive(false);
  player->PutObject(other);
  EXPECT_TRUE(player->EmptyBoxUi->activeSelf());
  EXPECT_FALSE(player->isPlacingItem);
  EXPECT_EQ(Filled(*other), 1);
}

TEST_F(Restocking, UnitStaysInTheBoxWhenEitherSideCannotRecordIt) {
  for (bool shelfPlaced : {false, true}) {
    SCOPED_TRACE(shelfPlaced ? "a box not recorded yet" : "a shelf not placed yet");
    SetUp();
    // One side is unrecorded in each pass: first the shelf has no identifier, then the box is not
    // marked as added. Moving the unit then would put it on a row that forgets it, or leave a box
    // line that still counts it.
    Racks* row = MakeRow(shelfPlaced ? kUnitA : "", 4);
    ShopBox* box = CarryBox(8);
    if (shelfPlaced) box->IsAdded = false;
    player->PutObject(row);
    Run(0.3f);
    // The unit stays in the box, and so does its count: a restart finds it.
    EXPECT_FALSE(player->isPlacingItem);
    EXPECT_EQ(Filled(*row), 0);
    EXPECT_EQ(box->Items.size(), 8u);
    EXPECT_EQ(box->CountItems, 8);
    EXPECT_NE(Container().find("/Apples/icon_apples/0/8/"), std::string::npos);
  }
}

TEST_F(Restocking, LabelPriceGoesOnEveryUnitOfTheRow) {
  Racks* row = MakeRow(kUnitA, 4);
  auto* label = world->CreateObject("Price", &row->transform())->AddComponent<engine::Text>();
  // The box's units carry 1.5, so a record with 2.25 shows that the label of the row wins over the
  // price a unit brings.
  row->Prices.emplace_back(label);
  label->text = "2.25";
  CarryBox(2);
  player->PutObject(row);
  Run(0.3f);
  EXPECT_EQ(save.store().GetString(Racks::SlotKey(kUnitA, "Slot0", 0)), "Slot0/Apples/2.25/active");
}
