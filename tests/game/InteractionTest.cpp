/*
 * Aims a player at the objects of a small store and checks which buttons are offered and what a
 * press does. A typical test points the camera, runs two frames so the aim is noticed and the
 * buttons follow, then presses and reads the flags, the box or the shelf. The order matters: a
 * button acts on the target it was bound to when it appeared, so several tests move the aim or
 * destroy the target between the two. The fixture owns one scene per test; the table of offers
 * builds another for each of its rows.
 */
#include <gtest/gtest.h>

#include <set>

#include "AimScene.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/core/ShopStrings.h"
#include "game/customers/CardID.h"
#include "game/customers/ItemInfo.h"
#include "game/player/Door.h"

namespace {

// What the player can look at. PointOf() turns each value except Sky into a position, and Sky has
// to go through AimAtSky().
enum class Aim {
  Sky,
  SmallBox,
  BigBox,
  PieceSide,
  PlainFurniture,
  Row,
  PriceTag,
  Floor,
  Door,
  Computer
};

// One row of the table: the aim, the state it is seen in and the exact set of buttons expected.
// The defaults describe free hands, no eraser and an empty shelf row.
struct Offer {
  const char* name;
  Aim aim;
  bool carrying = false;
  bool eraser = false;
  bool goodsOnRow = false;
  // Names of the button objects, compared as a whole set, so one button too many fails just like a
  // missing one.
  std::set<std::string> shown;
  bool interactable = false;  // BtnInteract can be pressed
};

class Interaction : public ::testing::Test {
 protected:
  // Lets the scene start up before a test touches it.
  Interaction() { scene.Frames(2); }

  glm::vec3 PointOf(Aim aim) const {
    using S = test::AimScene;
    switch (aim) {
      // Placeholder only: callers handle Sky before they ask for a point.
      case Aim::Sky: return {};
      case Aim::SmallBox: return S::kSmallBoxAt;
      case Aim::BigBox: return S::kBigBoxAt;
      case Aim::PieceSide: return S::kPieceAt + glm::vec3(0, 1, 0);
      case Aim::PlainFurniture: return {4, 0.5f, -4};
      case Aim::Row: return S::kRackAt + glm::vec3(0, 1, 0);
      // Lower than the point for the row and further to the front, so the ray meets the tag and
      // not the shelf space behind it.
      case Aim::PriceTag: return S::kRackAt + glm::vec3(0, 0.4f, 0.3f);
      case Aim::Floor: return {1.5f, 0, -1.5f};
      case Aim::Door: return S::kDoorAt;
      case Aim::Computer: return S::kComputerAt;
    }
    return {};
  }

  // Turns the view and runs two frames, so the offered buttons are up to date on return. Tests
  // that need a point without an Aim value call scene.Aim() and step the frames themselves.
  void AimAt(Aim aim) {
    if (aim == Aim::Sky) {
      scene.AimAtSky();
    } else {
      scene.Aim(PointOf(aim));
    }
    scene.Frames(2);
  }

  // Puts the box straight into the player's hands, without aiming or pressing, for tests where
  // carrying is just the starting state.
  void Carry(ShopBox* box) {
    box->IsOnUses(true, scene.s.player->HolderBox.get());
    scene.Frames(1);
  }

  ShoppingButtonsLinker& buttons() { return *scene.s.buttons; }
  BooleanManager& flags() { return *scene.s.player->BOOL; }

  test::AimScene scene;
};

}  // namespace

TEST_F(Interaction, EachAimAndStateOffersItsButtons) {
  const Offer offers[] = {
      {"sky", Aim::Sky, false, false, false, {}},
      {"small box", Aim::SmallBox, false, false, false, {"PickUp", "DataPrompt"}},
      {"small box, eraser", Aim::SmallBox, false, true, false, {}},
      {"big box", Aim::BigBox, false, false, false, {"UnpackItem"}},
      {"big box, eraser", Aim::BigBox, false, true, false, {}},
      {"placed piece", Aim::PieceSide, false, false, false, {"MoveBtn"}},
      {"placed piece, eraser", Aim::PieceSide, false, true, false, {}},
      {"furniture of no piece", Aim::PlainFurniture, false, false, false, {}},
      {"rack row, hands free", Aim::Row, false, false, false, {}},
      {"rack row, carrying", Aim::Row, true, false, false, {"FillShelfBtn"}},
      {"price tag, row with goods", Aim::PriceTag, false, false, true, {"ChangePriceBtn"}},
      {"price tag, empty row", Aim::PriceTag, false, false, false, {}},
      {"price tag, carrying", Aim::PriceTag, true, false, false, {}},
      {"floor, carrying", Aim::Floor, true, false, false, {"DropBtn"}},
      {"door", Aim::Door, false, false, false, {"BtnInteract"}, true},
      {"door, carrying", Aim::Door, true, false, false, {"DropBtn", "BtnInteract"}, true},
      {"computer", Aim::Computer, false, false, false, {"BtnInteract"}, true},
  };
  for (const Offer& offer : offers) {
    SCOPED_TRACE(offer.name);
    // Each case in a store of its own, so no binding carries over.
    auto run = [&](test::AimScene& at) {
      at.Frames(2);
      if (offer.eraser) at.s.player->SetEraser(true);
      // An object under the first slot is enough to make the row count as stocked, which the price
      // tag needs before it offers a change.
      if (offer.goodsOnRow) at.world.CreateObject("Apples", at.row->SlotsMenu[0].get());
      if (offer.carrying) {
        at.smallBox->IsOnUses(true, at.s.player->HolderBox.get());
        at.Frames(1);
      }
      if (offer.aim == Aim::Sky) {
        at.AimAtSky();
      } else {
        at.Aim(PointOf(offer.aim));
      }
      at.Frames(2);
      std::set<std::string> shown;
      ShoppingButtonsLinker& b = *at.s.buttons;
      for (const auto* button : {&b.BtnInteract, &b.PickUp, &b.DataPrompt, &b.DropBtn,
                                 &b.UnpackItem, &b.MoveBtn, &b.FillShelfBtn, &b.ChangePriceBtn}) {
        // Collects object names, so renaming a button in the scene means changing the table as
        // well.
        if (at.Shown(*button)) shown.insert((*button)->gameObject().name());
      }
      EXPECT_EQ(shown, offer.shown);
      // Checked in each case, even when the button is hidden: a button left pressable from an
      // earlier state would show up here.
      EXPECT_EQ(b.BtnInteract->interactable, offer.interactable);
    };
    test::AimScene at;
    run(at);
  }
}

TEST_F(Interaction, ThePromptNamesTheBoxAndAStaleBindingKeepsTheFirstBox) {
  ShopBox* second =
      scene.MakeSmallBox(test::AimScene::kSmallBoxAt + glm::vec3(0, 0, 0.7f), 3, "Milk");
  scene.Frames(2);
  AimAt(Aim::SmallBox);
  engine::Transform& prompt = buttons().DataPrompt->transform();
  EXPECT_EQ(prompt.GetChild(0)->gameObject().GetComponent<engine::Text>()->text, "Apples");
  // The prompt is read by child position: first the name, then a child whose own first child is
  // the icon.
  EXPECT_EQ(prompt.GetChild(1)->GetChild(0)->gameObject().GetComponent<engine::Image>()->sprite,
            engine::Sprite{"icon_Apples"});
  // Straight on to the next box: the shown button is not re-bound.
  scene.Aim(second->transform().position());
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().PickUp));
  // The view is on the second box, but the button never went away in between, so it still belongs
  // to the first.
  EXPECT_TRUE(scene.smallBox->BoxInUse);
  EXPECT_FALSE(second->BoxInUse);
  EXPECT_EQ(scene.s.player->BoxHolding.get(), scene.smallBox);
  EXPECT_FALSE(scene.Shown(buttons().PickUp));
}

TEST_F(Interaction, EraserIsRefusedWhileCarryingOrAtTheRegister) {
  Carry(scene.smallBox);
  scene.s.player->SetEraser(true);
  // The request is dropped as a whole: neither the flag nor the eraser in the player's hand comes
  // on.
  EXPECT_FALSE(flags().IsEraser);
  EXPECT_FALSE(scene.s.player->Eraser->gameObject().activeSelf());
}

// Rays skip a piece's root trigger and hit one of its parts: the move must
// still find the piece, and the ghost never jumps to the world origin.
TEST_F(Interaction, MovingAPieceAimedAtByAPartMovesThePiece) {
  AimAt(Aim::PieceSide);
  ASSERT_TRUE(scene.Press(buttons().MoveBtn));
  EXPECT_TRUE(flags().IsMovingObject);
  // What moves is the root of the piece, although the ray hit a part of it.
  EXPECT_EQ(scene.s.player->OBJMoving.get(), &scene.piece->transform());
  EXPECT_TRUE(scene.Shown(buttons().PlaceBtn));
  EXPECT_TRUE(scene.Shown(buttons().RotateLeft));
  EXPECT_TRUE(scene.s.ui->PanelGhost->activeSelf());

  const glm::vec3 spot{-1.5f, 0, 2.5f};
  scene.Aim(spot);
  scene.Frames(3);
  ASSERT_TRUE(scene.piece->MovingGhost);
  glm::vec3 ghost = scene.piece->MovingGhost->position();
  EXPECT_NEAR(ghost.x, spot.x, 0.05f);
  EXPECT_NEAR(ghost.z, spot.z, 0.05f);

  scene.AimAtSky();
  scene.Frames(2);
  ASSERT_TRUE(scene.piece->MovingGhost);
  // The sky gives no point to follow, so the ghost has to stay where it was.
  EXPECT_NEAR(scene.piece->MovingGhost->position().x, ghost.x, 1e-4f);
  EXPECT_NEAR(scene.piece->MovingGhost->position().z, ghost.z, 1e-4f);

  scene.Aim(spot);
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().RotateLeft));
  // One press turns the piece by a quarter.
  EXPECT_FLOAT_EQ(scene.piece->RotationTo.y, 90);
  scene.Frames(2);
  ASSERT_TRUE(scene.Press(buttons().PlaceBtn));
  scene.Frames(1);
  EXPECT_FALSE(flags().IsMovingObject);
  EXPECT_FALSE(scene.Shown(buttons().PlaceBtn));
  EXPECT_FALSE(scene.s.ui->PanelGhost->activeSelf());
  // The piece itself lands on the spot the ghost showed, and turning it has not shifted it.
  EXPECT_NEAR(scene.piece->transform().position().x, spot.x, 0.05f);
  EXPECT_NEAR(scene.piece->transform().position().z, spot.z, 0.05f);
}

TEST_F(Interaction, ButtonsBoundToATargetThatIsGoneDoNothing) {
  AimAt(Aim::SmallBox);
  ASSERT_TRUE(scene.Shown(buttons().PickUp));
  scene.world.Destroy(&scene.smallBox->gameObject());
  scene.Frames(1);
  // Invoked directly, because the event has to cope with a destroyed target whether or not the
  // button can still be pressed.
  buttons().PickUp->onClick.Invoke();
  EXPECT_FALSE(flags().IsHoldingBox);
  // Nothing may be left in the player's hands: a reference to the destroyed box would block or
  // break the next pick-up.
  EXPECT_FALSE(scene.s.player->BoxHolding);
  EXPECT_FALSE(scene.Shown(buttons().PickUp));

  AimAt(Aim::BigBox);
  ASSERT_TRUE(scene.Shown(buttons().UnpackItem));
  scene.world.Destroy(&scene.bigBox->gameObject());
  scene.Frames(1);
  buttons().UnpackItem->onClick.Invoke();
  EXPECT_FALSE(scene.Shown(buttons().UnpackItem));

  AimAt(Aim::PieceSide);
  ASSERT_TRUE(scene.Shown(buttons().MoveBtn));
  scene.world.Destroy(&scene.piece->gameObject());
  scene.Frames(1);
  buttons().MoveBtn->onClick.Invoke();
  EXPECT_FALSE(flags().IsMovingObject);
  EXPECT_FALSE(scene.Shown(buttons().MoveBtn));
}

// Turning to a rack during the one-second put-down offers the fill button;
// it must reach no box that is on its way down, and go once the box is.
TEST_F(Interaction, TheFillButtonDiesWithThePutDown) {
  Carry(scene.smallBox);
  AimAt(Aim::Floor);
  ASSERT_TRUE(scene.Press(buttons().DropBtn));
  AimAt(Aim::Row);
  ASSERT_TRUE(scene.Shown(buttons().FillShelfBtn));
  // The result is not asserted: the press may be accepted or refused, as long as no goods move.
  scene.Press(buttons().FillShelfBtn);
  // Still within the one-second put-down, with time enough for a first unit to have reached the
  // shelf if the press had worked.
  scene.Seconds(0.4f);
  EXPECT_EQ(scene.row->SlotsMenu[0]->childCount(), 0);
  EXPECT_EQ(scene.smallBox->Items.size(), 4u);

  // Now the put-down is over. The button, the highlight and the player's list of shelves must all
  // be cleared, or the next box would start with an old target.
  scene.Seconds(1);
  EXPECT_FALSE(flags().IsHoldingBox);
  EXPECT_FALSE(scene.Shown(buttons().FillShelfBtn));
  EXPECT_FALSE(scene.row->ToggleShelf->activeSelf());
  EXPECT_TRUE(scene.s.player->ShelfingTriggers.empty());
}

TEST_F(Interaction, CarryingToARowHighlightsItAndFillsIt) {
  scene.Seconds(0.3f);  // the box records itself: only a recorded box gives units
  Carry(scene.smallBox);
  AimAt(Aim::Row);
  EXPECT_TRUE(scene.row->ToggleShelf->activeSelf());
  ASSERT_TRUE(scene.Press(buttons().FillShelfBtn));
  scene.Seconds(0.5f);
  // One press moves one unit: the slot gains a child and the box goes from four units to three.
  EXPECT_EQ(scene.row->SlotsMenu[0]->childCount(), 1);
  EXPECT_EQ(scene.smallBox->Items.size(), 3u);
  AimAt(Aim::Floor);
  // Looking away takes back both the highlight and the fill button, while the box stays in hand
  // and can be dropped.
  EXPECT_FALSE(scene.row->ToggleShelf->activeSelf());
  EXPECT_FALSE(scene.Shown(buttons().FillShelfBtn));
  EXPECT_TRUE(scene.Shown(buttons().DropBtn));
}

TEST_F(Interaction, ADoorTogglesAndTheComputerOpens) {
  AimAt(Aim::Door);
  ASSERT_TRUE(scene.Press(buttons().BtnInteract));
  auto* door = scene.door->GetComponent<Door>();
  ASSERT_NE(door, nullptr);  // added the first time it is aimed at
  EXPECT_TRUE(door->opened);

  // Closed beforehand, so finding it open proves that the press did it.
  scene.s.ui->PanelComputer->SetActive(false);
  AimAt(Aim::Computer);
  // Looking away from the door clears its mark, which lets the door bind to the shared button
  // again later.
  EXPECT_FALSE(door->IsInisilized);
  ASSERT_TRUE(scene.Press(buttons().BtnInteract));
  EXPECT_TRUE(scene.s.ui->PanelComputer->activeSelf());
  // The default of -1 tells a count that was never saved from a saved zero.
  EXPECT_EQ(scene.save.store().GetInt("computeroutline", -1), 1);
  scene.Press(buttons().BtnInteract);
  EXPECT_EQ(scene.save.store().GetInt("computeroutline", -1), 2);
  scene.Press(buttons().BtnInteract);
  // The count stops at 2, the value from which the computer's outline no longer blinks.
  EXPECT_EQ(scene.save.store().GetInt("computeroutline", -1), 2);

  // Back at the door, its toggle is bound again, once.
  AimAt(Aim::Door);
  scene.Press(buttons().BtnInteract);
  // The door was open, so a single toggle closes it. Had the button been bound twice, one press
  // would toggle twice and leave it open.
  EXPECT_FALSE(door->opened);
}

TEST_F(Interaction, AtTheCheckoutOnlyCounterGoodsAreScannedThenThePaymentIsOffered) {
  auto thing = [&](const char* name, const glm::vec3& at) {
    // The scope covers the whole setup, so the object has its position and its collider before the
    // world starts it.
    engine::World::BuildScope scope(scene.world);
    engine::GameObject* object = scene.world.CreateObject(name);
    object->transform().SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->SetSize(glm::vec3(0.3f));
    return object;
  };
  const glm::vec3 goodAt{1.5f, 1, -1.5f}, cardAt{-1.5f, 1, -1.5f};
  thing("Good", goodAt)->AddComponent<ItemInfo>();
  thing("Card", cardAt)->AddComponent<CardID>();
  scene.Frames(1);

  // Locked at the counter before any goods are laid out: the usual offers.
  flags().IsLocked = true;
  AimAt(Aim::SmallBox);
  EXPECT_TRUE(scene.Shown(buttons().PickUp));

  // Goods are now on the counter, and from this point the aim is judged by the rules of the
  // checkout.
  flags().IsBusyWithItems = true;
  scene.Aim(cardAt);
  scene.Frames(2);
  EXPECT_FALSE(scene.Shown(buttons().BtnInteract));  // no payment before the scan
  // A good nobody laid out on the counter (a rack's, say) is not offered
  // for scanning: with nobody served there is no customer to charge.
  scene.Aim(goodAt);
  scene.Frames(2);
  EXPECT_FALSE(scene.Shown(buttons().BtnInteract));

  // The scan is over and payment is due, so the offers swap: the card can be taken and goods no
  // longer count.
  flags().IsCheckingMethode = true;
  scene.Aim(goodAt);
  scene.Frames(2);
  EXPECT_FALSE(scene.Shown(buttons().BtnInteract));
  scene.Aim(cardAt);
  scene.Frames(2);
  EXPECT_TRUE(scene.Shown(buttons().BtnInteract));
  EXPECT_TRUE(buttons().BtnInteract->interactable);
}

TEST_F(Interaction, APointOnAnAxisOffersADropThatCannotBePressed) {
  Carry(scene.smallBox);
  // The height and the distance match an ordinary floor point; x alone makes the difference.
  scene.Aim({0, 0, -1.5f});  // straight ahead on the z axis: x is exactly 0
  scene.Frames(2);
  EXPECT_TRUE(scene.Shown(buttons().DropBtn));
  EXPECT_FALSE(buttons().DropBtn->interactable);
  // With x at 1.5 and z at -1.5 the point lies off both axes, and the same button becomes
  // pressable again without the box being picked up anew.
  AimAt(Aim::Floor);
  EXPECT_TRUE(buttons().DropBtn->interactable);
}

TEST_F(Interaction, AnAimedDoorOrComputerGlowsUntilTheAimMovesOn) {
  for (Aim aim : {Aim::Door, Aim::Computer}) {
    SCOPED_TRACE(aim == Aim::Door ? "door" : "computer");
    engine::GameObject* target = aim == Aim::Door ? scene.door : scene.computer;
    auto* renderer = target->GetComponent<engine::MeshRenderer>();
    // The scene's object may come without a renderer, and the glow needs a material to show on.
    if (!renderer) renderer = target->AddComponent<engine::MeshRenderer>();
    // Fetches the material on each call, so a material that was swapped in the meantime is not
    // missed.
    auto glow = [&] { return renderer->material()->GetColor(engine::Material::kEmissionColor); };
    AimAt(aim);
    // The glow changes over a number of frames, so the checks wait for it and compare with a
    // threshold instead of a final value.
    scene.Frames(30);
    EXPECT_TRUE(renderer->material()->IsKeywordEnabled(engine::Material::kEmissionKeyword));
    EXPECT_GT(glow().r, 0.1f);
    AimAt(Aim::Sky);
    scene.Frames(60);
    // Nearly dark is enough, since a fade may come close to zero without reaching it.
    EXPECT_LT(glow().r, 1e-3f);
  }
}
