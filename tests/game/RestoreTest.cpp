/*
 * Checks that a saved game's container text turns back into boxes and furniture on the first frame
 * of a new world. A test writes record lines into the store, builds a scene and catalog over that
 * store, steps the world and compares the objects found with the lines. Later frames let the
 * objects record themselves again, so several tests also read the container back to see that no
 * line was lost, doubled or changed. The store outlives the worlds, which is what makes a second
 * launch a true restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FurnitureScene.h"
#include "StoreScene.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/customers/ItemInfo.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
namespace Helper = ShoppingScripts::Helper;

namespace {

// A store with a saved container, restored by the hub's first frame. Each
// Launch builds a new world over the same save, as a relaunch does.
class Restore : public ::testing::Test {
 protected:
  // The catalog has to be complete before the single Step at the end, because that frame does the
  // restoring. Calling it again builds the new world before the old one is destroyed, and every
  // object pointer taken from the old world dangles afterwards.
  void Launch(bool withComputer = true) {
    world = std::make_unique<engine::World>();
    scene = test::BuildStoreScene(*world, 5, 5, slots);
    if (withComputer) {
      catalog = test::MakeCatalog(*world);
      apples = test::MakeGoodsTemplate(*world, "Apples");
      catalog.Add("Apples", "apple_icon", apples, 1.5f);
      shelf = test::MakeFurnitureTemplate(*world, "ShelfUnit", {2, 2, 2}, 3);
      catalog.Add("Shelf", "shelf_icon", shelf, 80);
      plant = test::MakeFurnitureTemplate(*world, "Plant");
      // Plant is the one entry with this flag set; the furniture test expects it to keep a scale
      // of one while the shelf comes back enlarged.
      catalog.Add("Plant", "plant_icon", plant, 20).ShouldPlaceInside = true;
    }
    world->Step(test::kFrame);
  }
  void SetContainer(const std::string& text) {
    save.store().SetString(ShopStrings::ContainerGamePlay, text);
  }
  std::string Container() const {
    return ShopBackend::GetValueFromString(ShopStrings::ContainerGamePlay);
  }
  // Boxes are told apart by object name, "Interactive Box" for goods and "BigBox" for furniture.
  // No order is promised for the result, so tests with two boxes sort them or look at their
  // contents first.
  std::vector<ShopBox*> Boxes(const std::string& name) const {
    std::vector<ShopBox*> out;
    for (ShopBox* b : world->FindObjectsOfType<ShopBox>()) {
      if (b->gameObject().name() == name) out.push_back(b);
    }
    return out;
  }
  std::vector<ShelfReference*> Pieces() const { return world->FindObjectsOfType<ShelfReference>(); }
  // Counts boxes of both kinds and furniture together, so zero means that no line produced an
  // object.
  size_t Restored() const { return world->FindObjectsOfType<ShopBox>().size() + Pieces().size(); }

  // Declared before the world so that it is destroyed after it; objects in the world may still use
  // the store while they go.
  test::TestStore save;
  std::unique_ptr<engine::World> world;
  test::StoreScene scene;
  test::Catalog catalog;
  // These templates belong to the current world and are set only when Launch builds the catalog.
  engine::GameObject* apples = nullptr;
  engine::GameObject* shelf = nullptr;
  engine::GameObject* plant = nullptr;
  // Passed to BuildStoreScene, so a test that wants another slot count must change it before
  // Launch.
  int slots = 12;
};

}  // namespace

TEST_F(Restore, AnEmptyContainerRestoresNothing) {
  Launch();
  EXPECT_EQ(Restored(), 0u);
}

TEST_F(Restore, ASmallBoxComesBackWithItsUnitsInTheirSlots) {
  // The fields are kind, good, icon, used mark, count, position, rotation and instance. Here the
  // mark is 1, the count 3 and the instance 7.
  SetContainer("Interactive Box/Apples/apple_icon/1/3/(1.00, 0.00, 2.00)/(0.00, 90.00, 0.00)/7");
  Launch();
  auto boxes = Boxes("Interactive Box");
  ASSERT_EQ(boxes.size(), 1u);
  ShopBox& box = *boxes[0];
  EXPECT_EQ(box.transform().position(), glm::vec3(1, 0, 2));
  EXPECT_NEAR(box.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(box.CountItems, 3);
  EXPECT_EQ(box.IsUsed, 1);
  // The line has no price field, so 1.5 can only have come from the catalog entry for Apples.
  EXPECT_EQ(box.PriceItem, 1.5f);
  EXPECT_EQ(box.IconItem.name, "apple_icon");
  EXPECT_EQ(box.IDInstance, "7");
  ASSERT_EQ(box.Items.size(), 3u);
  for (size_t u = 0; u < 3; ++u) {
    engine::Transform* unit = box.Items[u].get();
    EXPECT_EQ(unit->parent(), box.Slots[u].get());
    EXPECT_EQ(unit->gameObject().name(), "Apples");
    EXPECT_EQ(unit->localScale(), glm::vec3(0.37f));
    auto* info = unit->gameObject().GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ItemName, "Apples");
    EXPECT_EQ(info->Priceitem, 1.5f);
    // The box keeps its first unit hidden until it is taken out.
    EXPECT_EQ(unit->gameObject().activeInHierarchy(), u != 0);
  }
}

TEST_F(Restore, CountsBeyondTheSlotsShareThemAndNegativeOnesAreEmpty) {
  // Four slots for a count of six: units 0 to 3 fill the slots and unit 5 shares slot 5 - 4 = 1.
  // The second line's -2 gives an empty box, and the third line gives no box at all.
  slots = 4;
  SetContainer(
      "Interactive Box/Apples/apple_icon/0/6/(0.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/1\n"
      "Interactive Box/Apples/apple_icon/0/-2/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/2\n"
      "Interactive Box/Apples/apple_icon/0/2000000000/(2.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/3");
  // The capture must exist before Launch, since the messages are written while the world takes its
  // first frame.
  engine::LogCapture log;
  Launch();
  auto boxes = Boxes("Interactive Box");
  ASSERT_EQ(boxes.size(), 2u);  // the absurd count is refused
  std::sort(boxes.begin(), boxes.end(),
            [](auto* a, auto* b) { return a->IDInstance < b->IDInstance; });
  EXPECT_EQ(boxes[0]->Items.size(), 6u);
  EXPECT_EQ(boxes[0]->Items[5]->parent(), boxes[0]->Slots[1].get());
  EXPECT_EQ(boxes[1]->CountItems, 0);
  EXPECT_TRUE(boxes[1]->Items.empty());
  EXPECT_TRUE(log.Contains("share slots"));
  EXPECT_TRUE(log.Contains("negative count"));
  EXPECT_TRUE(log.Contains("impossible count"));
  // Lines that were not restored stay in the container.
  EXPECT_NE(Container().find("2000000000"), std::string::npos);
}

TEST_F(Restore, ABigBoxComesBackWithItsFurnitureMarkAndPrice) {
  // The second line has no instance, a count of 0 and a good that the catalog lacks. It still
  // comes back as an empty big box, unlike a small box with unknown goods, whose line is skipped.
  SetContainer(
      "BigBox/Shelf/shelf_icon/1/2/(5.00, 0.00, 5.00)/(0.00, 180.00, 0.00)/4\n"
      "BigBox/Nothing/none/0/0/(6.00, 0.00, 5.00)/(0.00, 0.00, 0.00)");
  Launch();
  auto boxes = Boxes("BigBox");
  ASSERT_EQ(boxes.size(), 2u);
  // Only the first line has contents, so whichever box holds an item is the full one.
  ShopBox* full = boxes[0]->Items.empty() ? boxes[1] : boxes[0];
  ShopBox* empty = full == boxes[0] ? boxes[1] : boxes[0];
  EXPECT_EQ(full->ItemName, "Shelf");
  EXPECT_EQ(full->CountItems, 2);
  EXPECT_EQ(full->IsUsed, 1);
  EXPECT_EQ(full->PriceItem, 80);
  EXPECT_EQ(full->IDInstance, "4");
  // The count of 2 goes into CountItems, yet Items holds a single model. For a big box the two
  // numbers are not meant to agree.
  ASSERT_EQ(full->Items.size(), 1u);
  EXPECT_EQ(full->Items[0]->gameObject().name(), "ShelfUnit");
  // The model hangs from some transform other than the box's own root.
  EXPECT_NE(full->Items[0]->parent(), &full->transform());
  // Relies on the box having a Canvas whose first child carries the Image; a change to that layout
  // breaks this chain before the check is reached.
  auto* icon =
      full->transform().Find("Canvas")->GetChild(0)->gameObject().GetComponent<engine::Image>();
  EXPECT_EQ(icon->sprite.name, "shelf_icon");
  EXPECT_EQ(full->transform().position(), glm::vec3(5, 0, 5));
  EXPECT_TRUE(empty->Items.empty());
  EXPECT_EQ(empty->transform().position(), glm::vec3(6, 0, 5));
}

TEST_F(Restore, FurnitureKeepsItsLineExactlyAndItsScaleRule) {
  // Eight known fields and a ninth, "later", which must survive untouched. The title "My shelf"
  // differs from the catalog's "Shelf", and that alone must not stop the piece from being
  // restored.
  const std::string shelfLine =
      "ShelfUnit/My shelf/shelf_icon/1/3/(2.00, 0.27, 4.00)/(0.00, 270.00, 0.00)/9/later";
  // Only seven fields, so this piece starts without an instance and gains one when it records
  // itself.
  const std::string plantLine = "Plant/Plant/plant_icon/0/1/(-2.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  SetContainer(shelfLine + "\n" + plantLine);
  Launch();
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  ShelfReference* unit = pieces[0]->gameObject().name() == "ShelfUnit" ? pieces[0] : pieces[1];
  ShelfReference* pot = unit == pieces[0] ? pieces[1] : pieces[0];
  EXPECT_EQ(unit->IDIInformation, shelfLine);
  EXPECT_EQ(unit->IDInstance, "9");
  EXPECT_EQ(unit->ItemName, "My shelf");  // the title comes from the line
  EXPECT_EQ(unit->CountItems, 3);
  EXPECT_EQ(unit->IsUsed, 1);
  EXPECT_EQ(unit->gameObject().layer(), 11);
  EXPECT_EQ(unit->transform().localScale(), glm::vec3(1.4f, 1.38f, 1.35f));
  EXPECT_EQ(pot->transform().localScale(), glm::vec3(1));
  EXPECT_EQ(pot->IDIInformation, plantLine);

  // Their first record steps add nothing; the seven-field line gets an
  // instance in place.
  for (int i = 0; i < 30; ++i) world->Step(test::kFrame);
  // Compares the whole container, so the order of the lines, the extra ninth field and the absence
  // of added lines are all checked at once. Only the plant's line grows, by a slash and its new
  // instance.
  EXPECT_EQ(Container(), shelfLine + "\n" + plantLine + "/" + pot->IDInstance);
  EXPECT_EQ(unit->IDIInformation, shelfLine);
  EXPECT_EQ(pot->IDIInformation, plantLine + "/" + pot->IDInstance);
}

TEST_F(Restore, BadLinesAreSkippedOneByOne) {
  // Stands at x = 1 while the cases that restore end up at the origin, so position tells the two
  // boxes apart. It follows the bad line in the container, which proves that reading goes on after
  // a failure.
  const std::string good =
      "Interactive Box/Apples/apple_icon/0/1/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)";
  // A broken field count, number, kind, good or icon drops the line, while a broken vector only
  // falls back to zero. 99999999999 is past the range of a 32-bit int, and 1e39 is past the
  // largest float, about 3.4e38, so the first costs the box and the second only its position.
  struct Case {
    std::string line;
    bool restores;  // as a box at the origin
  } cases[] = {
      {"Interactive Box/Apples/apple_icon/0/1/(1.00, 0.00, 0.00)", false},  // six fields
      {"Interactive Box/Apples/apple_icon/x/1/(0, 0, 0)/(0, 0, 0)", false},
      {"Interactive Box/Apples/apple_icon/0/1.5/(0, 0, 0)/(0, 0, 0)", false},
      {"Interactive Box/Apples/apple_icon/0/99999999999/(0, 0, 0)/(0, 0, 0)", false},
      {"Interactive Box/Pears/pear_icon/0/1/(0, 0, 0)/(0, 0, 0)", false},    // unknown goods
      {"Interactive Box/Apples/other_icon/0/1/(0, 0, 0)/(0, 0, 0)", false},  // wrong icon
      {"Nowhere/Apples/apple_icon/0/1/(0, 0, 0)/(0, 0, 0)", false},          // unknown kind
      {"Apples/Apples/apple_icon/0/1/(0, 0, 0)/(0, 0, 0)", false},  // goods are not furniture
      {"Interactive Box/Apples/apple_icon/0/1/(nan, 0, 0)/(0, 0, 0)", true},  // invalid vector
      {"Interactive Box/Apples/apple_icon/0/1/(1e39, 0, 0)/(0, 0, 0)", true},
      {"Interactive Box/Apples/apple_icon/0/1/(1, 2)/(0, 0, 0)", true},
  };
  for (const Case& c : cases) {
    // Replaces the whole container, so nothing from the previous case is carried into this launch.
    SetContainer(c.line + "\n" + good);
    Launch();
    auto boxes = Boxes("Interactive Box");
    ASSERT_EQ(boxes.size(), c.restores ? 2u : 1u) << c.line;
    EXPECT_EQ(Pieces().size(), 0u) << c.line;
    // Two flags instead of fixed indexes, because the order of the boxes is not known.
    bool originBox = false, goodBox = false;
    for (ShopBox* b : boxes) {
      originBox |= b->transform().position() == glm::vec3(0);
      goodBox |= b->transform().position() == glm::vec3(1, 0, 0);
    }
    EXPECT_TRUE(goodBox) << c.line;
    EXPECT_EQ(originBox, c.restores) << c.line;
    // Even a line that gave no object must stay in the save. A substring search is enough, so an
    // instance added at the end would not upset it.
    EXPECT_NE(Container().find(c.line), std::string::npos) << c.line;
  }
}

TEST_F(Restore, TwoLikeBoxesComeBackAsTwoAndOneLineNeverAsTwo) {
  // The two box lines differ only in their instance, so they are two boxes. Treating equal goods,
  // count and position as one would lose stock.
  SetContainer(
      "Interactive Box/Apples/apple_icon/0/4/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/1\n"
      "Interactive Box/Apples/apple_icon/0/4/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/2\n"
      "ShelfUnit/Shelf/shelf_icon/0/0/(3.00, 0.00, 0.00)/(0.00, 0.00, 0.00)/3");
  // Builds the world by hand instead of through Launch, because the catalog itself has to be
  // faulty.
  world = std::make_unique<engine::World>();
  scene = test::BuildStoreScene(*world);
  catalog = test::MakeCatalog(*world);
  // The template is named "Apple" but listed as "Apples"; the goods are matched by the catalog
  // name, not by the model's object name.
  apples = test::MakeGoodsTemplate(*world, "Apple");
  shelf = test::MakeFurnitureTemplate(*world, "ShelfUnit");
  // A catalog fault: each good twice, and an entry without a model first.
  catalog.Add("Apples", "apple_icon", nullptr);
  // With two matching entries for each good, a restore that acted on every match would give four
  // boxes and two shelves. The entry without a model comes first, so the search must also carry on
  // past it.
  for (int i = 0; i < 2; ++i) {
    catalog.Add("Apples", "apple_icon", apples);
    catalog.Add("Shelf", "shelf_icon", shelf);
  }
  engine::LogCapture log;
  world->Step(test::kFrame);
  EXPECT_EQ(Boxes("Interactive Box").size(), 2u);
  EXPECT_EQ(Pieces().size(), 1u);
  EXPECT_TRUE(log.Contains("restored once"));
  EXPECT_TRUE(log.Contains("without a model"));
}

TEST_F(Restore, WithoutAComputerNothingIsRestored) {
  SetContainer("Interactive Box/Apples/apple_icon/0/1/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)");
  engine::LogCapture log;
  // The catalog is what names the models, so without the computer no line can be restored. The
  // container must still be there afterwards, or one faulty scene would wipe the save.
  Launch(false);
  EXPECT_EQ(Restored(), 0u);
  EXPECT_TRUE(log.Contains("No ordering computer"));
  EXPECT_NE(Container(), "");
}

TEST_F(Restore, APlacedPieceComesBackWhereItWasAcrossRestarts) {
  Launch();
  engine::GameObject* object = world->Instantiate(*plant);
  object->transform().SetPositionAndRotation({2, 0, 3}, engine::EulerToQuat({0, 90, 0}));
  auto* piece = object->GetComponent<ShelfReference>();
  // The recorded line is made from the piece's own fields, so the icon and name are filled in
  // before the first step that could record it.
  piece->IconItem.name = "plant_icon";
  piece->ItemName = "Plant";
  for (int i = 0; i < 20; ++i) world->Step(test::kFrame);
  // Copied by value, because the next Launch destroys the piece along with its world.
  std::string line = piece->IDIInformation;
  ASSERT_FALSE(line.empty());

  // Each restart is compared with the very first line, so a pose that drifted a little on each
  // save and load would show up. The single container line shows that the piece found its own
  // record and did not add another.
  for (int restart = 0; restart < 3; ++restart) {
    Launch();
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->IDIInformation, line);
    EXPECT_EQ(pieces[0]->transform().position(), glm::vec3(2, 0, 3));
    EXPECT_EQ(Helper::SplitRecordLines(Container()).size(), 1u);
  }
}

TEST_F(Restore, AShelfKeepsItsGoodsWhetherItWasMovedOrNot) {
  for (bool moved : {false, true}) {
    // Both passes share one store, so the shelf left by the first must be cleared or the second
    // would restore two.
    SetContainer("");
    Launch();
    // As unpacking leaves it: a line built from the big box's pose, not the
    // piece's own.
    engine::GameObject* object = world->Instantiate(*shelf);
    object->transform().SetPosition({4, 0.27f, 4});
    auto* piece = object->GetComponent<ShelfReference>();
    piece->IconItem.name = "shelf_icon";
    piece->ItemName = "Shelf";
    piece->IsUsed = 1;
    // The same instance goes into the field and into the end of the line; it ties the piece to its
    // record while the two poses disagree.
    piece->IDInstance = scene.hub->NewInstanceID();
    piece->IDIInformation =
        "ShelfUnit/Shelf/shelf_icon/1/0/(4.10, 0.00, 4.20)/(0.00, 0.00, 0.00)/" + piece->IDInstance;
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);

    Racks* row = object->transform().Find("Row0")->gameObject().GetComponent<Racks>();
    // The unit is placed in the slot and named before UpdateShelfData, which takes no arguments
    // and has to learn of it from the slots.
    engine::GameObject* unit = world->Instantiate(*apples, row->SlotsMenu[0].get());
    unit->AddComponent<ItemInfo>()->ItemName = "Apples";
    row->UpdateShelfData();
    if (moved) {
      // The moved pass carries the piece through two ghost positions before dropping it. Its goods
      // must follow to whatever line it then has.
      piece->SetPositionGhost({0, 0, 0});
      piece->SetPositionGhost({-4, 0, 2});
      piece->DropIt();
    }
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);
    // Taken after the settling frames, so it is the final line of this session, and copied because
    // the piece goes with the world.
    std::string line = piece->IDIInformation;

    Launch();
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u) << moved;
    EXPECT_EQ(pieces[0]->IDIInformation, line) << moved;
    Racks* restored = pieces[0]->transform().Find("Row0")->gameObject().GetComponent<Racks>();
    ASSERT_EQ(restored->SlotsMenu[0]->childCount(), 1) << moved;
    EXPECT_EQ(restored->SlotsMenu[0]->GetChild(0)->gameObject().GetComponent<ItemInfo>()->ItemName,
              "Apples");
    EXPECT_EQ(restored->SlotsMenu[1]->childCount(), 0) << moved;
    // Loading the racks a second time would count the one unit twice and give 2.
    EXPECT_EQ(scene.hub->TotalItems, 1) << moved;  // the racks load once
  }
}

TEST_F(Restore, ALegacyShelfKeepsItsGoodsOnceItsLineGetsAnInstance) {
  // Seven fields, without an instance. The goods are stored under a key made from this exact text,
  // so once an instance is added to the line the key made from it changes too, and the goods must
  // not be left behind.
  const std::string legacy = "ShelfUnit/Shelf/shelf_icon/1/0/(2.00, 0.27, 2.00)/(0.00, 0.00, 0.00)";
  SetContainer(legacy);
  save.store().SetString(Racks::SlotKey(legacy, "Slot1", 1), "Slot1/Apples/1.5/active");
  // The first launch reads the old line and adds the instance; the second starts from the changed
  // line. Both must show the unit in slot 1, and the container must hold one instance, not one
  // more per launch.
  for (int launch = 0; launch < 2; ++launch) {
    Launch();
    for (int i = 0; i < 20; ++i) world->Step(test::kFrame);
    auto pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    Racks* row = pieces[0]->transform().Find("Row0")->gameObject().GetComponent<Racks>();
    EXPECT_EQ(row->SlotsMenu[1]->childCount(), 1) << launch;
    EXPECT_EQ(Container(), legacy + "/" + pieces[0]->IDInstance);
  }
}

TEST_F(Restore, LegacyBoxesTakeAnInstanceInPlaceAndNeverDouble) {
  SetContainer(
      "Interactive Box/Apples/apple_icon/0/2/(1.00, 0.00, 0.00)/(0.00, 0.00, 0.00)\n"
      // A non-zero mark: left at its default, the box would no longer find
      // this line and would add a second one.
      "BigBox/Shelf/shelf_icon/1/2/(3.00, 0.00, 0.00)/(0.00, 0.00, 0.00)");
  // The second launch checks that boxes given an instance in the first are found again by it. Each
  // box must still match its own line when it records itself, or a third line would appear.
  for (int launch = 0; launch < 2; ++launch) {
    Launch();
    for (int i = 0; i < 30; ++i) world->Step(test::kFrame);
    EXPECT_EQ(Boxes("Interactive Box").size(), 1u) << launch;
    EXPECT_EQ(Boxes("BigBox").size(), 1u) << launch;
    std::string container = Container();
    auto lines = Helper::SplitRecordLines(container);
    ASSERT_EQ(lines.size(), 2u) << container;
    for (auto line : lines) EXPECT_FALSE(Helper::ParseRecord(line)->instance.empty()) << line;
  }
}
