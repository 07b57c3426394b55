// "MainShopScene": the store on its street, built from store.json.

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "content/ComputerState.h"
#include "content/Kit.h"
#include "content/PlayerAndSounds.h"
#include "content/SceneFlow.h"
#include "content/StoreState.h"
#include "content/hud/ShowWhileActive.h"
#include "content/hud/UiKit.h"
#include "content/scenes/NavMeshBaker.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/StatePose.h"
#include "content/templates/People.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Halo.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace aisle::content {

using engine::GameObject;
using engine::MeshShape;

namespace {

std::string Numbered(const std::string& prefix, int i) { return prefix + std::to_string(i); }

float YawOf(glm::vec2 direction) { return glm::degrees(std::atan2(direction.x, direction.y)); }

// A point on the floor the game hands out.
GameObject* Point(Kit& kit, std::string name, GameObject* parent, glm::vec3 at, float yaw = 0) {
  return kit.Node(std::move(name), parent, at, {0, yaw, 0});
}

// A kinematic body on a volume: moving colliders without bodies of their own
// (goods carried along by code) still meet it.
void GiveBody(GameObject* object) {
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

engine::AudioSource* Sound(engine::World& world, GameObject* object, const char* clip,
                           float volume = 1, bool loop = false, bool playOnAwake = false) {
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioSystem::Of(world).FindClip(clip);
  source->SetVolume(volume);
  source->loop = loop;
  source->playOnAwake = playOnAwake;
  return source;
}

class StoreBuilder {
 public:
  StoreBuilder(engine::World& world, const GameData& data)
      : world_(world), data_(data), s_(data.store), kit_(world), ui_(world) {}

  void Build() {
    Environment();
    Building();
    Lights();
    Desk();
    Checkout();
    EmployeeCashier();
    Trash();
    Deliveries();
    Street();
    Sounds();
    Player();
    Hub();
    Holders();
    Cutscenes();
  }

 private:
  glm::vec4 C(const char* name) const { return s_.Color(name); }
  glm::vec4 StoreColor() const { return {s_.storeColor, 1}; }

  // ---- ground and street ----

  GameObject* Ground(const NamedRect& r, const glm::vec4& color, float height, GameObject* parent) {
    const Rect& q = r.rect;
    glm::vec3 size{q.xMax - q.xMin, 0.1f, q.zMax - q.zMin};
    glm::vec3 center{(q.xMin + q.xMax) * 0.5f, height - 0.05f, (q.zMin + q.zMax) * 0.5f};
    return kit_.Solid(r.name, parent, center, size, color);
  }

  void Environment() {
    engine::RenderSettings::Of(world_).ambientColor = s_.ambient;
    engine::PhysicsWorld& physics = world_.GetOrAddSystem<engine::PhysicsWorld>();
    physics.gravity = {0, -9.81f, 0};
    GameObject* sun = kit_.Node("Sun", nullptr, {0, 20, 0}, s_.sunRotation);
    auto* light = sun->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->color = s_.sunColor;
    light->intensity = s_.sunIntensity;
    light->castShadows = true;

    const auto& st = s_.street;
    GameObject* street = street_ = kit_.Node("Street", nullptr);
    // Customers walk the front sidewalk; the rest is scenery, kept out of
    // the walkable mesh by its layer.
    Ground(st.sidewalk, C("sidewalk"), 0.0f, street);
    GameObject* scenery = kit_.Node("Scenery", nullptr);
    scenery->SetLayer(kLayerStreet);
    Ground(st.road, C("road"), 0, scenery);
    Ground(st.farSidewalk, C("sidewalk"), 0.0f, scenery);
    for (const NamedRect& g : st.grass) Ground(g, C("grass"), -0.005f, scenery);
    // Curbs along both edges of the road.
    const Rect& road = st.road.rect;
    for (int side = 0; side < 2; ++side) {
      const float z = side == 0 ? road.zMax : road.zMin;
      kit_.Decor(Numbered("curb", side), scenery, {(road.xMin + road.xMax) * 0.5f, 0.04f, z},
                 {road.xMax - road.xMin, 0.08f, 0.2f}, C("curb"));
    }
    int dash = 0;
    for (float z : st.roadLines) {
      for (float x = road.xMin + 1; x < road.xMax - 1; x += 4) {
        kit_.Decor(Numbered("road_line", dash++), scenery, {x + 1, 0.003f, z}, {2, 0.005f, 0.15f},
                   C("roadLine"));
      }
    }
    int t = 0;
    for (glm::vec2 at : st.trees) {
      GameObject* tree = kit_.Node(Numbered("Tree", t++), scenery, {at.x, 0, at.y});
      kit_.Solid("Trunk", tree, {0, 1.0f, 0}, {0.3f, 2.0f, 0.3f}, Rgb(0x6D4C41));
      kit_.Decor("Crown", tree, {0, 2.6f, 0}, {2.0f, 2.0f, 2.0f}, Rgb(0x4E8A3E), MeshShape::Sphere);
      kit_.Decor("CrownTop", tree, {0.3f, 3.3f, 0.2f}, {1.3f, 1.2f, 1.3f}, Rgb(0x5FA84A),
                 MeshShape::Sphere);
    }
  }

  // ---- the building ----

  bool Inside(glm::vec2 p) const {
    for (const NamedRect& f : s_.floors) {
      if (p.x > f.rect.xMin && p.x < f.rect.xMax && p.y > f.rect.zMin && p.y < f.rect.zMax) {
        return true;
      }
    }
    return false;
  }

  // A piece of wall from `a` to `b` along the segment, between two heights.
  void WallPiece(const WallSegment& w, GameObject* parent, int& index, float a, float b, float lo,
                 float hi) {
    if (b - a < 0.01f || hi - lo < 0.01f) return;
    const glm::vec2 dir = glm::normalize(w.to - w.from);
    const glm::vec2 mid = w.from + dir * ((a + b) * 0.5f);
    const float t = s_.wallThickness;
    GameObject* piece = kit_.Node(w.name + "_" + std::to_string(index++), parent,
                                  {mid.x, (lo + hi) * 0.5f, mid.y}, {0, YawOf(dir), 0});
    // Local x runs across the wall, z along it.
    const glm::vec3 size{t, hi - lo, b - a};
    kit_.Shape(piece, MeshShape::Box, size, C("wall"));
    kit_.Collide(piece, size);
    if (w.outside) {
      const glm::vec2 normal{dir.y, -dir.x};
      const float side = Inside(mid + normal * 0.6f) ? -1.0f : 1.0f;
      // Stored as the local x of the outer face.
      kit_.Decor("Cladding", piece, {side * (t * 0.5f + 0.01f), 0, 0}, {0.02f, hi - lo, b - a},
                 C("wallOutside"));
    }
    if (lo < 0.01f) {
      // Skirting on both faces.
      kit_.Decor("Skirting", piece, {0, -(hi - lo) * 0.5f + 0.06f, 0}, {t + 0.03f, 0.12f, b - a},
                 C("skirting"));
    }
  }

  void Wall(const WallSegment& w, GameObject* parent) {
    GameObject* group = kit_.Node(w.name, parent);
    const float length = glm::length(w.to - w.from);
    const float h = s_.wallHeight;
    const glm::vec2 dir = glm::normalize(w.to - w.from);
    int index = 0;
    float at = 0;
    for (const Opening& o : w.openings) {
      WallPiece(w, group, index, at, o.from, 0, h);
      WallPiece(w, group, index, o.from, o.to, 0, o.bottom);
      WallPiece(w, group, index, o.from, o.to, o.top, h);
      const glm::vec2 mid = w.from + dir * ((o.from + o.to) * 0.5f);
      const float yaw = YawOf(dir);
      if (o.kind == "window") {
        Window(o, group, {mid.x, 0, mid.y}, yaw);
      } else if (o.kind == "door") {
        Door(o, w.from + dir * o.from, w.from + dir * o.to);
      } else {
        Blocker(o, {mid.x, 0, mid.y}, yaw);
      }
      at = o.to;
    }
    WallPiece(w, group, index, at, length, 0, h);
    if (w.accent) {
      // The store-colour stripe, painted by the colour editor, on the inner face.
      const glm::vec2 normal{dir.y, -dir.x};
      const float side = Inside(w.from + dir * (length * 0.5f) + normal * 0.6f) ? 1.0f : -1.0f;
      const glm::vec2 mid =
          w.from + dir * (length * 0.5f) + normal * side * (s_.wallThickness * 0.5f + 0.012f);
      GameObject* stripe = kit_.Decor("StoreColor_" + w.name, group, {mid.x, h - 0.45f, mid.y},
                                      {0.02f, 0.3f, length}, StoreColor());
      stripe->transform().SetLocalEulerAngles({0, YawOf(dir), 0});
    }
  }

  void Window(const Opening& o, GameObject* parent, glm::vec3 at, float yaw) {
    const float width = o.to - o.from;
    GameObject* window =
        kit_.Node(o.name, parent, {at.x, (o.bottom + o.top) * 0.5f, at.z}, {0, yaw, 0});
    const glm::vec3 size{0.04f, o.top - o.bottom, width};
    kit_.Shape(window, MeshShape::Box, size, C("glass"));
    kit_.Collide(window, size);
    kit_.Decor("FrameTop", window, {0, size.y * 0.5f, 0}, {0.12f, 0.08f, width}, C("frame"));
    kit_.Decor("FrameBottom", window, {0, -size.y * 0.5f, 0}, {0.3f, 0.08f, width}, C("frame"));
    kit_.Decor("FrameMullion", window, {0, 0, 0}, {0.08f, size.y, 0.06f}, C("frame"));
  }

  void Door(const Opening& o, glm::vec2 start, glm::vec2 end) {
    const DoorStyle& style = s_.doors.at(o.name);
    const glm::vec2 hinge = style.hingeAtStart ? start : end;
    const glm::vec2 along = glm::normalize(style.hingeAtStart ? end - start : start - end);
    const float width = glm::length(end - start) - 0.04f;
    const float height = o.top - 0.02f;
    // The door turns about its hinge: the leaf lies along the object's +x.
    GameObject* door = kit_.Node(o.name, nullptr, {hinge.x, 0, hinge.y}, {0, YawOf(along) - 90, 0});
    door->SetLayer(kLayerInteract);
    const glm::vec3 leaf{width, height, style.thickness};
    const glm::vec3 center{width * 0.5f, height * 0.5f + 0.01f, 0};
    if (style.closeStatus) {
      // The front door's first child marks it as the store's entrance.
      GameObject* status = kit_.Node("CloseStatus", door, {width * 0.5f, 1.55f, -style.thickness});
      kit_.Shape(status, MeshShape::Box, {0.5f, 0.2f, 0.01f}, Rgb(0xC62828));
      GameObject* label = ui_.WorldCanvas("Label", status, {250, 100}, 500);
      label->transform().SetLocalPosition({0, 0, -0.008f});
      ui_.Caption(label, "WELCOME", 50);
    }
    kit_.Shape(door, MeshShape::Box, leaf, C("door"), center);
    kit_.Collide(door, leaf, center);
    kit_.Decor("Glass", door, {width * 0.5f, height * 0.6f, 0},
               {width * 0.7f, height * 0.55f, style.thickness + 0.01f}, C("doorGlass"));
    kit_.Decor("Handle", door, {width - 0.12f, 1.05f, 0}, {0.04f, 0.3f, style.thickness + 0.1f},
               C("metal"));
    auto* outline = door->AddComponent<engine::Outline>();
    outline->color = {1, 0.85f, 0.2f, 1};
    outline->SetEnabled(false);
  }

  void Blocker(const Opening& o, glm::vec3 at, float yaw) {
    // The blocked opening of a room expansion: boards that stop the player
    // and furniture placement until the room is bought.
    const float width = o.to - o.from;
    GameObject* blocker = kit_.Node(o.name, nullptr, at, {0, yaw, 0});
    GameObject* boards = kit_.Node("wall_" + o.name + "_boards", blocker, {0, o.top * 0.5f, 0});
    const glm::vec3 size{0.12f, o.top, width};
    kit_.Shape(boards, MeshShape::Box, size, C("blocker"));
    kit_.Collide(boards, size);
    // Carved rather than baked, so the room opens to customers once bought.
    auto* obstacle = boards->AddComponent<engine::NavMeshObstacle>();
    obstacle->size = size;
    obstacle->carving = true;
    for (int i = 0; i < 3; ++i) {
      kit_.Decor(Numbered("Plank", i), blocker, {0, 0.5f + i * 0.8f, 0}, {0.16f, 0.18f, width},
                 Shade(C("blocker"), 0.8f));
    }
    kit_.Decor("Cross", blocker, {0, o.top * 0.5f, 0}, {0.18f, o.top * 1.05f, 0.18f},
               Shade(C("blocker"), 0.7f))
        ->transform()
        .SetLocalEulerAngles({35, 0, 0});
  }

  void Sign(const content::Sign& sign) {
    GameObject* board = kit_.Node(sign.name, nullptr, sign.at, {0, sign.yaw, 0});
    const glm::vec4 color = sign.colored ? StoreColor() : C("sign");
    kit_.Shape(board, MeshShape::Box, {sign.size.x, sign.size.y, 0.06f}, color);
    // Signs in the store colour are painted by the colour editor too.
    if (sign.colored) board->SetName("StoreColor_" + sign.name);
    GameObject* canvas =
        ui_.WorldCanvas("Text", board, {sign.size.x * 200, sign.size.y * 200}, 200);
    canvas->transform().SetLocalPosition({0, 0, -0.035f});
    ui_.Caption(canvas, sign.text, sign.size.y * 200 * 0.62f, C("signText"));
  }

  void Building() {
    GameObject* building = kit_.Node("Building", nullptr);
    for (const NamedRect& f : s_.floors) {
      Ground(f, C("floor"), 0.0f, building);
      // Tiles: a calm checker of slightly darker squares.
      GameObject* tiles = kit_.Node(f.name + "_tiles", building);
      int n = 0;
      for (float x = f.rect.xMin; x < f.rect.xMax - 0.01f; x += 2) {
        for (float z = f.rect.zMin; z < f.rect.zMax - 0.01f; z += 2) {
          if ((static_cast<int>(std::floor(x / 2)) + static_cast<int>(std::floor(z / 2))) % 2) {
            continue;
          }
          kit_.Decor(Numbered("Tile", n++), tiles, {x + 1, 0.002f, z + 1}, {1.96f, 0.002f, 1.96f},
                     C("floorTile"));
        }
      }
      glm::vec3 size{f.rect.xMax - f.rect.xMin, 0.08f, f.rect.zMax - f.rect.zMin};
      kit_.Decor(f.name + "_ceiling", building,
                 {(f.rect.xMin + f.rect.xMax) * 0.5f, s_.ceilingHeight + 0.04f,
                  (f.rect.zMin + f.rect.zMax) * 0.5f},
                 size, C("ceiling"));
    }
    for (const WallSegment& w : s_.walls) Wall(w, building);
    for (const content::Sign& sign : s_.signs) Sign(sign);
    // The facade band above the front windows, in the store colour.
    kit_.Decor("StoreColor_facade", building, {0, 2.9f, -6.13f}, {18.4f, 0.5f, 0.04f},
               StoreColor());
  }

  void Lights() {
    GameObject* lights = kit_.Node("CeilingLights", nullptr);
    for (const LightGroup& g : s_.ceilingLights) {
      int i = 0;
      for (glm::vec2 at : g.at) {
        GameObject* lamp = kit_.Node("ceiling_light_" + g.room + "_" + std::to_string(i++), lights,
                                     {at.x, s_.ceilingHeight - 0.03f, at.y});
        lamp->AddComponent<engine::MeshRenderer>(MeshShape::Box, glm::vec3(1.4f, 0.05f, 0.4f),
                                                 kit_.Paint(C("lightPanel"), C("lightPanel")));
        auto* light = lamp->AddComponent<engine::Light>();
        light->type = engine::LightType::Point;
        light->color = g.color;
        light->intensity = g.intensity;
        light->range = g.range;
      }
    }
  }

  // ---- desk and computer ----

  void Desk() {
    const Block& d = s_.desk;
    GameObject* desk = kit_.Node(d.name, nullptr, d.at, {0, d.yaw, 0});
    kit_.Solid("Top", desk, {0, d.size.y - 0.02f, 0}, {d.size.x, 0.04f, d.size.z}, C("desk"));
    for (int i = 0; i < 4; ++i) {
      const float x = (i % 2 ? 1 : -1) * (d.size.x * 0.5f - 0.05f);
      const float z = (i / 2 ? 1 : -1) * (d.size.z * 0.5f - 0.05f);
      kit_.Solid(Numbered("Leg", i), desk, {x, (d.size.y - 0.04f) * 0.5f, z},
                 {0.05f, d.size.y - 0.04f, 0.05f}, Shade(C("desk"), 0.7f));
    }
    const Block& c = s_.computer;
    GameObject* computer = kit_.Node(c.name, nullptr, c.at, {0, c.yaw, 0});
    computer->SetLayer(kLayerInteract);
    const glm::vec3 center{0, 0.12f + c.size.y * 0.5f, 0};
    kit_.Shape(computer, MeshShape::Box, c.size, Rgb(0x263238), center);
    kit_.Collide(computer, c.size + glm::vec3(0.1f, 0.1f, 0.1f), center);
    kit_.Decor("Screen", computer, center + glm::vec3(0, 0, -c.size.z * 0.5f - 0.003f),
               {c.size.x - 0.06f, c.size.y - 0.06f, 0.004f}, Rgb(0x4FC3F7))
        ->GetComponent<engine::MeshRenderer>()
        ->SetSharedMaterial(kit_.Paint(Rgb(0x4FC3F7), Rgb(0x1E6FA0)));
    kit_.Decor("Stand", computer, {0, 0.06f, 0.02f}, {0.06f, 0.12f, 0.06f}, C("metal"));
    kit_.Decor("Foot", computer, {0, 0.01f, 0.02f}, {0.25f, 0.02f, 0.18f}, C("metal"));
    kit_.Decor("Keyboard", computer, {0, 0.01f, -0.3f}, {0.45f, 0.02f, 0.15f}, Rgb(0x37474F));
    auto* outline = computer->AddComponent<engine::Outline>();
    outline->color = {0.3f, 0.9f, 1, 1};
    outline->SetEnabled(false);
  }

  // ---- checkout ----

  // A counter with its top and a stripe in the store colour on one end
  // (`side` -1 for its left, 1 for its right).
  GameObject* Counter(const Block& b, GameObject* parent, const char* stripe, float side) {
    GameObject* counter = kit_.Node(b.name, parent, b.at, {0, b.yaw, 0});
    kit_.Shape(counter, MeshShape::Box, {b.size.x, b.size.y - 0.05f, b.size.z}, C("counter"),
               {0, (b.size.y - 0.05f) * 0.5f, 0});
    kit_.Collide(counter, b.size, {0, b.size.y * 0.5f, 0});
    kit_.Decor("Top", counter, {0, b.size.y - 0.025f, 0},
               {b.size.x + 0.1f, 0.05f, b.size.z + 0.05f}, C("counterTop"));
    kit_.Decor(stripe, counter, {side * (b.size.x * 0.5f + 0.011f), b.size.y * 0.5f, 0},
               {0.02f, b.size.y * 0.5f, b.size.z * 0.9f}, StoreColor());
    return counter;
  }

  void Checkout() {
    const auto& k = s_.checkout;
    GameObject* checkout = kit_.Node("Checkout", nullptr);
    const Block& b = k.counter;
    GameObject* counter = Counter(b, checkout, "StoreColor_counter", -1);
    auto* outline = counter->AddComponent<engine::Outline>();
    outline->color = {0.2f, 1, 0.4f, 1};
    outline->SetEnabled(false);

    GameObject* reg = kit_.Node("CashRegister", checkout);
    Point(kit_, "FlyOut", reg, k.flyOut);
    Point(kit_, "FacePosition", reg, k.facePosition);
    for (size_t i = 0; i < k.slots.size(); ++i) {
      Point(kit_, Numbered("CounterSlot", static_cast<int>(i)), reg, k.slots[i]);
    }
    for (size_t i = 0; i < k.endSlots.size(); ++i) {
      Point(kit_, Numbered("EndSlot", static_cast<int>(i)), reg, k.endSlots[i]);
    }
    GameObject* scanner = kit_.Node("Scanner", reg, k.scanner.at);
    kit_.Decor("Plate", scanner, {0, 0.005f, 0}, {k.scanner.size.x, 0.01f, k.scanner.size.z},
               Rgb(0x212121));
    kit_.Decor("Window", scanner, {0, 0.011f, 0},
               {k.scanner.size.x * 0.6f, 0.002f, k.scanner.size.z * 0.6f}, Rgb(0xE53935, 0.8f));
    kit_.Decor("Arch", scanner, {0, k.scanner.size.y * 0.5f, k.scanner.size.z * 0.5f},
               {k.scanner.size.x, k.scanner.size.y, 0.04f}, Rgb(0x37474F));
    GameObject* scan = kit_.Trigger("ScanTrigger", reg, k.scanTrigger);
    GiveBody(scan);
    kit_.Trigger("CashierTrigger", reg, k.cashierTrigger);
    Display(reg);
    Terminal(reg);
    Point(kit_, "CameraReference", reg, k.cameraReference.at)
        ->transform()
        .SetLocalEulerAngles(k.cameraReference.rotation);
    Point(kit_, "PayingZone", checkout, k.queueAnchor.at, k.queueAnchor.rotation.y);
    Point(kit_, "TargetOutCash", checkout, k.targetOutCash);
    Point(kit_, "LookPointCash", checkout, k.lookPointCash);
    // A register till beside the terminal, for the look of it.
    kit_.Decor("Till", counter, {0.15f, b.size.y + 0.1f, 0.9f}, {0.4f, 0.2f, 0.35f}, Rgb(0x455A64));
  }

  void Display(GameObject* reg) {
    const auto& k = s_.checkout;
    GameObject* pole = kit_.Node("DisplayPole", reg, {k.display.at.x, 0.96f, k.display.at.z});
    kit_.Decor("Pole", pole, {0, (k.display.at.y - 0.96f) * 0.5f, 0},
               {0.04f, k.display.at.y - 0.96f, 0.04f}, C("metal"), MeshShape::Cylinder);
    GameObject* screen = kit_.Node("DisplayScreen", reg, k.display.at, k.display.rotation);
    kit_.Shape(screen, MeshShape::Box, {k.displaySize.x + 0.04f, k.displaySize.y + 0.04f, 0.04f},
               C("screen"));
    const glm::vec2 units = k.displaySize * 500.0f;
    GameObject* canvas = ui_.WorldCanvas("CounterDisplay", screen, units, 500);
    canvas->transform().SetLocalPosition({0, 0, -0.025f});
    ui_.Label("Header", canvas, anchor::kTop, {0, -30}, {units.x - 20, 50}, "RECEIPT", 36,
              style::kTextDim);
    GameObject* list = ui_.Element("ContainerItems", canvas, anchor::kFill, {0, 10}, {-30, -140});
    auto* layout = list->AddComponent<engine::LayoutGroup>();
    layout->axis = engine::LayoutAxis::Vertical;
    layout->controlChildSize = true;
    layout->spacing = 4;
    // The receipt row template: first child, hidden; copies are shown.
    const float rowHeight = (units.y - 150) / static_cast<float>(k.displayRows);
    GameObject* row =
        ui_.Element("ReceiptRow", list, anchor::kTop, {0, 0}, {units.x - 30, rowHeight});
    ui_.Label("Name", row, {{0, 0}, {0.7f, 1}}, {0, 0}, {0, 0}, "", 30, style::kText,
              engine::TextAlignment::MiddleLeft);
    ui_.Label("Price", row, {{0.7f, 0}, {1, 1}}, {0, 0}, {0, 0}, "", 30, style::kCash,
              engine::TextAlignment::MiddleRight);
    row->SetActive(false);
    ui_.Label("TotalLabel", canvas, anchor::kBottomLeft, {110, 45}, {200, 70}, "TOTAL", 40,
              style::kTextDim, engine::TextAlignment::MiddleLeft);
    ui_.Label("PriceTotal", canvas, anchor::kBottomRight, {-130, 45}, {240, 70}, "0$", 48,
              style::kCash, engine::TextAlignment::MiddleRight);
  }

  void Terminal(GameObject* reg) {
    const auto& k = s_.checkout;
    // The card terminal: a small machine on the counter. Its children form
    // the tree the payment code walks: 0 the change mark; 1 the screen UI
    // (0 confirm button; 1 -> 0 entry panel -> 0 title, 1 hint, 2 field).
    GameObject* terminal = kit_.Node("BankInput", reg, k.terminal.at, k.terminal.rotation);
    kit_.Shape(terminal, MeshShape::Box, {0.12f, 0.05f, 0.2f}, Rgb(0x263238), {0, 0.025f, 0});
    GameObject* mark = kit_.Decor("ChangeMark", terminal, {0, 0.06f, 0.07f}, {0.03f, 0.012f, 0.03f},
                                  Rgb(0x76FF03));
    mark->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
        kit_.Paint(Rgb(0x76FF03), Rgb(0x76FF03)));
    mark->SetActive(false);
    GameObject* screenUi = ui_.ScreenCanvas("TerminalUI", terminal, 40);
    // Confirm sits under the entry panel and is shown only with it.
    engine::Button* confirm =
        ui_.Button("BtnConfirm", screenUi, anchor::kCenter, {0, -250}, {420, style::kTouch},
                   "CONFIRM", style::kGo, style::kLarge);
    GameObject* screen = ui_.Element("TerminalScreen", screenUi, anchor::kFill, {0, 0}, {0, 0});
    engine::Image* entry =
        ui_.Panel("EntryPanel", screen, anchor::kCenter, {0, 60}, {760, 420}, style::kPanel);
    GameObject* title = &ui_.Label("EntryTitle", &entry->gameObject(), anchor::kTop, {0, -60},
                                   {700, 70}, "CARD PAYMENT", style::kTitle, style::kAccent)
                             ->gameObject();
    ui_.Label("EntryHint", &entry->gameObject(), anchor::kTop, {0, -135}, {700, 60},
              "Type the total shown on the display", style::kSmall, style::kTextDim);
    engine::InputField* field = ui_.Input("AmountField", &entry->gameObject(), anchor::kCenter,
                                          {0, -50}, {520, 120}, "0.00");
    field->contentType = engine::InputContentType::DecimalNumber;
    field->characterLimit = 9;
    title->SetActive(false);
    entry->gameObject().SetActive(false);
    auto* follow = confirm->gameObject().AddComponent<ShowWhileActive>();
    follow->target = &entry->gameObject();
  }

  // ---- employee cashier ----

  void EmployeeCashier() {
    const auto& k = s_.employeeCashier;
    GameObject* side = kit_.Node("SideCashier", nullptr);
    const Block& b = k.counter;
    Counter(b, side, "StoreColor_employee_counter", 1);
    for (size_t i = 0; i < k.slots.size(); ++i) {
      Point(kit_, Numbered("EmployeeSlot", static_cast<int>(i)), side, k.slots[i]);
    }
    Point(kit_, "ArrivePoint", side, k.arrivePoint.at, k.arrivePoint.rotation.y);
    GameObject* employee = kit_.Node(k.employeeName, side, k.employee.at, k.employee.rotation);
    BodyLook look{k.look.height, 1,       k.look.skin, k.look.hair, k.look.shirt, k.look.trousers,
                  k.look.shoes,  "short", false};
    BuildBody(kit_, employee, look);
    kit_.Decor("Apron", employee, {0, 1.0f * look.height / 1.75f, 0.13f}, {0.34f, 0.5f, 0.02f},
               StoreColor());
    SetUpEmployeeAnimator(*employee->AddComponent<engine::Animator>());
    auto* capsule = employee->AddComponent<engine::BoxCollider>();
    capsule->size = {0.5f, look.height, 0.4f};
    capsule->center = {0, look.height * 0.5f, 0};
  }

  // ---- trash ----

  void Trash() {
    const auto& t = s_.trash;
    const Block& b = t.bin;
    GameObject* bin = kit_.Node(b.name, nullptr, b.at, {0, b.yaw, 0});
    const float wall = 0.06f;
    const glm::vec4 green = C("trash");
    kit_.Solid("Bottom", bin, {0, 0.03f, 0}, {b.size.x, 0.06f, b.size.z}, green);
    kit_.Solid("Front", bin, {0, b.size.y * 0.5f, -b.size.z * 0.5f + wall * 0.5f},
               {b.size.x, b.size.y, wall}, green);
    kit_.Solid("Back", bin, {0, b.size.y * 0.5f, b.size.z * 0.5f - wall * 0.5f},
               {b.size.x, b.size.y, wall}, green);
    kit_.Solid("Left", bin, {-b.size.x * 0.5f + wall * 0.5f, b.size.y * 0.5f, 0},
               {wall, b.size.y, b.size.z}, green);
    kit_.Solid("Right", bin, {b.size.x * 0.5f - wall * 0.5f, b.size.y * 0.5f, 0},
               {wall, b.size.y, b.size.z}, green);
    kit_.Decor("Sign", bin, {0, b.size.y * 0.6f, -b.size.z * 0.5f - 0.005f}, {0.5f, 0.2f, 0.01f},
               Rgb(0xFFFFFF));
    const float lidWidth = b.size.x / static_cast<float>(t.lids);
    for (int i = 0; i < t.lids; ++i) {
      // Each lid swings up about the back edge; its animator has the states
      // "CloseLid01" (the first, shut) and "OpenLid".
      GameObject* lid =
          kit_.Node(Numbered("Lid", i), bin,
                    {-b.size.x * 0.5f + lidWidth * (i + 0.5f), b.size.y, b.size.z * 0.5f});
      kit_.Decor("Panel", lid, {0, 0.02f, -b.size.z * 0.5f}, {lidWidth - 0.02f, 0.04f, b.size.z},
                 C("lid"));
      auto* animator = lid->AddComponent<engine::Animator>();
      animator->AddState("CloseLid01", 0.5f);
      animator->AddState("OpenLid", 0.5f);
      auto* pose = lid->AddComponent<StatePose>();
      pose->animator = animator;
      pose->state = "OpenLid";
      pose->active = {-100, 0, 0};
    }
    kit_.Trigger("TriggerTrash", nullptr, t.triggerTrash);
    kit_.Trigger("BoxDestroyer", nullptr, t.boxDestroyer);
  }

  // ---- delivery points ----

  void Deliveries() {
    GameObject* points = kit_.Node("DeliveryPoints", nullptr);
    for (size_t i = 0; i < s_.smallBoxPoints.size(); ++i) {
      Point(kit_, Numbered("SmallBoxPoint", int(i)), points, s_.smallBoxPoints[i]);
    }
    for (size_t i = 0; i < s_.bigBoxPoints.size(); ++i) {
      Point(kit_, Numbered("BigBoxPoint", int(i)), points, s_.bigBoxPoints[i]);
    }
    for (size_t i = 0; i < s_.insidePoints.size(); ++i) {
      Point(kit_, Numbered("InsideRoomPoint", int(i)), points, s_.insidePoints[i]);
    }
    // A painted delivery bay under the box points.
    glm::vec3 lo = s_.smallBoxPoints[0], hi = lo;
    for (const auto* list : {&s_.smallBoxPoints, &s_.bigBoxPoints}) {
      for (glm::vec3 p : *list) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    kit_.Decor("delivery_bay", points, {(lo.x + hi.x) * 0.5f, 0.004f, (lo.z + hi.z) * 0.5f},
               {hi.x - lo.x + 1.2f, 0.004f, hi.z - lo.z + 1.0f}, Rgb(0xF6D365, 0.6f));
  }

  // ---- street life ----

  void Street() {
    const auto& st = s_.street;
    GameObject* street = street_;
    for (size_t i = 0; i < st.spawnPoints.size(); ++i) {
      Point(kit_, Numbered("PointSpawn", int(i)), street, st.spawnPoints[i]);
    }
    for (size_t i = 0; i < st.waypoints.size(); ++i) {
      // Waiting customers face the shop window.
      const glm::vec3 to = st.lookAtIdle - st.waypoints[i];
      Point(kit_, Numbered("TargetWayPoint", int(i)), street, st.waypoints[i], YawOf({to.x, to.z}));
    }
    Point(kit_, "LookAtIdle", street, st.lookAtIdle);
    GameObject* entrance = kit_.Trigger("Basket Pick", nullptr, st.basketPick);
    GiveBody(entrance);
    // A basket stack by the door, where the greeting happens.
    kit_.Decor("basket_stack", nullptr, {1.3f, 0.2f, -5.4f}, {0.4f, 0.4f, 0.5f}, Rgb(0xD32F2F));

    std::vector<std::vector<GameObject*>> routes;
    for (size_t r = 0; r < st.carRoutes.size(); ++r) {
      GameObject* route = kit_.Node(Numbered("CarRoute", int(r)), street);
      routes.emplace_back();
      for (size_t i = 0; i < st.carRoutes[r].size(); ++i) {
        routes.back().push_back(
            Point(kit_, Numbered("Waypoint", int(i)), route, st.carRoutes[r][i]));
      }
    }
    GameObject* car = world_.LoadTemplate(kCarTemplate);
    for (const CarSpec& parked : st.cars) {
      const auto& route = st.carRoutes[parked.route];
      const glm::vec3 at = route[parked.start];
      const glm::vec3 next = route[(parked.start + 1) % route.size()];
      GameObject* copy = world_.Instantiate(
          *car, at, engine::EulerToQuat({0, YawOf({next.x - at.x, next.z - at.z}), 0}),
          &street->transform());
      copy->SetName(parked.name);
      // Paint the body in the car's own colour.
      for (const char* part : {"Body/Chassis", "Body/Roof"}) {
        if (engine::Transform* t = copy->transform().Find(part)) {
          t->gameObject().GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
              kit_.Paint(parked.color));
        }
      }
    }
  }

  // ---- sounds ----

  void Sounds() {
    GameObject* sounds = kit_.Node("Sounds", nullptr);
    struct Named {
      const char* object;
      const char* clip;
      float volume;
    };
    for (const Named& n :
         {Named{"WinsoundNextLevel", "level_up", 0.9f},
          Named{"etfx_explosion_scan", "scan_beep", 0.8f},
          Named{"etfx_explosion_laserTrash", "laser_trash", 0.8f},
          Named{"StoneImpactFround", "box_thud", 0.9f}, Named{"openDoorSound", "door_open", 0.8f},
          Named{"doorCloseSound", "door_close", 0.8f},
          Named{"Crafting Metallic item 5", "metal_bell", 0.8f}}) {
      Sound(world_, kit_.Node(n.object, sounds), n.clip, n.volume);
    }
    GameObject* audio = kit_.Node("AudioManager", nullptr);
    auto group = [&](const char* name, std::initializer_list<const char*> clips) {
      GameObject* g = kit_.Node(name, audio);
      int i = 0;
      for (const char* clip : clips) Sound(world_, kit_.Node(Numbered(name, i++), g), clip, 0.8f);
    };
    group("SoundCash", {"cash_register", "cash_register_2"});
    group("SoundEarn", {"earn", "earn_2"});
    group("SoundItemPut", {"item_put", "item_put_2", "item_put_3"});
    group("SoundBigBox", {"big_box", "big_box_2"});
    Sound(world_, kit_.Node("ClickSound", audio), "click", 0.7f);
    GameObject* voices = kit_.Node("RandomAudioPlayer", nullptr);
    Sound(world_, voices, "voice_hello_male_0", 0.9f);
  }

  // ---- player ----

  void Player() {
    const auto& p = s_.player;
    GameObject* player = kit_.Node(p.name, nullptr, p.at, {0, p.yaw, 0});
    player->SetLayer(kLayerPlayer);
    player->SetTag("Player");
    auto* mover = player->AddComponent<engine::CharacterController>();
    mover->radius = p.radius;
    mover->height = p.height;
    mover->center = {0, p.height * 0.5f, 0};
    mover->stepOffset = 0.3f;
    Sound(world_, player, "footstep_0", 0.5f);
    GameObject* camera = kit_.Node("PlayerCamera", player, {0, p.eyeHeight, 0});
    camera->SetTag(engine::Camera::kMainCameraTag);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.05f;
    cam->backgroundColor = Rgb(0xAFD8F0);
    camera->AddComponent<engine::AudioListener>();
    kit_.Node("HolderBox", camera, p.holder);
    // The eraser indicator: a red tool held low on the right.
    GameObject* eraser = kit_.Node("Eraser", camera, {0.32f, -0.3f, 0.6f}, {-20, -15, 0});
    eraser->SetLayer(kLayerIgnoreRaycast);
    kit_.Shape(eraser, MeshShape::Box, {0.1f, 0.06f, 0.22f}, Rgb(0xE53935));
    kit_.Decor("Grip", eraser, {0, -0.04f, 0.05f}, {0.06f, 0.08f, 0.08f}, Rgb(0x424242));
    eraser->SetActive(false);
    // GameStarter shows the player once the opening cutscene is over.
    player->SetActive(false);
  }

  // ---- hub ----

  void Hub() {
    GameObject* hub = kit_.Node("Manager", nullptr);
    // The store's music plays from the hub's first child.
    Sound(world_, kit_.Node("BG", hub), "music_store", 0.2f, true, true);
    BuildStoreHud(world_, data_, hub);
    // Hidden until GameStarter shows it.
    hub->SetActive(false);
  }

  // Empty objects for the game's scene-wide components.
  void Holders() {
    for (const char* name : {"GameStarter", "ShoppingNPC", "AdsCallerManager",
                             "RewardEffectManager", "MeshOutlines", "OrderedTutorialSequence",
                             "InternetCheck", "EnvNavmesh", "ShoppingAI", "CoolHaloSequencer"}) {
      kit_.Node(name, nullptr);
    }
    // A row of glows over the checkout that the halo sequencer lights in turn.
    GameObject* halos = world_.FindAll("CoolHaloSequencer", true).front();
    for (int i = 0; i < 4; ++i) {
      GameObject* h = kit_.Node(Numbered("Halo", i), halos, {4.9f, 3.0f, -4.6f + i * 0.6f});
      auto* halo = h->AddComponent<engine::Halo>();
      halo->color = {1, 0.8f, 0.3f, 0.9f};
      halo->size = 0.25f;
      halo->SetEnabled(false);
    }
  }

  // ---- cutscenes ----

  GameObject* CutsceneCamera(GameObject* parent, glm::vec3 at, glm::vec3 lookAt) {
    GameObject* camera = kit_.Node("CutsceneCamera", parent, at);
    camera->transform().SetRotation(engine::LookRotation(lookAt - at));
    camera->SetTag(engine::Camera::kMainCameraTag);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->depth = 10;
    cam->backgroundColor = Rgb(0xAFD8F0);
    camera->AddComponent<engine::AudioListener>();
    return camera;
  }

  void Cutscenes() {
    const auto& c = s_.cutscene;
    // The opening: the camera glides from the street to the shop front.
    GameObject* opening = kit_.Node("Cutscene", nullptr);
    GameObject* camera = CutsceneCamera(opening, c.from, c.lookAt);
    auto* director = opening->AddComponent<engine::PlayableDirector>();
    director->duration = c.seconds;
    const glm::vec3 startEuler = engine::QuatToEuler(engine::LookRotation(c.lookAt - c.from));
    const glm::vec3 endEuler = engine::QuatToEuler(engine::LookRotation(c.lookAt - c.to));
    director->tracks.push_back(
        {&camera->transform(), {{0, c.from, startEuler}, {c.seconds, c.to, endEuler}}});
    GameObject* overlay = ui_.ScreenCanvas("CutsceneUI", opening, 30);
    ui_.Label("Title", overlay, anchor::kTop, {0, -110}, {1400, 110}, "WELCOME TO YOUR STORE", 70,
              style::kText);
    ui_.Button("SpeedButton", overlay, anchor::kBottomRight, {-190, 110}, {300, style::kTouch},
               "1x Speed", style::kPanelLight, style::kLarge);
    opening->SetActive(false);

    // The door cutscene: a look at the front door after the first box is binned.
    GameObject* doorScene = kit_.Node("OpenDoorCutscene", nullptr);
    GameObject* doorCamera = CutsceneCamera(doorScene, {0, 1.9f, -1.5f}, {0, 1.2f, -6});
    auto* doorDirector = doorScene->AddComponent<engine::PlayableDirector>();
    doorDirector->duration = 3;
    doorDirector->tracks.push_back(
        {&doorCamera->transform(),
         {{0, {0, 1.9f, -1.5f}, engine::QuatToEuler(engine::LookRotation({0, -0.7f, -4.5f}))},
          {3, {0, 1.7f, -3.2f}, engine::QuatToEuler(engine::LookRotation({0, -0.5f, -2.8f}))}}});
    GameObject* doorOverlay = ui_.ScreenCanvas("CutsceneUI", doorScene, 30);
    ui_.Label("Hint", doorOverlay, anchor::kTop, {0, -110}, {1400, 110},
              "OPEN THE DOOR TO LET CUSTOMERS IN", 60, style::kText);
    doorScene->SetActive(false);
  }

  engine::World& world_;
  const GameData& data_;
  const StoreLayout& s_;
  Kit kit_;
  UiKit ui_;
  GameObject* street_ = nullptr;
};

}  // namespace

void BuildStoreScene(engine::World& world, const GameData& data) {
  engine::World::BuildScope scope(world);
  StoreBuilder(world, data).Build();
  // The game's components, found by the names built above.
  AttachComputer(world, data);
  AttachStoreState(world);
  AttachPlayerAndSounds(world);
  AttachSceneFlow(world);
  // The walkable mesh: floors, sidewalk, walls, counters and the bin. Doors
  // swing, boxes and furniture carve their own obstacles, and the rest is
  // people, triggers or scenery.
  engine::LayerMask skip = 0;
  for (int layer :
       {kLayerIgnoreRaycast, kLayerPlayer, kLayerStreet, kLayerUI, kLayerSmallBox, kLayerCars,
        kLayerCustomers, kLayerGoods, kLayerFurniture, kLayerBigBox, kLayerInteract}) {
    skip |= engine::LayerBit(layer);
  }
  world.CreateObject("NavMeshBaker")->AddComponent<NavMeshBaker>()->layerMask =
      engine::kAllLayers & ~skip;
}

}  // namespace aisle::content
