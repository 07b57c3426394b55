#include "StoreScene.h"

#include <filesystem>
#include <stdexcept>

#include "engine/audio/AudioSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/InputField.h"
#include "game/core/SceneNames.h"
#include "game/player/ShopBox.h"

namespace test {

namespace names = ShoppingScripts::SceneNames;

TestStore::TestStore() : dir_("aisle-game-"), store_(std::make_unique<engine::KeyValueStore>()) {
  if (!dir_.ok()) throw std::runtime_error(dir_.error());
  auto status = store_->Open(dir_.path());
  if (!status.ok()) throw std::runtime_error("test store: " + status.message);
}

TestStore::~TestStore() { store_.reset(); }

namespace {

engine::Button* MakeButton(engine::World& world, const std::string& name) {
  return world.CreateObject(name)->AddComponent<engine::Button>();
}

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
  engine::World::BuildScope scope(world);

  engine::GameObject* hubObject = world.CreateObject(names::kManager);
  engine::GameObject* musicObject = world.CreateObject("Music", &hubObject->transform());
  s.music = musicObject->AddComponent<engine::AudioSource>();
  s.win = world.CreateObject(names::kWinSound)->AddComponent<engine::AudioSource>();
  s.bg = world.CreateObject(names::kBG)->AddComponent<engine::AudioSource>();
  auto& audio = engine::AudioSystem::Of(world);
  s.win->clip = audio.AddClip("win", 2);
  s.bg->clip = audio.AddClip("music", 60, true);

  s.ui = hubObject->AddComponent<ShoppingUI>();
  hubObject->AddComponent<ShoppingData>();
  s.buttons = hubObject->AddComponent<ShoppingButtonsLinker>();
  s.points = hubObject->AddComponent<ShoppingTransforms>();
  s.mods = hubObject->AddComponent<DeliveryBoxMods>();
  s.hub = hubObject->AddComponent<ShoppingController>();

  auto panel = [&](const std::string& name, bool shown) {
    engine::GameObject* p = world.CreateObject(name);
    p->SetActive(shown);
    return p;
  };
  engine::GameObject* login = panel(names::kPanelLoginName, false);
  world.CreateObject("Field", &login->transform())->AddComponent<engine::InputField>();
  world.CreateObject(names::kBtnVerifie, &login->transform())->AddComponent<engine::Button>();
  s.ui->PanelLoginName = login;
  s.ui->PanelComputer = panel(names::kPanelComputer, true);
  s.ui->PanelSettings = panel(names::kPanelSettings, false);

  s.buttons->TurnOff = MakeButton(world, names::kTurnOff);
  s.buttons->SettingBtn = MakeButton(world, names::kSettingBtn);
  s.buttons->ActiveEraser = MakeButton(world, names::kActiveEraser);
  s.buttons->EmptyHand = MakeButton(world, names::kEmptyHand);

  s.hub->NameStore = world.CreateObject(names::kNameStore)->AddComponent<engine::Text>();
  s.hub->CashValue = world.CreateObject(names::kCashValue)->AddComponent<engine::Text>();
  s.hub->StoreLevel = world.CreateObject(names::kStoreLevel)->AddComponent<engine::Text>();
  auto* fill = world.CreateObject(names::kLevelValueFill)->AddComponent<engine::Image>();
  fill->type = engine::ImageType::Filled;
  s.hub->LevelValueFill = fill;
  s.hub->BoxOne = world.CreateObject(names::kBoxOne);
  s.hub->BoxTwo = world.CreateObject(names::kBoxTwo);

  s.notificationParent = world.CreateObject("Notifications");
  engine::GameObject* note =
      world.CreateObject(names::kNotificationPref, &s.notificationParent->transform());
  note->transform().SetLocalScale(glm::vec3(0.5f));
  world.CreateObject("Label", &note->transform())->AddComponent<engine::Text>();
  note->SetActive(false);
  s.hub->NotificationPref = note;

  s.points->ListBigBox = MakePoints(world, names::kBigBoxPoint, bigPoints, 10);
  s.points->ListSmallBox = MakePoints(world, names::kSmallBoxPoint, smallPoints, 20);
  s.points->ListInsideRoom = MakePoints(world, names::kInsideRoomPoint, 3, 30);
  s.mods->BoxSmall = MakeBoxTemplate(world, names::kSmallBoxTemplate, slots, false);
  s.mods->BoxLarg = MakeBoxTemplate(world, names::kBigBoxTemplate, 0, true);

  engine::GameObject* playerObject = world.CreateObject(names::kPlayer);
  s.player = playerObject->AddComponent<PlayerCharacter>();
  engine::GameObject* eraser = world.CreateObject(names::kEraser, &playerObject->transform());
  eraser->SetActive(false);
  s.player->Eraser = &eraser->transform();
  s.player->_ShoppingController = s.hub;
  return s;
}

}  // namespace test
