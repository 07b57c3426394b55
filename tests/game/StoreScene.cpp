/*
 * Sets up the save and the scene that the store tests run on. The scene builder first creates
 * plain objects under the names the game searches for, then lets the game's attach step put its
 * components on them, and last picks those components up for the tests. That order is fixed: an
 * object made after the attach step would not be there when the step looks for it. The returned
 * pointers belong to the world and must not be used after it is gone.
 */
#include "StoreScene.h"

#include <filesystem>
#include <stdexcept>

#include "content/StoreState.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/InputField.h"
#include "game/core/SceneNames.h"
#include "game/player/ShopBox.h"

namespace test {

namespace names = ShoppingScripts::SceneNames;

// The folder is declared before the store and so exists before the store is made. A constructor
// cannot return a status, so a failure is thrown; gtest then reports the test as failed instead of
// running it without a save.
TestStore::TestStore() : dir_("aisle-game-"), store_(std::make_unique<engine::KeyValueStore>()) {
  if (!dir_.ok()) throw std::runtime_error(dir_.error());
  auto status = store_->Open(dir_.path());
  if (!status.ok()) throw std::runtime_error("test store: " + status.message);
}

// Closes the store while its folder still exists. Reverse member order would do the same; the
// explicit reset keeps it true if the members are ever reordered.
TestStore::~TestStore() { store_.reset(); }

namespace {

engine::Button* MakeButton(engine::World& world, const std::string& name) {
  return world.CreateObject(name)->AddComponent<engine::Button>();
}

// Slots are children numbered from 0 and are listed in Slots in that same order. A big box gets a
// canvas with an icon on top of whatever slots are asked for.
engine::GameObject* MakeBoxTemplate(engine::World& world, const std::string& name, int slots,
                                    bool big) {
  engine::GameObject* box = world.CreateTemplate(name);
  auto* shopBox = box->AddComponent<ShopBox>();
  box->AddComponent<engine::MeshRenderer>();
  for (int i = 0; i < slots; ++i) {
    engine::GameObject* slot =
        world.CreateObject(names::kSlot + std::to_string(i), &box->transform());
    shopBox->Slots.emplace_back(&slot->transform());
  }
  if (big) {
    engine::GameObject* canvas = world.CreateObject(names::kBoxCanvas, &box->transform());
    world.CreateObject("Icon", &canvas->transform())->AddComponent<engine::Image>();
  }
  return box;
}

// Lays the points out along x, one unit apart, and numbers them from 0: a count of 3 at z = 30
// gives (0, 0, 30), (1, 0, 30) and (2, 0, 30).
std::vector<engine::Ref<engine::Transform>> MakePoints(engine::World& world,
                                                       const std::string& prefix, int count,
                                                       float z) {
  std::vector<engine::Ref<engine::Transform>> points;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* p = world.CreateObject(prefix + std::to_string(i));
    p->transform().SetPosition({static_cast<float>(i), 0, z});
    points.emplace_back(&p->transform());
  }
  return points;
}

}  // namespace

engine::GameObject* MakeGoodsTemplate(engine::World& world, const std::string& name) {
  engine::GameObject* model = world.CreateTemplate(name);
  model->AddComponent<engine::MeshRenderer>();
  return model;
}

StoreScene BuildStoreScene(engine::World& world, int bigPoints, int smallPoints, int slots) {
  StoreScene s;
  // Stays open until the function returns, so the attach step and the component lookups at the end
  // both happen inside it.
  engine::World::BuildScope scope(world);

  engine::GameObject* hubObject = world.CreateObject(names::kManager);
  // Has to stay the first child made under the hub, since StoreScene promises the music source
  // there.
  engine::GameObject* musicObject = world.CreateObject("Music", &hubObject->transform());
  s.music = musicObject->AddComponent<engine::AudioSource>();
  s.win = world.CreateObject(names::kWinSound)->AddComponent<engine::AudioSource>();
  s.bg = world.CreateObject(names::kBG)->AddComponent<engine::AudioSource>();
  auto& audio = engine::AudioSystem::Of(world);
  s.win->clip = audio.AddClip("win", 2);
  s.bg->clip = audio.AddClip("music", 60, true);

  // Returns the panel even when hidden, so that children can still be put under it.
  auto panel = [&](const char* name, bool shown) {
    engine::GameObject* p = world.CreateObject(name);
    p->SetActive(shown);
    return p;
  };
  engine::GameObject* login = panel(names::kPanelLoginName, false);
  // The field and the button below keep their own flags on and are hidden by the panel alone, so
  // showing the panel shows them too.
  world.CreateObject("Field", &login->transform())->AddComponent<engine::InputField>();
  world.CreateObject(names::kBtnVerifie, &login->transform())->AddComponent<engine::Button>();
  panel(names::kPanelComputer, true);
  for (const char* name : {names::kPanelSettings, names::kPanelGhost, names::kPanelColorize,
                           names::kPanelPrices, names::kPanelController, names::kPanelJoystick}) {
    panel(name, false);
  }
  // The menu buttons show; the contextual ones wait hidden, as on the HUD.
  for (const char* name :
       {names::kTurnOff, names::kSettingBtn, names::kActiveEraser, names::kEmptyHand}) {
    MakeButton(world, name);
  }
  for (const char* name :
       {names::kBtnInteract, names::kShop, names::kCustomization, names::kLeaveCash,
        names::kSoundBtn, names::kPickUp, names::kDataPrompt, names::kDropBtn, names::kUnpackItem,
        names::kRotateLeft, names::kRotateRight, names::kPlaceBtn, names::kMoveBtn,
        names::kFillShelfBtn, names::kChangePriceBtn}) {
    // Each button is hidden by its own flag and has no parent here, so one can be shown without
    // the others.
    MakeButton(world, name)->gameObject().SetActive(false);
  }

  world.CreateObject(names::kNameStore)->AddComponent<engine::Text>();
  world.CreateObject(names::kCashValue)->AddComponent<engine::Text>();
  world.CreateObject(names::kStoreLevel)->AddComponent<engine::Text>();
  world.CreateObject(names::kLevelValueFill)->AddComponent<engine::Image>()->type =
      engine::ImageType::Filled;
  world.CreateObject(names::kBoxOne);
  world.CreateObject(names::kBoxTwo);

  s.notificationParent = world.CreateObject("Notifications");
  engine::GameObject* note =
      world.CreateObject(names::kNotificationPref, &s.notificationParent->transform());
  // Half size differs from the default of 1, so the scale of a copy tells whether it was kept or
  // reset.
  note->transform().SetLocalScale(glm::vec3(0.5f));
  world.CreateObject("Label", &note->transform())->AddComponent<engine::Text>();
  note->SetActive(false);

  // Each kind has its own z, so a position alone tells the row: the fourth big box point is at (3,
  // 0, 10).
  MakePoints(world, names::kBigBoxPoint, bigPoints, 10);
  MakePoints(world, names::kSmallBoxPoint, smallPoints, 20);
  MakePoints(world, names::kInsideRoomPoint, 3, 30);
  // The slot count applies to the small box; the big one is made with none.
  MakeBoxTemplate(world, names::kSmallBoxTemplate, slots, false);
  MakeBoxTemplate(world, names::kBigBoxTemplate, 0, true);

  engine::GameObject* playerObject = world.CreateObject(names::kPlayer);
  world.CreateObject(names::kEraser, &playerObject->transform())->SetActive(false);

  // The game's own wiring, as the store scene's builder calls it.
  aisle::content::AttachStoreState(world);
  // Nothing above adds these components, so they can be fetched only after the attach step.
  s.hub = hubObject->GetComponent<ShoppingController>();
  s.ui = hubObject->GetComponent<ShoppingUI>();
  s.buttons = hubObject->GetComponent<ShoppingButtonsLinker>();
  s.points = hubObject->GetComponent<ShoppingTransforms>();
  s.mods = hubObject->GetComponent<DeliveryBoxMods>();
  s.player = playerObject->GetComponent<PlayerCharacter>();
  return s;
}

}  // namespace test
