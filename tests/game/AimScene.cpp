/*
 * Builds the store that aiming tests run in and gives them short calls to step time, turn the
 * camera, press HUD buttons and read the saved records. The constructor extends the base store
 * scene in order: HUD buttons, player camera and holder, box templates, then the fixed objects
 * around the player, and last the two boxes copied from the finished templates. Tests then usually
 * aim, step a few frames so the game can react, and press a button. Layers and collider sizes
 * decide what the camera's rays meet, so a change to either can alter which target a test hits.
 */
#include "AimScene.h"

#include "engine/anim/Animation.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/RecordLine.h"
#include "game/core/ShopStrings.h"
#include "game/player/ShoppingShelf.h"

namespace test {

namespace {

// The button component is added before the object is switched off, so the caller gets a complete
// button that only needs activating to be shown.
engine::Ref<engine::Button> HiddenButton(engine::World& world, const std::string& name) {
  engine::GameObject* object = world.CreateObject(name);
  auto* button = object->AddComponent<engine::Button>();
  object->SetActive(false);
  return button;
}

engine::BoxCollider* Solid(engine::GameObject* object, const glm::vec3& size) {
  auto* box = object->AddComponent<engine::BoxCollider>();
  box->SetSize(size);
  return box;
}

// With a parent, `at` is a local position; without one it is a world position.
engine::GameObject* Object(engine::World& world, const std::string& name, const glm::vec3& at,
                           int layer, engine::Transform* parent = nullptr) {
  engine::GameObject* object = world.CreateObject(name, parent);
  if (parent) {
    object->transform().SetLocalPosition(at);
  } else {
    object->transform().SetPosition(at);
  }
  object->SetLayer(layer);
  return object;
}

// A shelf piece with its ghost model, as a big box holds it or the floor.
ShelfReference* MakePiece(engine::World& world, const std::string& name, const glm::vec3& at) {
  // The ghost is a template shared by name. The placed piece and the one in the big box are both
  // "Shelf", so the second call finds the ghost the first one made.
  engine::GameObject* ghost = world.LoadTemplate(name + "Ghost");
  if (!ghost) {
    ghost = world.CreateTemplate(name + "Ghost");
    Solid(ghost, {1.5f, 2, 0.5f})->SetIsTrigger(true);
    ghost->AddComponent<engine::MeshRenderer>();
  }
  engine::GameObject* root = Object(world, name, at, 11);
  // Rays pass through the root's trigger and meet a part.
  Solid(root, {1.6f, 2.1f, 0.6f})->SetIsTrigger(true);
  auto* piece = root->AddComponent<ShelfReference>();
  piece->Interactable = ghost;
  // The part is 2 high and centred 1 above the root, so it reaches from the piece's origin to 2
  // above it. This is the solid collider that rays hit.
  Solid(Object(world, "Side", {0, 1, 0}, 11, &root->transform()), {1.5f, 2, 0.5f});
  return piece;
}

}  // namespace

// The base scene has to come first, since everything below fills in the buttons, UI, player and
// box templates it returns.
AimScene::AimScene() {
  s = BuildStoreScene(world);
  engine::World::BuildScope scope(world);
  ShoppingButtonsLinker& b = *s.buttons;
  b.BtnInteract = HiddenButton(world, "BtnInteract");
  b.PickUp = HiddenButton(world, "PickUp");
  b.DataPrompt = HiddenButton(world, "DataPrompt");
  {
    // The data prompt gets children of its own: a label, and an icon inside a frame.
    engine::Transform* prompt = &b.DataPrompt->transform();
    world.CreateObject("Label", prompt)->AddComponent<engine::Text>();
    engine::GameObject* frame = world.CreateObject("Frame", prompt);
    world.CreateObject("Icon", &frame->transform())->AddComponent<engine::Image>();
  }
  b.DropBtn = HiddenButton(world, "DropBtn");
  b.UnpackItem = HiddenButton(world, "UnpackItem");
  b.RotateLeft = HiddenButton(world, "RotateLeft");
  b.RotateRight = HiddenButton(world, "RotateRight");
  b.PlaceBtn = HiddenButton(world, "PlaceBtn");
  b.MoveBtn = HiddenButton(world, "MoveBtn");
  b.FillShelfBtn = HiddenButton(world, "FillShelfBtn");
  b.ChangePriceBtn = HiddenButton(world, "ChangePriceBtn");
  engine::GameObject* ghostPanel = world.CreateObject("PanelGhost");
  ghostPanel->SetActive(false);
  s.ui->PanelGhost = ghostPanel;

  // The slab is 1 thick and centred at -0.5, which puts its top at y 0, the height other positions
  // here are measured from.
  Solid(Object(world, "Floor", {0, -0.5f, 0}, 0), {40, 1, 40});

  engine::Transform& body = s.player->transform();
  engine::GameObject* eye = world.CreateObject("Camera", &body);
  eye->transform().SetLocalPosition({0, 1.6f, 0});
  camera = &eye->transform();
  s.player->CameraTransform = camera;
  // Parented to the camera, so a carried box follows the view as well as the walk.
  engine::GameObject* holder = world.CreateObject("HolderBox", camera);
  holder->transform().SetLocalPosition({0, -0.45f, 0.75f});
  s.player->HolderBox = &holder->transform();
  // Matches the layer MakeSmallBox gives each unit, so units lying in a box are skipped and the
  // box itself can be aimed at.
  s.player->SkipMask = engine::LayerBit(10);  // the goods

  // The box templates of the fixture get a body, a collider and clips.
  for (engine::GameObject* box : {s.mods->BoxSmall.get(), s.mods->BoxLarg.get()}) {
    // Changes to the templates reach only the copies made afterwards, so this must stay ahead of
    // MakeSmallBox and MakeBigBox at the end.
    box->AddComponent<engine::Rigidbody>();
    auto* anim = box->AddComponent<engine::Animation>();
    anim->AddClip({"Open", 0.3f});
    anim->AddClip({"Close", 0.3f});
  }
  s.mods->BoxSmall->SetLayer(6);
  // Half of 0.42 is 0.21, the y of kSmallBoxAt, so the box starts resting on the floor. The big
  // box matches in the same way: 0.95 / 2 = 0.475.
  Solid(s.mods->BoxSmall.get(), {0.62f, 0.42f, 0.46f});
  s.mods->BoxLarg->SetLayer(12);
  Solid(s.mods->BoxLarg.get(), {1.1f, 0.95f, 0.8f});
  engine::GameObject* marker = world.CreateTemplate("DropMarker");
  s.mods->BoxSmall->GetComponent<ShopBox>()->InterractiveBox = marker;

  piece = MakePiece(world, "Shelf", kPieceAt);
  pieceSide = &piece->transform().Find("Side")->gameObject();
  plainFurniture = Object(world, "Bench", {4, 0.5f, -4}, 11);
  Solid(plainFurniture, {1, 1, 1});

  {
    engine::GameObject* unit = Object(world, "Rack", kRackAt, 11);
    auto* reference = unit->AddComponent<ShelfReference>();
    // The position written in this line repeats kRackAt; move one and the other has to follow.
    reference->IDIInformation = kRackLine;
    auto* shelf = unit->AddComponent<ShoppingShelf>();
    engine::GameObject* rowObject = Object(world, "Row0", {0, 1, 0}, 0, &unit->transform());
    Solid(rowObject, {1.5f, 0.3f, 0.4f});
    row = rowObject->AddComponent<Racks>();
    shelf->Shelfs.emplace_back(row);
    for (int i = 0; i < 3; ++i) {
      auto* slot = world.CreateObject("Slot" + std::to_string(i), &rowObject->transform());
      // The three slots stand at x -0.5, 0 and 0.5 of the row.
      slot->transform().SetLocalPosition({-0.5f + 0.5f * i, 0.2f, 0});
      row->SlotsMenu.emplace_back(&slot->transform());
    }
    engine::GameObject* toggle = world.CreateObject("Toggle", &rowObject->transform());
    toggle->SetActive(false);
    row->ToggleShelf = toggle;
    // In front of the row, below its middle.
    priceTag = Object(world, "PriceTag", {0, -0.6f, 0.3f}, 0, &rowObject->transform());
    // The row's front face is 0.2 from its centre and the tag's back is at 0.3 - 0.025 = 0.275, so
    // the tag stands clear of the row's collider and can be aimed at by itself.
    Solid(priceTag, {0.3f, 0.1f, 0.05f});
    engine::GameObject* price = world.CreateObject("Price", &priceTag->transform());
    row->Prices.emplace_back(price->AddComponent<engine::Text>());
  }

  door = Object(world, "doorFront", kDoorAt, 15);
  Solid(door, {1, 2, 0.1f});
  computer = Object(world, "InteractComputer", kComputerAt, 15);
  Solid(computer, {0.6f, 0.6f, 0.6f});

  engine::GameObject* bin = Object(world, "Dumpset", kTrashAt, 0);
  trash = bin->AddComponent<Dumpset>();
  destroyer = Object(world, "BoxDestroyer", kTrashAt + glm::vec3(0, 0.5f, 0), 0);
  // Centred 0.5 above the trash and 1 high, the zone covers y 0 to 1. As a trigger it holds
  // nothing up.
  Solid(destroyer, {1.2f, 1, 1.2f})->SetIsTrigger(true);

  smallBox = MakeSmallBox(kSmallBoxAt);
  bigBox = MakeBigBox(kBigBoxAt);
  // Start with nothing targeted, so no button is offered until a test aims.
  AimAtSky();
}

// `count` must not exceed the slots of the box template, because each unit is parented to the slot
// of its own index.
ShopBox* AimScene::MakeSmallBox(const glm::vec3& at, int count, const std::string& item) {
  engine::World::BuildScope scope(world);
  engine::GameObject* object = world.Instantiate(*s.mods->BoxSmall);
  object->transform().SetPosition(at);
  auto* box = object->GetComponent<ShopBox>();
  box->ItemName = item;
  box->IconItem = {"icon_" + item};
  box->CountItems = count;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* unit = world.CreateObject(item, box->Slots[i].get());
    unit->SetLayer(10);
    box->Items.emplace_back(&unit->transform());
  }
  // Switched on last, once the name, count and units are in place.
  object->SetActive(true);
  return box;
}

ShopBox* AimScene::MakeBigBox(const glm::vec3& at, bool withFurniture) {
  engine::World::BuildScope scope(world);
  engine::GameObject* object = world.Instantiate(*s.mods->BoxLarg);
  object->transform().SetPosition(at);
  auto* box = object->GetComponent<ShopBox>();
  box->ItemName = "Shelf";
  box->IconItem = {"icon_shelf"};
  if (withFurniture) {
    // The piece is built at the origin as an object of its own; its entry in Items is the only
    // link made here between box and piece.
    ShelfReference* inside = MakePiece(world, "Shelf", glm::vec3(0));
    box->Items.emplace_back(&inside->transform());
  }
  object->SetActive(true);
  return box;
}

void AimScene::Frames(int count) {
  for (int i = 0; i < count; ++i) world.Step(kFrame);
}

// Adding 0.5 rounds to the nearest frame. Without it a quotient of 29.9999 would run 29 frames
// instead of 30.
void AimScene::Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

// The direction is taken from where the camera is now, so aim again after moving the player.
// `point` must differ from the camera's position.
void AimScene::Aim(const glm::vec3& point) {
  camera->SetRotation(engine::LookRotation(point - camera->position()));
}

// The slight z tilt keeps the direction from running exactly along the up axis, where a look
// rotation has no defined heading.
void AimScene::AimAtSky() { camera->SetRotation(engine::LookRotation({0, 1, 0.01f})); }

// An unset reference counts as hidden, and so does a button under an inactive parent.
bool AimScene::Shown(const engine::Ref<engine::Button>& button) const {
  return button && button->gameObject().activeInHierarchy();
}

bool AimScene::Press(const engine::Ref<engine::Button>& button) {
  if (!Shown(button) || !button->IsInteractable()) return false;
  // Fires the click event directly, with no pointer involved, so the button needs no canvas or
  // rectangle.
  button->onClick.Invoke();
  return true;
}

std::string AimScene::Container() {
  return save.store().GetString(ShoppingScripts::ShopStrings::ContainerGamePlay);
}

int AimScene::Lines() {
  return static_cast<int>(ShoppingScripts::Helper::SplitRecordLines(Container()).size());
}

}  // namespace test
