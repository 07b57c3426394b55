/*
 * Follows a piece of furniture from being placed to having its line in the saved container, then
 * through being moved with a ghost and put down. Place makes a piece from the shared template, Run
 * lets its delayed recording happen, and Lines reads back what was saved. While a ghost is out the
 * piece is hidden and its line stays as it was; DropIt gives the piece the ghost's pose and
 * rewrites that line. An instance at the end of the line keeps like pieces apart.
 */
#include <gtest/gtest.h>

#include "FurnitureScene.h"
#include "StoreScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
namespace Helper = ShoppingScripts::Helper;

namespace {

class Furniture : public ::testing::Test {
 protected:
  // The catalog, button and sound are all in place before the single frame at the end, as the
  // hub's first frame needs the catalog. The entry's name and icon are the ones Place gives its
  // pieces.
  Furniture() {
    scene = test::BuildStoreScene(world);
    catalog = test::MakeCatalog(world);
    scene.buttons->PlaceBtn = world.CreateObject("PlaceBtn")->AddComponent<engine::Button>();
    shelf = test::MakeFurnitureTemplate(world, "ShelfUnit");
    catalog.Add("Shelf", "shelf_icon", shelf);
    auto* audio = world.CreateObject("Audio")->AddComponent<ShoppingAudioManager>();
    bigBoxSound = world.CreateObject("BigBoxSound")->AddComponent<engine::AudioSource>();
    bigBoxSound->clip = engine::AudioSystem::Of(world).AddClip("bigbox", 1);
    audio->SoundBigBox.emplace_back(bigBoxSound);
    world.Step(test::kFrame);
  }

  ShelfReference* Place(const glm::vec3& at, float yaw = 0) {
    engine::World::BuildScope scope(world);
    engine::GameObject* object = world.Instantiate(*shelf);
    object->transform().SetPositionAndRotation(at, engine::EulerToQuat({0, yaw, 0}));
    auto* piece = object->GetComponent<ShelfReference>();
    // Icon and name are set before the object is switched on, so the piece already has them when
    // it starts. Without an icon it would not be recorded.
    piece->IconItem.name = "shelf_icon";
    piece->ItemName = "Shelf";
    object->SetActive(true);
    return piece;
  }
  // Runs on from the current time, and a part of a frame counts as a whole one.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += test::kFrame) world.Step(test::kFrame);
  }
  std::vector<std::string> Lines() const {
    std::string container = ShopBackend::GetValueFromString(ShopStrings::ContainerGamePlay);
    std::vector<std::string> out;
    // The split lines are views into the local container, so they are copied before it goes out of
    // scope.
    for (auto line : Helper::SplitRecordLines(container)) out.emplace_back(line);
    return out;
  }
  glm::vec4 GhostColour(const ShelfReference& piece) const {
    return piece.Renders.at(0)->material()->color();
  }
  engine::GameObject* Wall(const std::string& name, const glm::vec3& at, bool trigger = false) {
    engine::GameObject* wall = world.CreateObject(name);
    wall->transform().SetPosition(at);
    auto* box = wall->AddComponent<engine::BoxCollider>();
    // A wall at x = 10 covers x from 9.5 to 10.5 and z from -5 to 5, so a ghost 2 wide touches it
    // when centred at 9.8.
    box->SetSize({1, 3, 10});
    box->SetIsTrigger(trigger);
    return wall;
  }

  // Declared before the world and so destroyed after it: the store outlives the pieces that save
  // to it.
  test::TestStore save;
  engine::World world;
  test::StoreScene scene;
  test::Catalog catalog;
  engine::GameObject* shelf = nullptr;
  engine::AudioSource* bigBoxSound = nullptr;
};

}  // namespace

TEST_F(Furniture, RecordsItselfAfterItsDelayWithAnInstanceOfItsOwn) {
  ShelfReference* piece = Place({1, 0, 2}, 90);
  Run(0.15f);
  // The delay lies between the two checks: nothing after about 0.15 s, one line after about 0.25
  // s.
  EXPECT_TRUE(Lines().empty());
  Run(0.1f);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], "ShelfUnit/Shelf/shelf_icon/0/0/(1.00, 0.00, 2.00)/(0.00, 90.00, 0.00)/" +
                            piece->IDInstance);
  EXPECT_FALSE(piece->IDInstance.empty());
  EXPECT_EQ(piece->IDIInformation, Lines()[0]);

  // A second like piece keeps a line of its own.
  ShelfReference* other = Place({1, 0, 2}, 90);
  // Same model, name, icon and pose as the first piece, so the instance is all that tells the two
  // lines apart.
  Run(0.3f);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_NE(other->IDInstance, piece->IDInstance);
}

TEST_F(Furniture, APieceWithoutAnIconNeverRecords) {
  ShelfReference* piece = Place({0, 0, 0});
  // Cleared before a frame has run, so the piece has no icon from its first step on.
  piece->IconItem = {};
  Run(0.5f);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Furniture, ItsLineAndItsRackKeysFollowAMoveWithoutAGhost) {
  ShelfReference* piece = Place({0, 0, 0});
  Run(0.3f);
  // 359.999 is stored as 360.00 and reads back as 0: the line changes under
  // the piece, and the piece follows it.
  piece->transform().SetPositionAndRotation({3, 0, 0}, engine::EulerToQuat({0, 359.999f, 0}));
  Run(0.05f);
  // Still one line: the move rewrites the piece's record instead of adding another.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(piece->IDIInformation, Lines()[0]);
  EXPECT_NE(Lines()[0].find("(3.00, 0.00, 0.00)"), std::string::npos);
}

TEST_F(Furniture, TheObstacleIsTheFirstBoxLessAMarginNeverNegative) {
  struct Case {
    glm::vec3 collider;
    glm::vec3 obstacle;
  } cases[] = {{{2, 2, 2}, {1, 1.5f, 1}}, {{0.5f, 0.3f, 3}, {0, 0, 2}}};
  // The margin is 1 in x and z and 0.5 in y: {2, 2, 2} gives {1, 1.5, 1}. In the second case 0.5 -
  // 1 and 0.3 - 0.5 fall below zero and are held at 0, while 3 - 1 leaves 2.
  for (const Case& c : cases) {
    auto* model = test::MakeFurnitureTemplate(world, "Piece", c.collider);
    engine::GameObject* object = world.Instantiate(*model);
    world.Step(test::kFrame);
    auto* obstacle = object->GetComponent<engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->carving);
    EXPECT_EQ(obstacle->size, c.obstacle);
  }

  engine::LogCapture log;
  // Without a box collider there is no size to work from, so no obstacle is made and a log line
  // says so. An obstacle that is already there keeps its own size and gets no second one beside
  // it.
  engine::GameObject* bare = world.CreateObject("Bare");
  bare->AddComponent<ShelfReference>();
  auto* kept = world.CreateObject("Kept");
  kept->AddComponent<engine::NavMeshObstacle>()->size = {7, 7, 7};
  kept->AddComponent<engine::BoxCollider>();
  kept->AddComponent<ShelfReference>();
  world.Step(test::kFrame);
  EXPECT_EQ(bare->GetComponent<engine::NavMeshObstacle>(), nullptr);
  EXPECT_TRUE(log.Contains("carves nothing"));
  EXPECT_EQ(kept->GetComponents<engine::NavMeshObstacle>().size(), 1u);
  EXPECT_EQ(kept->GetComponent<engine::NavMeshObstacle>()->size, glm::vec3(7));
}

TEST_F(Furniture, TheGhostIsTintedByWhatItOverlaps) {
  Wall("Store WALL north", {10, 1, 0});
  Wall("TriggerTrash", {-10, 1, 0}, true);
  Wall("Other shelf", {0, 1, 10});
  ShelfReference* piece = Place({0, 0, 0});
  Run(0.3f);
  engine::LogCapture log;
  auto& place = *scene.buttons->PlaceBtn;

  piece->SetPositionGhost({0, 0, 0});
  ASSERT_TRUE(piece->MovingGhost);
  EXPECT_TRUE(piece->gameObject().activeSelf());  // the first call only makes the ghost
  struct Step {
    glm::vec3 aim;
    bool free;
  } steps[] = {{{10, 5, 0}, false},
               {{9.8f, 0, 0}, false},
               {{0, 0, 10}, true},
               {{-10, 0, 0}, false},
               {{0, 0, -5}, true}};
  // The aim's height is ignored, so a y of 5 still meets the wall. The third aim overlaps "Other
  // shelf" but stays free because that name does not block, and the fourth shows that a trigger
  // box blocks too. The frame after each move comes before the button and tint are read.
  for (const Step& s : steps) {
    piece->SetPositionGhost(s.aim);
    world.Step(test::kFrame);
    EXPECT_FALSE(piece->gameObject().activeSelf());
    EXPECT_EQ(piece->MovingGhost->position(),
              glm::vec3(s.aim.x, ShelfReference::GhostHeight, s.aim.z));
    EXPECT_EQ(place.interactable, s.free) << s.aim.x << " " << s.aim.z;
    EXPECT_EQ(GhostColour(*piece), s.free ? scene.hub->NormalColor : scene.hub->WrongColor);
  }
  // Two blocked steps in a row tint and log once.
  int blockedLogs = 0;
  for (const auto& line : log.lines()) blockedLogs += line.text == "Button is not interactable";
  // The steps go blocked, blocked, free, blocked, free, so the state turns to blocked twice, at
  // the first and the fourth.
  EXPECT_EQ(blockedLogs, 2);
  // Nothing is saved while the ghost is out.
  EXPECT_NE(Lines()[0].find("(0.00, 0.00, 0.00)"), std::string::npos);
}

TEST_F(Furniture, PutDownTakesTheGhostsPoseAndSavesOneLine) {
  ShelfReference* piece = Place({0, 0, 0}, 30);
  Run(0.3f);
  std::string instance = piece->IDInstance;
  piece->SetPositionGhost({0, 0, 0});
  // Left twice, right once, as the rotate buttons do.
  piece->RotationTo.y += 90;
  piece->RotationTo.y += 90;
  piece->RotationTo.y -= 90;
  piece->SetPositionGhost({4, 1.7f, -2});
  world.Step(test::kFrame);
  // The Ref turns empty once its object is destroyed, which lets the test see the ghost go after
  // DropIt has cleared MovingGhost.
  engine::Ref<engine::GameObject> ghost(&piece->MovingGhost->gameObject());
  // The piece's own yaw is the base: 30 + 90 + 90 - 90 = 120.
  EXPECT_NEAR(piece->MovingGhost->eulerAngles().y, 120, 1e-3);

  piece->DropIt();
  EXPECT_FALSE(piece->MovingGhost);
  EXPECT_TRUE(piece->gameObject().activeSelf());
  EXPECT_TRUE(bigBoxSound->isPlaying());
  // DropIt lets go of the ghost at once, but its object is checked for destruction after this
  // frame.
  world.Step(test::kFrame);
  EXPECT_FALSE(ghost);
  // The aim's y of 1.7 is not used; the piece takes the ghost's height, which the saved line shows
  // as 0.24.
  EXPECT_EQ(piece->transform().position(), glm::vec3(4, ShelfReference::GhostHeight, -2));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0],
            "ShelfUnit/Shelf/shelf_icon/0/0/(4.00, 0.24, -2.00)/(0.00, 120.00, 0.00)/" + instance);
  EXPECT_EQ(piece->IDIInformation, Lines()[0]);
  // Gives a late recording step time to run; a second line would show up here.
  Run(0.2f);
  EXPECT_EQ(Lines().size(), 1u);

  engine::LogCapture log;
  piece->DropIt();  // no ghost: only its log line
  EXPECT_TRUE(log.Contains("DropIt"));
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Furniture, LegacyPiecesGetAnInstanceInPlaceAndKeepTheirOwnPoses) {
  // Two like pieces of lines written before instances: the same first five
  // fields, different poses.
  const std::string a = "ShelfUnit/Shelf/shelf_icon/0/0/(1.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  const std::string b = "ShelfUnit/Shelf/shelf_icon/0/0/(5.00, 0.00, 1.00)/(0.00, 0.00, 0.00)";
  save.store().SetString(ShopStrings::ContainerGamePlay,
                         a + "\nOther/x/y/0/0/(0, 0, 0)/(0, 0, 0)\n" + b);
  ShelfReference* first = Place({1, 0, 1});
  // Set before a frame runs, so the piece starts out tied to its old line. The pose is what
  // differs between the two lines: matching on the first five fields could give both pieces the
  // same one.
  first->IDIInformation = a;
  ShelfReference* second = Place({5, 0, 1});
  second->IDIInformation = b;
  Run(0.3f);
  // The instance is added to the end of each old line where it stands, so the order holds and the
  // unrelated line between them is unchanged.
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], a + "/" + first->IDInstance);
  EXPECT_EQ(Lines()[1], "Other/x/y/0/0/(0, 0, 0)/(0, 0, 0)");
  EXPECT_EQ(Lines()[2], b + "/" + second->IDInstance);
  EXPECT_NE(first->IDInstance, second->IDInstance);
  EXPECT_EQ(first->IDIInformation, Lines()[0]);

  first->SetPositionGhost({0, 0, 0});
  first->SetPositionGhost({-3, 0, 0});
  first->DropIt();
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], "ShelfUnit/Shelf/shelf_icon/0/0/(-3.00, 0.24, 0.00)/(0.00, 0.00, 0.00)/" +
                            first->IDInstance);
  // Moving the first piece must leave its twin's line alone, though the two share their first five
  // fields.
  EXPECT_EQ(Lines()[2], b + "/" + second->IDInstance);
}

TEST(FurnitureNames, BlockingWordsAnywhereInAnyCase) {
  const struct {
    const char* name;
    bool blocks;
  } cases[] = {{"wall_left", true},
               {"Store WALL north", true},
               {"doorFront", true},
               {"BoxDestroyer", true},
               {"TriggerTrash", true},
               {"sidewalk_ROAD", true},
               {"floor_main", false},
               {"window_left", false},
               {"Trigger", false},
               {"wal", false},
               {"", false},
               {"BoxDestroye", false}};
  // A blocking word has to be complete: "wal" and "BoxDestroye" are a letter short, and "Trigger"
  // alone does not do. Position and case don't matter, as "Store WALL north" shows.
  for (const auto& c : cases) EXPECT_EQ(ShelfReference::IsBlockingName(c.name), c.blocks) << c.name;
}
