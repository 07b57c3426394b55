/*
 * Drives the store's hub through launches over one save and checks the saved values against what
 * the screen shows. Launch() builds the whole store scene and runs one frame, so startup code has
 * already run when a test looks at it. Tests either write to the save before launching, to start
 * from a given state, or change values afterwards and step a frame. Two tests build the world by
 * hand, because their extra objects must exist before the first frame. The last test uses a bare
 * world, to check the flags that a player character brings along.
 */
#include <gtest/gtest.h>

#include "StoreScene.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/management/LoginPanel.h"
#include "game/management/ShopCustomiseColor.h"
#include "game/management/SliderMods.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;

namespace {

// One launch of the store scene over a save that outlives it.
class Hub : public ::testing::Test {
 protected:
  // Also serves as a relaunch: the old world goes first, then a new one is built over the same
  // save. Pointers taken from the earlier scene are dead afterwards.
  void Launch() {
    world.reset();
    world = std::make_unique<engine::World>();
    scene = test::BuildStoreScene(*world);
    world->Step(test::kFrame);
  }
  // A key that was never written gives -1, which none of the expected values equals, so a missing
  // value cannot pass.
  float Float(const std::string& key) { return save.store().GetFloat(key, -1); }
  bool PanelShown() { return scene.ui->PanelLoginName->activeSelf(); }

  // Declared before the world, so it is destroyed after it.
  test::TestStore save;
  std::unique_ptr<engine::World> world;
  // Holds plain pointers into the world; a test that skips Launch() has to fill it itself.
  test::StoreScene scene;
};

}  // namespace

TEST_F(Hub, FirstLaunchSetsUpTheStore) {
  Launch();
  EXPECT_EQ(Float(ShopStrings::CashValue), 250.0f);
  EXPECT_EQ(Float(ShopStrings::StoreLevel), 1.0f);
  EXPECT_EQ(Float("_Colorr"), 0.1589534f);
  EXPECT_EQ(Float("_Colorg"), 0.3972667f);
  EXPECT_EQ(Float("_Colorb"), 0.7169812f);
  EXPECT_EQ(Float("_Colora"), 1.0f);
  EXPECT_EQ(save.store().GetString(ShopBackend::ModeGameLauncher), "done");
  EXPECT_TRUE(PanelShown());
  EXPECT_NE(scene.ui->PanelLoginName->GetComponent<LoginPanel>(), nullptr);
  EXPECT_FALSE(scene.hub->IsStartGame);
  // Money is shown with two decimals and a trailing sign, even for a whole amount.
  EXPECT_EQ(scene.hub->CashValue->text, "250.00$");
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 1");
  EXPECT_EQ(scene.hub->LevelValueFill->fillAmount(), 0.0f);
}

TEST_F(Hub, SecondLaunchKeepsTheStoreAsItWas) {
  Launch();
  // These values differ from the first-launch defaults of 250 and 1, so a second setup would be
  // noticed.
  save.store().SetFloat(ShopStrings::CashValue, 99.5f);
  save.store().SetFloat(ShopStrings::StoreLevel, 3);
  save.store().SetString(ShopStrings::NameStore, "Corner Shop");
  Launch();
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(scene.hub->IsStartGame);
  EXPECT_EQ(Float(ShopStrings::CashValue), 99.5f);
  EXPECT_EQ(scene.hub->CashValue->text, "99.50$");
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 3");
}

TEST_F(Hub, FirstLaunchGivesTheSettingsSlidersTheirDefaults) {
  // Launch() is not used because the sliders must be in the scene before its first frame runs.
  world = std::make_unique<engine::World>();
  {
    // Closes before the first frame. Inside it each slider gets its mode and is switched off, so
    // its startup cannot act on a half-configured object.
    engine::World::BuildScope scope(*world);
    scene = test::BuildStoreScene(*world);
    using ShoppingScripts::Enum::Mode;
    for (Mode mode : {Mode::Resolution, Mode::LookSensX, Mode::ColorG}) {
      engine::GameObject* object = world->CreateObject("Slider");
      object->AddComponent<engine::Slider>();
      object->AddComponent<SliderMods>()->Manager = mode;
      object->SetActive(false);  // in a closed settings panel
    }
  }
  world->Step(test::kFrame);
  EXPECT_EQ(Float("resolution"), 0.5f);
  EXPECT_EQ(Float("LookXValue"), 0.5f);
  // No slider for this setting was created, so no default is written for it: each default comes
  // with its own slider.
  EXPECT_FALSE(save.store().HasKey("LookYValue"));
  EXPECT_EQ(Float("_Colorg"), 0.3972667f);
  // The argument includes inactive objects; these sliders are all switched off.
  auto sliders = world->FindObjectsOfType<engine::Slider>(true);
  ASSERT_EQ(sliders.size(), 3u);
  // Relies on the sliders being returned in creation order, which puts ColorG third.
  EXPECT_EQ(sliders[2]->value(), 0.3972667f);
  // The slider's position and the render scale are different figures: a stored 0.5 goes with a
  // scale of 1.
  EXPECT_FLOAT_EQ(engine::RenderSettings::Of(*world).resolutionScale, 1.0f);
}

TEST_F(Hub, BoughtRoomExpansionsAreHidden) {
  save.store().SetString(ShopStrings::ExpandBoxOne, "done");
  // Differs from the mark above by its capital letter only. The comparison is exact, so this room
  // does not count as bought.
  save.store().SetString(ShopStrings::ExpandBoxTwo, "Done");
  Launch();
  EXPECT_FALSE(scene.hub->BoxOne->activeSelf());
  EXPECT_TRUE(scene.hub->BoxTwo->activeSelf());
}

TEST_F(Hub, MusicSwitchedOffStartsSilent) {
  save.store().SetString(ShopBackend::MusicId, "off");
  Launch();
  EXPECT_EQ(scene.music->volume(), 0.0f);
}

TEST_F(Hub, CashShowsWithTwoDecimalsInTheSameFrame) {
  Launch();
  for (float cash : {12.5f, 0.0f, 250.0f, 1234.567f}) {
    // Goes through the game's own save call, which takes the number as text plus its type, so the
    // label must pick up the change within the next frame.
    ShopBackend::SaveData(ShopStrings::CashValue, ShopBackend::FloatText(cash),
                          ShoppingScripts::Enum::DataType::floatV);
    world->Step(test::kFrame);
    EXPECT_EQ(scene.hub->CashValue->text, ShopBackend::FixedText(cash) + "$");
  }
  // Spelled out once, so the rounding of 1234.567 is pinned even if the helper used in the loop
  // should change.
  EXPECT_EQ(scene.hub->CashValue->text, "1234.57$");
}

TEST_F(Hub, ProgressBelowOneFillsTheBar) {
  // Written before the first launch. The first-time setup still sets the level to 1 but must leave
  // this progress as it is.
  save.store().SetFloat(ShopStrings::LevelPickedValue, 0.5f);
  Launch();
  EXPECT_EQ(Float(ShopStrings::StoreLevel), 1.0f);
  EXPECT_EQ(scene.hub->LevelValueFill->fillAmount(), 0.5f);
  EXPECT_FALSE(scene.win->isPlaying());
}

TEST_F(Hub, ProgressOfOneAtStartRaisesTheLevel) {
  Launch();
  // Exactly a full level, saved while the store is closed. The next start has to turn it into a
  // level and leave no progress behind.
  save.store().SetFloat(ShopStrings::LevelPickedValue, 1);
  Launch();
  EXPECT_EQ(Float(ShopStrings::StoreLevel), 2.0f);
  EXPECT_EQ(Float(ShopStrings::LevelPickedValue), 0.0f);
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 2");
  EXPECT_EQ(scene.hub->LevelValueFill->fillAmount(), 0.0f);
}

TEST_F(Hub, SellingAFullLevelOfUnitsGainsALevelAtOnce) {
  Launch();
  // Silences the level-up sound if the launch started it, so that hearing it later proves a new
  // level.
  scene.win->Stop();
  // One sold unit as a share of a level. The loop expects 200 units to a level: 199 of them give
  // 0.995, just short.
  const float unit = 1 / scene.hub->UpdatedItems;
  for (int i = 1; i < 200; ++i) scene.hub->AddLevelProgress(unit);
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 1");
  EXPECT_NEAR(scene.hub->LevelValueFill->fillAmount(), 0.995f, 1e-4f);
  EXPECT_FALSE(scene.win->isPlaying());

  scene.hub->AddLevelProgress(unit);
  EXPECT_EQ(Float(ShopStrings::StoreLevel), 2.0f);
  EXPECT_EQ(scene.hub->StoreLevel->text, "STORE LEVEL 2");
  EXPECT_TRUE(scene.win->isPlaying());
  // Two hundred float additions need not come to exactly one, so a tiny remainder is allowed where
  // zero might be expected.
  EXPECT_LT(scene.hub->LevelValueFill->fillAmount(), 1e-3f);

  // What goes past a level is carried over.
  save.store().SetFloat(ShopStrings::LevelPickedValue, 0.9f);
  // 0.9 and 0.3 make 1.2: one level is gained and 0.2 stays as progress towards the next.
  scene.hub->AddLevelProgress(0.3f);
  EXPECT_EQ(Float(ShopStrings::StoreLevel), 3.0f);
  EXPECT_NEAR(Float(ShopStrings::LevelPickedValue), 0.2f, 1e-6f);
  EXPECT_NEAR(scene.hub->LevelValueFill->fillAmount(), 0.2f, 1e-6f);
}

TEST_F(Hub, EmptyShopFollowsTheGoodsOnRacks) {
  Launch();
  // Goes from empty to stocked and back, so a flag that could only change one way would fail. A
  // count below zero also means empty.
  for (int items : {0, -1, 1, 0}) {
    scene.hub->TotalItems = items;
    world->Step(test::kFrame);
    EXPECT_EQ(scene.hub->IsEmptyShop, items <= 0) << items;
  }
}

TEST_F(Hub, OutlineSwitchShowsAndHides) {
  Launch();
  engine::GameObject* a = world->CreateObject("OutlineA");
  engine::GameObject* b = world->CreateObject("OutlineB");
  b->SetActive(false);
  scene.hub->OutlineCOMPO = {a, b};
  scene.hub->SetOutline(true);
  // The repeated call must change nothing: the argument sets a state and does not toggle it. One
  // object starts visible and the other hidden, so both have to be brought into line.
  scene.hub->SetOutline(true);
  EXPECT_TRUE(a->activeSelf() && b->activeSelf());
  scene.hub->SetOutline(false);
  EXPECT_FALSE(a->activeSelf() || b->activeSelf());
}

TEST_F(Hub, SoundSwitchTwiceComesBackOn) {
  Launch();
  scene.hub->enableDisableSound();
  EXPECT_FALSE(scene.hub->soundIsOn);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  scene.hub->enableDisableSound();
  EXPECT_TRUE(scene.hub->soundIsOn);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  // The music returns to its own level of 0.2, not to full volume like the listener.
  EXPECT_EQ(scene.bg->volume(), 0.2f);
}

TEST_F(Hub, FixedButtonsDoTheirJob) {
  Launch();
  // The button's event is invoked directly, so these checks cover what each button is bound to,
  // not whether it can be clicked.
  scene.buttons->TurnOff->onClick.Invoke();
  EXPECT_FALSE(scene.ui->PanelComputer->activeSelf());
  scene.buttons->SettingBtn->onClick.Invoke();
  EXPECT_TRUE(scene.ui->PanelSettings->activeSelf());

  scene.buttons->ActiveEraser->onClick.Invoke();
  EXPECT_TRUE(scene.player->BOOL->IsEraser);
  EXPECT_EQ(scene.player->STINGCONTROLLER->ModeActiveErased, "true");
  EXPECT_TRUE(scene.player->Eraser->gameObject().activeSelf());
  scene.player->BOOL->IsHoldingBox = true;  // ignored while carrying a box
  scene.buttons->EmptyHand->onClick.Invoke();
  // The press while carrying was dropped, not stored: it takes another press, once the hands are
  // free, to put the eraser away.
  EXPECT_TRUE(scene.player->BOOL->IsEraser);
  scene.player->BOOL->IsHoldingBox = false;
  scene.buttons->EmptyHand->onClick.Invoke();
  EXPECT_FALSE(scene.player->BOOL->IsEraser);
  EXPECT_EQ(scene.player->STINGCONTROLLER->ModeActiveErased, "false");
}

TEST_F(Hub, StoreColourPaintsTheSecondMaterialOfASurface) {
  world = std::make_unique<engine::World>();
  engine::MeshRenderer* single = nullptr;
  engine::MeshRenderer* twin = nullptr;
  {
    engine::World::BuildScope scope(*world);
    scene = test::BuildStoreScene(*world);
    auto* editor = world->CreateObject("Colorize")->AddComponent<ShopCustomiseColor>();
    // The colour editor stays closed, and its surfaces must still be painted at startup.
    editor->gameObject().SetActive(false);
    single = world->CreateObject("Wall")->AddComponent<engine::MeshRenderer>();
    single->SetSharedMaterial(std::make_shared<engine::Material>("wall"));
    twin = world->CreateObject("Shelf")->AddComponent<engine::MeshRenderer>();
    twin->sharedMaterials = {std::make_shared<engine::Material>("frame"),
                             std::make_shared<engine::Material>("paint")};
    editor->Renders = {single, twin};
  }
  world->Step(test::kFrame);
  // The default colour that a first launch saves; it has to match the four values checked in the
  // first test.
  const glm::vec4 colour(0.1589534f, 0.3972667f, 0.7169812f, 1);
  EXPECT_EQ(single->material()->color(), colour);
  EXPECT_EQ(twin->materials()[1]->color(), colour);
  // With two materials only the second takes the store colour, so the shelf's frame keeps its own.
  // A surface with a single material has that one painted.
  EXPECT_NE(twin->materials()[0]->color(), colour);
}

TEST_F(Hub, StoreNamePanelConfirmsATypedName) {
  Launch();
  auto* panel = scene.ui->PanelLoginName->GetComponent<LoginPanel>();
  // Stops the test early, as the pointers are used without further checks below.
  ASSERT_TRUE(panel && panel->BtnVerifie && panel->fieldValue);
  world->Step(test::kFrame);
  EXPECT_FALSE(panel->BtnVerifie->gameObject().activeSelf());  // nothing typed yet
  panel->fieldValue->SetText("Corner Shop");
  // The confirm button follows the text field once per frame, so a frame has to pass after typing.
  world->Step(test::kFrame);
  EXPECT_TRUE(panel->BtnVerifie->gameObject().activeSelf());
  panel->BtnVerifie->onClick.Invoke();
  EXPECT_EQ(save.store().GetString(ShopStrings::NameStore), "Corner Shop");
  EXPECT_TRUE(scene.player->BOOL->IsStoreStart);
  EXPECT_EQ(scene.hub->NameStore->text, "Corner Shop");

  Launch();  // the name is kept and shown
  EXPECT_EQ(scene.hub->NameStore->text, "Corner Shop");
}

TEST(SharedFlags, FreshPlayerHasTheDefaultFlagsOnce) {
  engine::World world;
  engine::GameObject* player = world.CreateObject("Player");
  auto* character = player->AddComponent<PlayerCharacter>();
  ASSERT_TRUE(character->BOOL && character->STINGCONTROLLER);
  const BooleanManager& flags = *character->BOOL;
  EXPECT_TRUE(flags.IsClosed);
  // The shop starts closed, which makes this the one flag among those checked that begins as true.
  for (bool flag : {flags.IsLocked, flags.IsEraser, flags.IsHoldingBox, flags.IsHoldingBigBox,
                    flags.IsMovingObject, flags.IsStoreStart, flags.IsCharacterBlocked,
                    flags.IsBusyWithItems, flags.IsCheckingMethode, flags.IsMoveCameraForPay}) {
    EXPECT_FALSE(flag);
  }
  EXPECT_EQ(character->STINGCONTROLLER->ModeActiveErased, "false");

  // The copy already brings the flags of the original, so waking up must not add a second set.
  // With two, code could read one and write the other.
  engine::GameObject* copy = world.Instantiate(*player);
  EXPECT_EQ(copy->GetComponents<BooleanManager>().size(), 1u);
}
