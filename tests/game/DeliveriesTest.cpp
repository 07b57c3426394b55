/*
 * Checks what one SpawnNotification call on the hub brings about: messages shown after a pause
 * and, when order lines are passed, boxes or loose pieces that exist and are recorded before the
 * call returns. The fixture builds a store scene, collects shown messages with their times and
 * counts time from its own start. A test places lines through Order, then looks at the world at
 * once or moves it on with RunFor. The last test leaves deliveries aside and follows the highlight
 * colour of a renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "StoreScene.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/ManagerSpawning.h"
#include "game/core/Notifications.h"
#include "game/core/RecordLine.h"
#include "game/core/ShelfReference.h"
#include "game/customers/ItemInfo.h"
#include "game/player/ShopBox.h"

namespace {

struct Shown {
  std::string text;
  double time;
};

class Deliveries : public ::testing::Test {
 protected:
  // Runs one frame before the listener is added and the start time taken, so messages and time
  // from the set-up stay out of the results. The fixed random seed keeps runs alike.
  Deliveries() {
    engine::Random::InitState(7);
    scene = test::BuildStoreScene(world, 2, 2, 12);
    world.Step(test::kFrame);
    listener =
        ShoppingScripts::Helper::NotificationShown(world).Add([this](const std::string& text) {
          shown.push_back({text, world.time().time});
        });
    start = world.time().time;
  }
  // The listener captures this fixture and writes to shown, so it is removed before the members
  // are destroyed.
  ~Deliveries() override { ShoppingScripts::Helper::NotificationShown(world).Remove(listener); }

  // An order line on an object of its own, as the computer keeps them.
  engine::Ref<ManagerSpawning> Line(const std::string& name, int units, bool big = false,
                                    bool inside = false) {
    auto* line = world.CreateObject("Row " + name)->AddComponent<ManagerSpawning>();
    line->ModelToLoad = test::MakeGoodsTemplate(world, name + " model");
    // The pieces of such a line are found and checked through this component, so their model has
    // to carry it.
    if (inside) line->ModelToLoad->AddComponent<ShelfReference>();
    line->ItemsToSpawn = units;
    line->NameItem = name;
    line->PriceValue = 2.5f;
    line->IsBigBox = big;
    line->ShouldPlaceInside = inside;
    line->IconItem.name = name + "_icon";
    return line;
  }
  void Order(const std::vector<engine::Ref<ManagerSpawning>>& lines) {
    std::vector<std::string> names;
    for (const auto& l : lines) names.push_back(l->NameItem);
    // The hub receives a pointer to the caller's vector, a temporary in these tests, so it is good
    // only until Order returns.
    scene.hub->SpawnNotification(names, &lines);
  }
  std::vector<ShopBox*> Boxes() { return world.FindObjectsOfType<ShopBox>(); }
  int LiveNotifications() {
    int n = 0;
    for (auto* o : world.FindAll("NotificationPref")) n += o->activeInHierarchy();
    return n;
  }
  // Takes a time since the fixture's start, not a duration: RunFor(0.28) and then RunFor(0.32)
  // ends at 0.32, not 0.60. The small slack stops rounding in the summed time from adding a frame.
  void RunFor(double seconds) {
    while (world.time().time - start < seconds - 1e-6) world.Step(test::kFrame);
  }

  engine::World world;
  test::TestStore save;
  test::StoreScene scene;
  std::vector<Shown> shown;
  int listener = 0;
  double start = 0;
};

}  // namespace

TEST_F(Deliveries, OneMessageShowsAfterAPauseAndGoesAway) {
  scene.hub->SpawnNotification({"NO ENOUGH MONEY"});
  // The message is due at 0.3 s, so 0.28 and 0.32 stand just either side of it.
  RunFor(0.28);
  EXPECT_TRUE(shown.empty());
  RunFor(0.32);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "NO ENOUGH MONEY");
  EXPECT_NEAR(shown[0].time - start, 0.3, test::kFrame);
  // With one live notification certain, the loop below must find an active object, so note is not
  // null when it is used.
  ASSERT_EQ(LiveNotifications(), 1);
  engine::GameObject* note = nullptr;
  for (auto* o : world.FindAll("NotificationPref")) {
    if (o->activeSelf()) note = o;
  }
  EXPECT_EQ(note->transform().parent(), &scene.notificationParent->transform());
  EXPECT_EQ(note->transform().localScale(), glm::vec3(0.5f));
  EXPECT_EQ(note->GetComponentInChildren<engine::Text>()->text, "NO ENOUGH MONEY");
  RunFor(0.3 + 0.69);
  EXPECT_EQ(LiveNotifications(), 1);
  // Still live at 0.99 s and gone by 2.0 s plus two frames, both counted from the start, with the
  // 0.3 s pause included.
  RunFor(0.3 + 1.7 + 2 * test::kFrame);
  EXPECT_EQ(LiveNotifications(), 0);
}

TEST_F(Deliveries, AnOrderAnnouncesEachLineInTurn) {
  Order({Line("Apples", 4), Line("Milk", 8), Line("Bread", 4)});
  // No frame has run since the order: this message is shown inside the call, while the arrivals
  // wait for 0.3, 0.6 and 0.9 s.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "ITEMS ORDERD");
  RunFor(1.0);
  ASSERT_EQ(shown.size(), 4u);
  const char* texts[] = {"Apples ARRIVED", "Milk ARRIVED", "Bread ARRIVED"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i + 1].text, texts[i]);
    EXPECT_NEAR(shown[i + 1].time - start, 0.3 * (i + 1), test::kFrame);
  }
}

TEST_F(Deliveries, SmallBoxesStandAtTheirPointsWithTheirUnitsInSlots) {
  Order({Line("Apples", 8), Line("Milk", 4)});
  // The boxes exist without a frame being run, and are expected in the order of the lines: box 0
  // holds the 8 units, box 1 the 4.
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (int b = 0; b < 2; ++b) {
    ShopBox* box = boxes[b];
    EXPECT_EQ(box->gameObject().name(), "Interactive Box");
    EXPECT_EQ(box->transform().position(), scene.points->ListSmallBox[b]->position());
    int units = b == 0 ? 8 : 4;
    EXPECT_EQ(box->CountItems, units);
    EXPECT_EQ(box->PriceItem, 2.5f);
    ASSERT_EQ(box->Items.size(), static_cast<size_t>(units));
    for (int u = 0; u < units; ++u) {
      engine::Transform* unit = box->Items[u].get();
      EXPECT_EQ(unit->parent(), box->Slots[u].get());
      EXPECT_EQ(unit->localScale(), glm::vec3(0.37f));
      auto* info = unit->gameObject().GetComponent<ItemInfo>();
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(info->ItemName, box->ItemName);
      EXPECT_EQ(info->IconItem, box->IconItem);
    }
  }
  EXPECT_EQ(boxes[0]->ItemName, "Apples");
}

TEST_F(Deliveries, TheLineIndexCountsEveryLineAndWrapsPastThePoints) {
  // Two points of each kind: the third line goes back to the first point.
  Order({Line("Shelf", 1, true), Line("Milk", 4), Line("Bread", 4)});
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0]->gameObject().name(), "BigBox");
  EXPECT_EQ(boxes[0]->transform().position(), scene.points->ListBigBox[0]->position());
  EXPECT_EQ(boxes[1]->transform().position(), scene.points->ListSmallBox[1]->position());
  EXPECT_EQ(boxes[2]->transform().position(), scene.points->ListSmallBox[0]->position());
}

TEST_F(Deliveries, ABigBoxCountsTheLikeBoxesAlreadyThere) {
  Order({Line("Shelf", 1, true), Line("Shelf", 1, true)});
  Order({Line("Shelf", 1, true)});
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  // The two like boxes of the first order were there before this one, which leaves itself out of
  // its count.
  EXPECT_EQ(boxes[2]->CountItems, 2);
  ASSERT_EQ(boxes[2]->Items.size(), 1u);
  EXPECT_EQ(boxes[2]->Items[0]->parent(), nullptr);  // the model waits outside the box
  auto* icon =
      boxes[2]->transform().Find("Canvas")->GetChild(0)->gameObject().GetComponent<engine::Image>();
  EXPECT_EQ(icon->sprite.name, "Shelf_icon");
}

TEST_F(Deliveries, GoodsPlacedInsideNeedNoBox) {
  Order({Line("Plant", 3, false, true)});
  EXPECT_TRUE(Boxes().empty());
  auto pieces = world.FindObjectsOfType<ShelfReference>();
  ASSERT_EQ(pieces.size(), 3u);
  for (ShelfReference* piece : pieces) {
    EXPECT_EQ(piece->gameObject().layer(), 11);
    EXPECT_EQ(piece->ItemName, "Plant");
    EXPECT_EQ(piece->transform().position().z, 30.0f);  // one of the inside points
  }
  // Counted after each copy exists, before its icon is set.
  EXPECT_EQ(pieces[0]->CountItems, 0);
  EXPECT_EQ(pieces[1]->CountItems, 1);
  EXPECT_EQ(pieces[2]->CountItems, 2);
}

// The order's debit is saved in the frame it is placed: its boxes and
// pieces must be in the records by then, or a save in between keeps the
// money paid without the goods.
TEST_F(Deliveries, EveryArrivalIsRecordedAtOnceAndOnce) {
  Order({Line("Apples", 4), Line("Shelf", 1, true), Line("Plant", 2, false, true)});
  // Reads the saved container into a map, copying the fields because the line views point into the
  // local string. A repeated instance makes emplace return false, which fails the test.
  auto lines = [&] {
    std::map<std::string, std::string> byInstance;  // instance -> kind
    std::string container = save.store().GetString("GamePlayContainers");
    for (std::string_view line : ShoppingScripts::Helper::SplitRecordLines(container)) {
      auto fields = ShoppingScripts::Helper::ParseRecord(line);
      if (!fields) continue;
      EXPECT_TRUE(
          byInstance.emplace(std::string(fields->instance), std::string(fields->kind)).second)
          << "instance twice: " << container;
    }
    return byInstance;
  };
  // Taken before a frame runs, so a record that waited for a later step would be missing here.
  const std::map<std::string, std::string> now = lines();
  std::map<std::string, int> kinds;
  for (const auto& [instance, kind] : now) ++kinds[kind];
  EXPECT_EQ(kinds, (std::map<std::string, int>{
                       {"Interactive Box", 1}, {"BigBox", 1}, {"Plant model", 2}}));
  for (ShopBox* box : Boxes()) EXPECT_EQ(now.count(box->IDInstance), 1u) << box->ItemName;
  // Their own record step later finds them recorded and adds nothing.
  RunFor(1.0);
  // Equal maps mean that no record was added, lost or given another instance in that second.
  EXPECT_EQ(lines(), now);
}

TEST_F(Deliveries, ALineOfNoUnitsStillBringsItsBox) {
  Order({Line("Apples", 0)});
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->Items.empty());
}

TEST_F(Deliveries, HighlightGlowsTowardsGreyAndFadesBack) {
  engine::GameObject* target = world.CreateObject("Target");
  auto* renderer = target->AddComponent<engine::MeshRenderer>();
  renderer->material()->SetColor(engine::Material::kEmissionColor, {0, 0, 0, 1});
  auto near = [](glm::vec4 a, glm::vec4 b) {
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-6f)));
  };

  scene.mods->SetHigh(target, true);
  glm::vec4 glow = renderer->material()->GetColor(engine::Material::kEmissionColor);
  EXPECT_TRUE(near(glow, {0.1f, 0.1f, 0.1f, 0.8f}));
  EXPECT_TRUE(renderer->material()->IsKeywordEnabled(engine::Material::kEmissionKeyword));
  scene.mods->SetHigh(target, false);
  glow = renderer->material()->GetColor(engine::Material::kEmissionColor);
  // The values go 0.3 of the way back to black with alpha 1: 0.1 * 0.7 = 0.07, and 0.8 + 0.3 * 0.2
  // = 0.86.
  EXPECT_TRUE(near(glow, {0.07f, 0.07f, 0.07f, 0.86f}));

  // Every frame fades what was highlighted; doors glow red.
  world.CreateObject("CloseStatus", &target->transform());
  // The new child named CloseStatus is what makes the target count as a door; its red goes well
  // past the 0.1 of the grey glow.
  scene.mods->SetHigh(target, true);
  EXPECT_GT(renderer->material()->GetColor(engine::Material::kEmissionColor).r, 0.3f);
  for (int i = 0; i < 60; ++i) world.Step(test::kFrame);
  EXPECT_LT(renderer->material()->GetColor(engine::Material::kEmissionColor).r, 1e-6f);
  // Highlighted twice, yet listed once.
  EXPECT_EQ(scene.mods->modsHighDone.size(), 1u);

  // Scanned goods are destroyed: the list forgets them rather than grow all day.
  world.Destroy(target);
  for (int i = 0; i < 2; ++i) world.Step(test::kFrame);
  EXPECT_TRUE(scene.mods->modsHighDone.empty());
}
