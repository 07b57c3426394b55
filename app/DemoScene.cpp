/*
 * Builds a small shop out of plain shapes: floor, walls, stocked shelves, a counter, boxes, lamps,
 * a price label and a HUD with fixed texts. The helpers each make one object in the world and hand
 * back it or its component, and the scene function places them in turn. Parts are made as children
 * of what they belong to, so positions inside a shelf or a panel are relative to it. The work is
 * all done in one call, and the pointers are used only while building.
 */
#include "app/DemoScene.h"

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Halo.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace aisle::app {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;

// Each call makes a new material. Objects handed the same pointer share it, so a later change to
// its colour or glow shows on all of them.
std::shared_ptr<Material> Paint(const char* name, glm::vec4 color) {
  return std::make_shared<Material>(name, color);
}

// The size goes to the mesh and not to the transform's scale, so children placed under the object
// are not stretched. With a parent, position is relative to it.
GameObject* Solid(engine::World& w, const char* name, MeshShape shape, glm::vec3 position,
                  glm::vec3 size, std::shared_ptr<Material> material,
                  engine::Transform* parent = nullptr) {
  GameObject* o = w.CreateObject(name, parent);
  o->transform().SetLocalPosition(position);
  o->AddComponent<MeshRenderer>(shape, size, std::move(material));
  return o;
}

GameObject* UiObject(engine::World& w, const char* name, engine::Transform* parent,
                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject* o = w.CreateObject(name, parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return o;
}

// The anchors that UiObject set are widened to the parent's corners. With a zero sizeDelta the
// text area then equals the parent's, whatever its size.
engine::Text* Label(engine::World& w, engine::Transform* parent, const std::string& text,
                    float fontSize, glm::vec4 color = {1, 1, 1, 1}) {
  GameObject* o = UiObject(w, "Text", parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* rt = o->GetComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->SetColor(color);
  // Otherwise the text would lie over its button and take the presses meant for it.
  t->raycastTarget = false;
  return t;
}

engine::Image* Panel(GameObject* o, glm::vec4 color, const char* sprite = "") {
  auto* image = o->AddComponent<engine::Image>();
  image->SetColor(color);
  image->sprite.name = sprite;
  return image;
}

// The parts are all children of the shelf object, so yaw turns the frame, boards and goods
// together around the point at.
void BuildShelf(engine::World& w, glm::vec3 at, float yaw, int rows, int perRow, int seed) {
  static const glm::vec4 kGoods[] = {{0.93f, 0.33f, 0.28f, 1}, {0.98f, 0.76f, 0.22f, 1},
                                     {0.30f, 0.69f, 0.42f, 1}, {0.28f, 0.55f, 0.89f, 1},
                                     {0.86f, 0.45f, 0.75f, 1}, {0.96f, 0.55f, 0.20f, 1}};
  // Made on the first call and then shared by every shelf, unlike the goods, which get a material
  // each.
  static auto frame = Paint("ShelfFrame", {0.86f, 0.87f, 0.9f, 1});
  static auto board = Paint("ShelfBoard", {0.95f, 0.95f, 0.96f, 1});
  GameObject* shelf = w.CreateObject("Shelf");
  shelf->transform().SetLocalPosition(at);
  shelf->transform().SetLocalEulerAngles({0, yaw, 0});
  engine::Transform* t = &shelf->transform();
  const float width = 2.4f, depth = 0.5f;
  Solid(w, "Back", MeshShape::Box, {0, 1.0f, depth * 0.5f}, {width, 2.0f, 0.05f}, frame, t);
  Solid(w, "SideL", MeshShape::Box, {-width * 0.5f, 1.0f, 0}, {0.05f, 2.0f, depth}, frame, t);
  Solid(w, "SideR", MeshShape::Box, {width * 0.5f, 1.0f, 0}, {0.05f, 2.0f, depth}, frame, t);
  for (int r = 0; r < rows; ++r) {
    // Four rows put the boards at 0.12, 0.57, 1.02 and 1.47, inside the frame's height of 2.
    float y = 0.12f + r * 0.45f;
    Solid(w, "Board", MeshShape::Box, {0, y, 0}, {width, 0.04f, depth}, board, t);
    for (int i = 0; i < perRow; ++i) {
      // i / 3 is a whole-number division, so goods stand in runs of three. With seed 0 and 10 in a
      // row, the first row has kinds 0 0 0 1 1 1 2 2 2 3 and the second starts at 3. The 6 is the
      // number of colours in kGoods, and seed must not be negative, or the index could be too.
      int kind = (seed + r * 3 + i / 3) % 6;
      // The middle of slot i of perRow equal slots. With 10 goods a slot is 0.24 wide and the
      // centres run from -1.08 to 1.08.
      float x = -width * 0.5f + (i + 0.5f) * width / perRow;
      auto paint = Paint("Goods", kGoods[kind]);
      // Three shapes over six kinds, so each shape comes in two colours. The heights stand the
      // goods on the board: a pack 0.3 high sits 0.17 above the board's centre, half its own
      // height plus half the board's 0.04.
      if (kind % 3 == 0) {
        Solid(w, "Can", MeshShape::Cylinder, {x, y + 0.15f, 0}, {0.13f, 0.26f, 0.13f}, paint, t);
      } else if (kind % 3 == 1) {
        Solid(w, "Pack", MeshShape::Box, {x, y + 0.17f, 0}, {0.15f, 0.3f, 0.1f}, paint, t);
      } else {
        Solid(w, "Bottle", MeshShape::Capsule, {x, y + 0.19f, 0}, {0.11f, 0.36f, 0.11f}, paint, t);
      }
    }
  }
}

void BuildHud(engine::World& w) {
  GameObject* canvasObject = w.CreateObject("HUD");
  canvasObject->AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  // The positions and sizes below are written for a screen of this size.
  canvas->referenceResolution = {1920, 1080};
  engine::Transform* root = &canvasObject->transform();

  GameObject* cash = UiObject(w, "CashPanel", root, {0, 1}, {230, -70}, {400, 90});
  Panel(cash, {0.1f, 0.12f, 0.18f, 0.75f});
  Label(w, &cash->transform(), "<color=#14EE00>$</color> 1250.00", 46);

  GameObject* level = UiObject(w, "LevelPanel", root, {1, 1}, {-200, -70}, {330, 90});
  Panel(level, {0.1f, 0.12f, 0.18f, 0.75f});
  Label(w, &level->transform(), "LEVEL 3", 38, {1, 0.85f, 0.3f, 1});
  GameObject* bar = UiObject(w, "LevelBar", &level->transform(), {0.5f, 0}, {0, 12}, {280, 12});
  Panel(bar, {1, 1, 1, 0.2f});
  GameObject* fill = UiObject(w, "Fill", &bar->transform(), {0.5f, 0.5f}, {0, 0}, {280, 12});
  auto* fillImage = Panel(fill, {1, 0.8f, 0.25f, 1});
  // A filled image shows only its fill amount, so the bar reads 62 percent full over the faint
  // track of the same size behind it.
  fillImage->type = engine::ImageType::Filled;
  fillImage->SetFillAmount(0.62f);

  GameObject* interact = UiObject(w, "BtnInteract", root, {1, 0}, {-260, 260}, {220, 220});
  Panel(interact, {0.18f, 0.62f, 0.98f, 0.9f}, "Hand");
  interact->AddComponent<engine::Button>();
  Label(w, &interact->transform(), "TAKE", 40);

  GameObject* stick = UiObject(w, "MoveStick", root, {0, 0}, {260, 260}, {300, 300});
  Panel(stick, {1, 1, 1, 0.18f}, "Circle");
  auto* joystick = stick->AddComponent<engine::Joystick>();
  GameObject* handle = UiObject(w, "Handle", &stick->transform(), {0.5f, 0.5f}, {0, 0}, {130, 130});
  // The handle lies on top of the stick, so it lets presses through to the object that carries the
  // Joystick.
  Panel(handle, {1, 1, 1, 0.55f}, "Circle")->raycastTarget = false;
  joystick->handle = handle->GetComponent<engine::RectTransform>();
}

}  // namespace

// The full shop is 28 by 28 with 30 shelves and 9 lamps, the small one 14 by 14 with 3 of each.
void BuildDemoScene(engine::World& w, bool full) {
  // Held until the function returns, so everything below is built within it.
  engine::World::BuildScope scope(w);

  GameObject* sun = w.CreateObject("Directional Light");
  sun->transform().SetLocalEulerAngles({55, 35, 0});
  auto* sunLight = sun->AddComponent<engine::Light>();
  sunLight->color = {1, 0.96f, 0.88f, 1};
  sunLight->intensity = 1.1f;
  sunLight->castShadows = true;

  GameObject* cam = w.CreateObject("Main Camera");
  cam->SetTag(engine::Camera::kMainCameraTag);
  cam->transform().SetLocalPosition({0, 1.65f, -5.5f});
  cam->transform().SetLocalEulerAngles({12, 8, 0});
  cam->AddComponent<engine::Camera>()->fieldOfView = 62;

  const float halfW = full ? 14 : 7, halfD = full ? 14 : 7;
  auto floor = Paint("Floor", {0.82f, 0.8f, 0.76f, 1});
  auto wall = Paint("Wall", {0.97f, 0.93f, 0.86f, 1});
  auto trim = Paint("Trim", {0.2f, 0.55f, 0.85f, 1});
  // The floor is 0.1 thick and centred at -0.05, so its top is at height 0, where the rest stands.
  // The ground lies 0.01 below its underside, so the two surfaces do not coincide and flicker.
  Solid(w, "Floor", MeshShape::Box, {0, -0.05f, 0}, {halfW * 2, 0.1f, halfD * 2}, floor);
  Solid(w, "Ground", MeshShape::Plane, {0, -0.11f, 0}, {200, 1, 200},
        Paint("Street", {0.55f, 0.6f, 0.52f, 1}));
  Solid(w, "WallBack", MeshShape::Box, {0, 1.6f, halfD}, {halfW * 2, 3.2f, 0.2f}, wall);
  Solid(w, "WallLeft", MeshShape::Box, {-halfW, 1.6f, 0}, {0.2f, 3.2f, halfD * 2}, wall);
  Solid(w, "WallRight", MeshShape::Box, {halfW, 1.6f, 0}, {0.2f, 3.2f, halfD * 2}, wall);
  // The wall's inner face is 0.1 in front of its centre. The stripe sinks 0.005 into it and stands
  // out by 0.045, so there is no gap.
  Solid(w, "Stripe", MeshShape::Box, {0, 2.6f, halfD - 0.12f}, {halfW * 2, 0.25f, 0.05f}, trim);

  if (full) {
    int seed = 0;
    for (int row = 0; row < 6; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Columns run from -10 to 10 and rows from -9 to 9, inside the walls at 14. The changing
        // seed varies the goods from shelf to shelf. Each shelf has 55 meshes: 48 goods, 4 boards,
        // a back and two sides, so 1650 in all.
        BuildShelf(w, {-10 + col * 5.0f, 0, -9 + row * 3.6f}, 0, 4, 12, seed++);
      }
    }
  } else {
    BuildShelf(w, {-2.2f, 0, 2.5f}, 0, 4, 10, 0);
    BuildShelf(w, {2.2f, 0, 2.5f}, 0, 4, 10, 2);
    // The quarter turn sets this shelf along the left wall.
    BuildShelf(w, {-5.2f, 0, 0.5f}, -90, 4, 10, 4);
  }

  // The counter, with a blinking-hint outline and a glowing scanner.
  GameObject* counter = Solid(w, "Counter", MeshShape::Box, {3.2f, 0.5f, -1.5f}, {1.0f, 1.0f, 2.4f},
                              Paint("Counter", {0.35f, 0.38f, 0.45f, 1}));
  auto* outline = counter->AddComponent<engine::Outline>();
  outline->color = {1, 0.85f, 0.2f, 1};
  outline->width = 4;
  // A material of its own, because the glow is set on the material and would show on anything
  // sharing it.
  auto scanner = Paint("Scanner", {0.15f, 0.15f, 0.18f, 1});
  scanner->EnableKeyword(Material::kEmissionKeyword);
  scanner->SetColor(Material::kEmissionColor, {0.1f, 0.9f, 0.3f, 1});
  // Placed relative to the counter's centre: half the counter's height plus half the scanner's own
  // 0.04 gives 0.52, so it rests on top.
  Solid(w, "Scanner", MeshShape::Box, {0, 0.52f, 0.5f}, {0.5f, 0.04f, 0.3f}, scanner,
        &counter->transform());

  // Delivery boxes on the floor.
  auto cardboard = Paint("Cardboard", {0.78f, 0.6f, 0.4f, 1});
  Solid(w, "Box", MeshShape::Box, {-0.4f, 0.25f, -1.2f}, {0.6f, 0.5f, 0.6f}, cardboard);
  GameObject* box =
      Solid(w, "Box", MeshShape::Box, {0.3f, 0.2f, -1.5f}, {0.5f, 0.4f, 0.5f}, cardboard);
  box->transform().SetLocalEulerAngles({0, 25, 0});
  auto* halo = box->AddComponent<engine::Halo>();
  halo->color = {1, 0.9f, 0.4f, 0.8f};
  halo->size = 0.6f;

  // Ceiling lights (no ceiling, so the sun still comes in).
  auto lamp = Paint("Lamp", {1, 1, 1, 1});
  lamp->EnableKeyword(Material::kEmissionKeyword);
  lamp->SetColor(Material::kEmissionColor, {0.9f, 0.9f, 0.85f, 1});
  // Three lamps to a row: i = 5 is column 2 of row 1, at x = 4 and z = 2. The small shop gets the
  // first row only.
  for (int i = 0; i < (full ? 9 : 3); ++i) {
    glm::vec3 at(-4.0f + 4.0f * (i % 3), 3.0f, -2.0f + 4.0f * (i / 3));
    GameObject* l = Solid(w, "Lamp", MeshShape::Box, at, {1.2f, 0.06f, 0.3f}, lamp);
    auto* light = l->AddComponent<engine::Light>();
    light->type = engine::LightType::Point;
    light->color = {1, 0.95f, 0.85f, 1};
    light->intensity = 0.8f;
    light->range = 6;
  }

  // A price label in the world.
  GameObject* tag = w.CreateObject("PriceTag");
  // The shelf at z = 2.5 is 0.5 deep, so its front edge is at 2.25 and the label hangs 0.03 before
  // it, near the lowest board.
  tag->transform().SetLocalPosition({-2.2f, 0.08f, 2.22f});
  // Canvas units become world units here: 100 by 40 at 0.004 is a label 0.4 wide and 0.16 high.
  tag->transform().SetLocalScale(glm::vec3(0.004f));
  auto* tagRect = tag->AddComponent<engine::RectTransform>();
  tagRect->sizeDelta = {100, 40};
  tag->AddComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::WorldSpace;
  GameObject* tagBack = UiObject(w, "Back", &tag->transform(), {0.5f, 0.5f}, {0, 0}, {100, 40});
  Panel(tagBack, {1, 0.92f, 0.3f, 1});
  Label(w, &tagBack->transform(), "$2.49", 26, {0.1f, 0.1f, 0.1f, 1});

  BuildHud(w);
}

}  // namespace aisle::app
