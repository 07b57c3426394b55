/*
 * Follows shop boxes through their life: recording themselves in the save, being carried and put
 * down, being cleared by the trash and being unpacked into furniture. The tests act through the
 * aimed scene, stepping frames between actions because offers, waits, falls and records take
 * effect over time. They then compare three things that have to agree: the objects in the world,
 * the player's holding state and the lines in the stored container. A box is matched to its line
 * by its instance, since two boxes may hold the same goods.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "AimScene.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/core/Notifications.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopBackend.h"

namespace Helper = ShoppingScripts::Helper;
using ShoppingScripts::ShopBackend;

namespace {

// An empty patch of floor, away from the boxes and furniture, for putting boxes down.
constexpr glm::vec3 kFloorSpot{1.5f, 0, -1.5f};

class Boxes : public ::testing::Test {
 protected:
  Boxes() {
    listener = Helper::NotificationShown(scene.world).Add([this](const std::string& t) {
      shown.push_back(t);
    });
    scene.Frames(20);  // past every box's first record
  }
  // `shown` is destroyed before `scene`, so the listener has to go first or a notification during
  // teardown would write to a dead vector.
  ~Boxes() override { Helper::NotificationShown(scene.world).Remove(listener); }

  ShoppingButtonsLinker& buttons() { return *scene.s.buttons; }
  BooleanManager& flags() { return *scene.s.player->BOOL; }

  // The two frames let the aim be noticed and the button appear. A failed ASSERT here leaves only
  // this helper, not the calling test.
  void PickUp(ShopBox* box) {
    scene.Aim(box->transform().position());
    scene.Frames(2);
    ASSERT_TRUE(scene.Press(buttons().PickUp));
    scene.Frames(1);
  }

  // The stored line of `box` (by its instance); "" when none.
  std::string LineOf(const ShopBox& box) {
    // Held in a local because the loop looks at the lines through string_view, which owns no text.
    std::string container = scene.Container();
    for (std::string_view line : Helper::SplitRecordLines(container)) {
      auto fields = Helper::ParseRecord(line);
      // A box without an instance matches nothing; otherwise it could be paired with an old line
      // that has no instance either.
      if (fields && !box.IDInstance.empty() && fields->instance == box.IDInstance) {
        return std::string(line);
      }
    }
    return {};
  }

  glm::vec3 StoredPosition(const ShopBox& box) {
    std::string line = LineOf(box);
    auto fields = Helper::ParseRecord(line);
    // The fallback lies far from every spot used here, so a missing record fails a distance check
    // instead of passing by chance.
    return fields ? ShopBackend::StringToVector3(fields->position) : glm::vec3(-99);
  }

  // Into the destroyer zone, resting on nothing: it falls through the zone.
  void IntoTheZone(ShopBox* box) {
    box->transform().SetPosition(test::AimScene::kTrashAt + glm::vec3(0, 0.6f, 0));
    scene.Frames(5);
  }

  test::AimScene scene;
  int listener = 0;
  std::vector<std::string> shown;
};

}  // namespace

// A box writes its line within the 20 frames, and the line must equal the text the box itself
// keeps in IDInformation.
TEST_F(Boxes, EachBoxRecordsItselfOnceUnderItsOwnInstance) {
  // Two like boxes: same item, count, pose marks; two lines.
  ShopBox* twin = scene.MakeSmallBox(test::AimScene::kSmallBoxAt + glm::vec3(0, 0, 1));
  scene.Frames(20);
  EXPECT_FALSE(scene.smallBox->IDInstance.empty());
  EXPECT_FALSE(twin->IDInstance.empty());
  EXPECT_NE(scene.smallBox->IDInstance, twin->IDInstance);
  EXPECT_EQ(LineOf(*scene.smallBox), scene.smallBox->IDInformation);
  EXPECT_EQ(LineOf(*twin), twin->IDInformation);
  EXPECT_EQ(scene.Lines(), 3);  // the two small boxes and the big box
}

TEST_F(Boxes, AFreshBoxTouchesNoOtherLineBeforeItsFirstRecord) {
  // The line of a box saved before instances existed, with the same fields.
  const std::string legacy =
      "Interactive Box/Apples/icon_Apples/0/4/(9.00, 0.21, 9.00)/(0.00, "
      "0.00, 0.00)";
  // Written under the literal key, which must name the same entry that Container() reads.
  scene.save.store().SetString("GamePlayContainers", scene.Container() + "\n" + legacy);
  ShopBox* fresh = scene.MakeSmallBox({-1, 0.21f, -6});
  // One frame is too short for the first record, so the box is removed while it still has no line
  // of its own.
  scene.Frames(1);
  fresh->CleanObject();  // trashed before it has recorded itself
  scene.Frames(1);
  // The old line shares the item, icon and count, so a removal that matched by those fields would
  // have deleted it.
  EXPECT_NE(scene.Container().find(legacy), std::string::npos);
}

TEST_F(Boxes, ABoxRestoredFromAnOldLineTakesItOver) {
  const std::string legacy =
      "Interactive Box/Milk/icon_Milk/0/2/(-1.00, 0.21, -6.00)/(0.00, "
      "0.00, 0.00)";
  scene.save.store().SetString("GamePlayContainers", scene.Container() + "\n" + legacy);
  int before = scene.Lines();
  ShopBox* restored = nullptr;
  {
    // The scope stays open until the old line has been handed over, so the box is finished with
    // its IDInformation already set.
    engine::World::BuildScope scope(scene.world);
    restored = scene.MakeSmallBox({-1, 0.21f, -6}, 2, "Milk");
    restored->IDInformation = legacy;  // as the restore hands it over
  }
  scene.Frames(20);
  // An unchanged count shows the old line was replaced: adding a new one beside it would give one
  // more.
  EXPECT_EQ(scene.Lines(), before);
  EXPECT_FALSE(restored->IDInstance.empty());
  EXPECT_EQ(LineOf(*restored), restored->IDInformation);
}

TEST_F(Boxes, PickUpCarryAndPutDownAtTheMarker) {
  // Kept for comparison, because the stored line must stay the same for as long as the box is
  // carried.
  const std::string before = LineOf(*scene.smallBox);
  PickUp(scene.smallBox);
  ShopBox* box = scene.smallBox;
  EXPECT_TRUE(box->BoxInUse);
  EXPECT_TRUE(flags().IsHoldingBox);
  EXPECT_EQ(box->transform().parent(), scene.s.player->HolderBox.get());
  EXPECT_EQ(box->transform().localPosition(), glm::vec3(0));

  // Walking with it writes nothing.
  scene.s.player->transform().SetPosition({0.5f, 0, 0.5f});
  // The player has moved and the camera with him, so the earlier aim no longer points at the spot.
  scene.Aim(kFloorSpot);
  scene.Frames(30);
  EXPECT_EQ(LineOf(*box), before);
  ASSERT_TRUE(box->InteractedOBJ);
  glm::vec3 marker = box->InteractedOBJ->position();
  EXPECT_NEAR(marker.x, kFloorSpot.x, 0.05f);
  EXPECT_NEAR(marker.y, ShopBox::kDropHeight, 0.01f);
  EXPECT_NEAR(marker.z, kFloorSpot.z, 0.05f);

  ASSERT_TRUE(scene.Press(buttons().DropBtn));
  scene.Seconds(0.5f);
  EXPECT_TRUE(flags().IsHoldingBox);  // still in the hands for a second
  EXPECT_EQ(box->transform().parent(), scene.s.player->HolderBox.get());
  // 0.5 + 0.6 = 1.1 seconds since the press, just past the one-second wait.
  scene.Seconds(0.6f);
  EXPECT_FALSE(flags().IsHoldingBox);
  EXPECT_FALSE(scene.s.player->BoxHolding);
  EXPECT_EQ(box->transform().parent(), nullptr);
  EXPECT_FALSE(box->InteractedOBJ->gameObject().activeSelf());
  scene.Seconds(2);  // it falls and rests
  glm::vec3 at = box->transform().position();
  EXPECT_NEAR(at.x, kFloorSpot.x, 0.1f);
  EXPECT_NEAR(at.z, kFloorSpot.z, 0.1f);
  // Half the small box's height of 0.42, so it is lying flat on the floor.
  EXPECT_NEAR(at.y, 0.21f, 0.05f);
  // The record has caught up with the resting place, not with the marker or the point of release.
  EXPECT_LT(glm::distance(StoredPosition(*box), at), 0.01f);
}

// A second press during the wait is ignored: it would otherwise end later
// and let go of a box picked up in between.
TEST_F(Boxes, ASecondPutDownDuringTheWaitIsIgnored) {
  ShopBox* first = scene.smallBox;
  ShopBox* second = scene.MakeSmallBox({-1.5f, 0.21f, -1.5f});
  scene.Frames(20);
  PickUp(first);
  scene.Aim(kFloorSpot);
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().DropBtn));
  scene.Seconds(0.5f);
  // Called directly, so the box itself has to refuse it whatever state the button is in.
  first->IsOnUses(false);  // a second press
  scene.Seconds(0.6f);
  ASSERT_FALSE(flags().IsHoldingBox);
  PickUp(second);
  ASSERT_EQ(scene.s.player->BoxHolding.get(), second);
  // A wait started by the second press at 0.5 s would end at 1.5 s. The checks come after 2.1 s,
  // late enough to catch it letting go of the second box.
  scene.Seconds(1);
  EXPECT_TRUE(flags().IsHoldingBox);
  EXPECT_EQ(scene.s.player->BoxHolding.get(), second);
  EXPECT_EQ(second->transform().parent(), scene.s.player->HolderBox.get());
  EXPECT_EQ(first->transform().parent(), nullptr);
}

TEST_F(Boxes, TheTrashClearsABoxInItsZoneWhenThePlayerWalksUp) {
  ShopBox* box = scene.smallBox;
  // The reference turns false once the box is destroyed, which the raw pointer cannot show.
  engine::Ref<ShopBox> alive(box);
  ASSERT_FALSE(LineOf(*box).empty());
  IntoTheZone(box);
  scene.Seconds(0.5f);
  EXPECT_TRUE(alive);  // waits for the player
  // Set as soon as the box has been in the zone, while it still exists.
  EXPECT_EQ(scene.save.store().GetInt("firstboxdestroyed", 0), 1);
  // Copied now, because the box is gone by the time the container is searched.
  std::string instance = box->IDInstance;
  scene.trash->OpenBox(true);
  scene.Frames(1);
  EXPECT_FALSE(alive);
  // The instance follows a slash in a record, so searching with the slash avoids matches inside
  // longer values.
  EXPECT_EQ(scene.Container().find("/" + instance), std::string::npos);
  scene.Seconds(0.5f);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Apples HAS REMOVED"), shown.end());
}

// A box that touched the zone once must not be cleared later elsewhere, nor
// from the player's hands.
TEST_F(Boxes, TheTrashLetsGoOfABoxCarriedOffOrMovedOut) {
  ShopBox* box = scene.smallBox;
  engine::Ref<ShopBox> alive(box);
  IntoTheZone(box);
  scene.Seconds(0.5f);
  PickUp(box);
  // The box was in the zone a moment ago, but it is now in the player's hands and has to survive
  // his arrival.
  scene.trash->OpenBox(true);
  scene.Frames(2);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(flags().IsHoldingBox);
  EXPECT_EQ(scene.s.player->BoxHolding.get(), box);

  scene.Aim(kFloorSpot);
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().DropBtn));
  // Covers the one-second wait as well as the fall to the floor.
  scene.Seconds(3);
  // Leaving and coming back, with a frame between, makes this a new arrival, so a box still
  // remembered from the zone would be cleared here.
  scene.trash->OpenBox(false);
  scene.Frames(1);
  scene.trash->OpenBox(true);
  scene.Frames(2);
  EXPECT_TRUE(alive);

  // Back in the zone it is armed again.
  IntoTheZone(box);
  scene.Seconds(0.5f);
  scene.trash->OpenBox(false);
  scene.Frames(1);
  scene.trash->OpenBox(true);
  scene.Frames(1);
  // Shows that the earlier escape did not exempt the box for good: returning to the zone makes it
  // clearable again.
  EXPECT_FALSE(alive);
}

TEST_F(Boxes, ThePlayerAtTheTrashOpensAndClosesTheLids) {
  engine::GameObject* lid = scene.world.CreateObject("Lid", &scene.trash->transform());
  auto* animator = lid->AddComponent<engine::Animator>();
  // The state names are the ones the test expects the trash to play on each lid listed in BodyCap.
  animator->AddState("CloseLid01", 1);
  animator->AddState("OpenLid", 1);
  scene.trash->BodyCap.emplace_back(&lid->transform());
  {
    engine::World::BuildScope scope(scene.world);
    engine::GameObject* zone = scene.world.CreateObject("TriggerTrash");
    // The zone covers x 1 to 3 and z -7 to -5.
    zone->transform().SetPosition({2, 1, -6});
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
  }
  auto* mover = scene.s.player->gameObject().AddComponent<engine::CharacterController>();
  mover->SetCenter({0, 0.9f, 0});
  scene.Frames(2);
  // Sideways first, then along z at x 2, which passes between the rack at x 0 and the bench at x
  // 4. The walk ends at z -5.5, inside the zone, and the move back leaves it.
  mover->Move({2, 0, 0});
  mover->Move({0, 0, -5.5f});
  scene.Frames(2);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "OpenLid");
  EXPECT_FALSE(scene.trash->IsBussy);  // raised only until the end of that frame
  mover->Move({0, 0, 5.5f});
  scene.Frames(2);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "CloseLid01");
}

TEST_F(Boxes, UnpackingPlacesThePieceAndRemovesTheBox) {
  ShopBox* box = scene.bigBox;
  engine::Ref<ShopBox> alive(box);
  // Taken before unpacking, since the box that lists the piece is destroyed on the way.
  ShelfReference* piece = box->Items[0]->gameObject().GetComponent<ShelfReference>();
  ASSERT_FALSE(LineOf(*box).empty());
  std::string boxInstance = box->IDInstance;
  scene.Aim(box->transform().position());
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().UnpackItem));
  // The piece's line takes the box's place at once: a save in between would
  // hold neither.
  ASSERT_FALSE(piece->IDInstance.empty());
  // Checked before any frame is stepped, so the swap of lines has to happen within the press
  // itself.
  EXPECT_NE(scene.Container().find("/" + piece->IDInstance), std::string::npos);
  EXPECT_EQ(scene.Container().find("/" + boxInstance), std::string::npos);
  scene.Frames(1);
  EXPECT_FALSE(alive);
  EXPECT_EQ(scene.Container().find("/" + boxInstance), std::string::npos);
  ASSERT_TRUE(piece->gameObject().activeSelf());
  EXPECT_EQ(piece->gameObject().layer(), 11);
  glm::vec3 at = piece->transform().position();
  EXPECT_NEAR(at.x, test::AimScene::kBigBoxAt.x, 1e-4f);
  // The piece takes the box's x but its own height, 0.27 rather than the box centre's 0.475.
  EXPECT_NEAR(at.y, 0.27f, 1e-4f);
  EXPECT_EQ(piece->ItemName, "Shelf");
  EXPECT_EQ(piece->IconItem.name, "icon_shelf");
  EXPECT_EQ(piece->IsUsed, 1);

  // Its line comes from its own pose, under an instance of its own: the
  // racks' slot keys start with it.
  scene.Frames(20);
  ASSERT_FALSE(piece->IDInstance.empty());
  auto fields = Helper::ParseRecord(piece->IDIInformation);
  ASSERT_TRUE(fields);
  // Compared as text, so the record has to use the same number format as VectorText.
  EXPECT_EQ(fields->position, Helper::VectorText(at));
  EXPECT_EQ(fields->rotation, Helper::VectorText(piece->transform().eulerAngles()));
  EXPECT_NE(scene.Container().find(piece->IDIInformation), std::string::npos);
}

TEST_F(Boxes, AnEmptyBigBoxStaysAndKeepsItsRecord) {
  ShopBox* empty = scene.MakeBigBox({-3, 0.475f, -1.5f}, false);
  engine::Ref<ShopBox> alive(empty);
  scene.Frames(20);
  std::string line = LineOf(*empty);
  ASSERT_FALSE(line.empty());
  // Has to exist before the call, so that the message is captured.
  engine::LogCapture log;
  // Called directly instead of through the button, to reach the refusal for a box with no items.
  empty->SpawnBigObject({-3, 0.27f, -1.5f});
  scene.Frames(2);
  EXPECT_TRUE(alive);
  EXPECT_EQ(empty->IsUsed, 0);
  // The refusal leaves the stored line exactly as it was, so the empty box is still in the save.
  EXPECT_EQ(LineOf(*empty), line);
  EXPECT_TRUE(log.Contains("cannot be unpacked"));
}
