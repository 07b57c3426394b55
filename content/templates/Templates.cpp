#include "content/templates/Templates.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "content/Kit.h"
#include "content/hud/UiKit.h"
#include "content/templates/People.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/customers/AiGender.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace aisle::content {

using engine::GameObject;
using engine::MeshShape;

namespace {

const glm::vec4 kCardboard = Rgb(0xC49A6C);
const glm::vec4 kCardboardDark = Rgb(0xA67C52);
const glm::vec4 kTape = Rgb(0xE8D9B5);

std::string Numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// ---- goods ----

void BuildGoods(Kit& kit, const CatalogItem& item) {
  GameObject* root = kit.Template(item.name);
  root->SetLayer(kLayerGoods);
  int i = 0;
  for (const ModelPart& part : item.model) kit.Part(Numbered("Part", i++), root, part);
  // The game aims at goods on the counter and flies them through the
  // scanner, so each carries a collider of its own size.
  ModelBounds b = BoundsOf(item);
  kit.Collide(root, glm::max(b.size(), glm::vec3(0.02f)), (b.min + b.max) * 0.5f);
}

// ---- furniture ----

struct UnitFrame {
  float w, h, d, base;
};

// A price label on the row's front edge: the game writes the row's price
// into its text.
GameObject* PriceTag(Kit& kit, UiKit& ui, GameObject* row, glm::vec3 at) {
  GameObject* tag = kit.Solid(names::kPriceTag, row, at, {0.14f, 0.07f, 0.015f}, Rgb(0xFFF8E1));
  GameObject* canvas = ui.WorldCanvas("PriceLabel", tag, {140, 70}, 1000);
  canvas->transform().SetLocalPosition({0, 0, -0.009f});
  ui.Caption(canvas, "", 44, {0.1f, 0.1f, 0.1f, 1}, "Price");
  return tag;
}

// Rows from the bottom up; each row: board, collider over its goods space,
// "PriceBG" strip, "PriceTag" label, "Toggle" highlight and its slots,
// numbered across the unit.
void BuildRows(Kit& kit, UiKit& ui, GameObject* root, const FurnitureUnit& u, const UnitFrame& f,
               float firstBoard, float rowHeight, float rowDepth, float rowZ) {
  for (int r = 0; r < u.rows; ++r) {
    const float y = firstBoard + r * rowHeight;
    GameObject* row = kit.Node(Numbered(names::kRow, r), root, {0, y, rowZ});
    kit.Decor("Board", row, {0, -0.015f, 0}, {f.w - 0.06f, 0.03f, rowDepth}, u.trim);
    // The aim finds the row by this collider; it spans the goods above the board.
    kit.Collide(row, {f.w - 0.08f, rowHeight - 0.04f, rowDepth},
                {0, (rowHeight - 0.04f) * 0.5f, 0});
    kit.Solid(names::kPriceBG, row, {0, -0.02f, -rowDepth * 0.5f - 0.01f},
              {f.w - 0.06f, 0.06f, 0.02f}, Shade(u.color, 0.8f));
    PriceTag(kit, ui, row, {-f.w * 0.5f + 0.14f, -0.02f, -rowDepth * 0.5f - 0.03f});
    GameObject* toggle =
        kit.Decor(names::kRowToggle, row, {0, rowHeight * 0.5f - 0.02f, 0},
                  {f.w - 0.05f, rowHeight - 0.02f, rowDepth + 0.02f}, {1.0f, 0.85f, 0.2f, 0.3f});
    toggle->SetActive(false);
    const float pitch = (f.w - 0.1f) / static_cast<float>(u.slotsPerRow);
    for (int s = 0; s < u.slotsPerRow; ++s) {
      kit.Node(Numbered(names::kSlot, r * u.slotsPerRow + s), row,
               {-f.w * 0.5f + 0.05f + pitch * (s + 0.5f), 0, 0});
    }
  }
}

void BuildShelfBody(Kit& kit, GameObject* root, const FurnitureUnit& u, const UnitFrame& f,
                    bool back) {
  const float mid = f.base + f.h * 0.5f;
  if (back) kit.Solid("Back", root, {0, mid, f.d * 0.5f - 0.02f}, {f.w, f.h, 0.04f}, u.color);
  kit.Solid("SideLeft", root, {-f.w * 0.5f + 0.02f, mid, 0}, {0.04f, f.h, f.d}, u.color);
  kit.Solid("SideRight", root, {f.w * 0.5f - 0.02f, mid, 0}, {0.04f, f.h, f.d}, u.color);
  kit.Solid("Plinth", root, {0, f.base + 0.04f, 0}, {f.w, 0.08f, f.d}, Shade(u.color, 0.7f));
  kit.Solid("Top", root, {0, f.base + f.h - 0.02f, 0}, {f.w, 0.04f, f.d}, u.color);
}

void BuildFurnitureModel(Kit& kit, UiKit& ui, const CatalogItem& item, GameObject* root) {
  const FurnitureUnit& u = *item.unit;
  UnitFrame f{u.size.x, u.size.y, u.size.z, -kFurnitureBase};
  if (u.kind == "decor") {
    kit.Solid("Pot", root, {0, f.base + 0.15f, 0}, {f.w * 0.6f, 0.3f, f.d * 0.6f}, u.color);
    kit.Decor("Leaves", root, {0, f.base + 0.55f, 0}, {f.w, f.h * 0.55f, f.d}, u.trim,
              MeshShape::Sphere);
    kit.Decor("LeavesTop", root, {0.05f, f.base + 0.85f, 0.03f},
              {f.w * 0.6f, f.h * 0.35f, f.d * 0.6f}, Shade(u.trim, 1.2f), MeshShape::Sphere);
  } else if (u.kind == "freezer") {
    // A chest: two bins side by side along the depth, under a glass lid.
    const float wall = 0.05f;
    const float mid = f.base + f.h * 0.5f;
    kit.Solid("Front", root, {0, mid, -f.d * 0.5f + wall * 0.5f}, {f.w, f.h, wall}, u.color);
    kit.Solid("Back", root, {0, mid, f.d * 0.5f - wall * 0.5f}, {f.w, f.h, wall}, u.color);
    kit.Solid("SideLeft", root, {-f.w * 0.5f + wall * 0.5f, mid, 0}, {wall, f.h, f.d}, u.color);
    kit.Solid("SideRight", root, {f.w * 0.5f - wall * 0.5f, mid, 0}, {wall, f.h, f.d}, u.color);
    kit.Solid("Bottom", root, {0, f.base + f.h * 0.45f, 0}, {f.w, 0.04f, f.d}, Shade(u.trim, 0.9f));
    kit.Decor("Stripe", root, {0, f.base + f.h - 0.08f, -f.d * 0.5f - 0.003f}, {f.w, 0.06f, 0.005f},
              u.trim);
    const float binDepth = (f.d - 2 * wall) / static_cast<float>(u.rows);
    BuildRows(kit, ui, root, u, f, f.base + f.h * 0.45f + 0.02f, 0, binDepth, 0);
    // Rows of a chest lie side by side, not stacked.
    for (int r = 0; r < u.rows; ++r) {
      auto* row = root->transform().Find(Numbered(names::kRow, r));
      row->SetLocalPosition(
          {0, f.base + f.h * 0.45f + 0.02f, -f.d * 0.5f + wall + binDepth * (r + 0.5f)});
      if (auto* c = row->gameObject().GetComponent<engine::BoxCollider>()) {
        // Up to just over the rim, so aiming anywhere into the open bin finds
        // the row rather than the chest's front wall.
        c->SetSize({f.w - 0.1f, f.h * 0.55f, binDepth - 0.02f});
        c->SetCenter({0, c->size().y * 0.5f, 0});
      }
      if (auto* t = row->Find(names::kRowToggle)) {
        t->SetLocalPosition({0, f.h * 0.25f, 0});
        if (auto* mesh = t->gameObject().GetComponent<engine::MeshRenderer>()) {
          mesh->size = {f.w - 0.1f, f.h * 0.5f, binDepth};
        }
      }
    }
    kit.Decor("GlassLid", root, {0, f.base + f.h + 0.01f, 0}, {f.w, 0.02f, f.d},
              {0.75f, 0.9f, 1.0f, 0.25f});
  } else {
    const bool fridge = u.kind == "fridge";
    BuildShelfBody(kit, root, u, f, true);
    const float firstBoard = f.base + 0.12f;
    const float top = f.base + f.h - (fridge ? 0.2f : 0.06f);
    const float rowHeight = (top - firstBoard) / static_cast<float>(u.rows);
    BuildRows(kit, ui, root, u, f, firstBoard, rowHeight, f.d - 0.1f, -0.03f);
    if (fridge) {
      // Header light box and a glass front that does not stop the aim.
      kit.Decor("Header", root, {0, f.base + f.h - 0.1f, -f.d * 0.5f - 0.005f}, {f.w, 0.18f, 0.01f},
                u.trim);
      kit.Decor("Glass", root, {0, f.base + f.h * 0.5f, -f.d * 0.5f - 0.01f},
                {f.w - 0.06f, f.h - 0.3f, 0.01f}, {0.8f, 0.92f, 1.0f, 0.18f});
    }
  }
  // Where a customer stands to take goods, facing the unit.
  kit.Node(names::kPointTarget, root, {0, f.base, -f.d * 0.5f - 0.45f});
}

// The unit's rows and where customers stand, as the game's racks expect:
// each row's slots in fill order (left to right), its price labels and its
// highlight.
void AttachRacks(GameObject& root, const FurnitureUnit& u) {
  auto* shelf = root.AddComponent<ShoppingShelf>();
  if (engine::Transform* point = root.transform().Find(names::kPointTarget)) {
    shelf->PointTarget = point;
  }
  for (int r = 0; r < u.rows; ++r) {
    engine::Transform* row = root.transform().Find(Numbered(names::kRow, r));
    if (!row) continue;
    auto* rack = row->gameObject().AddComponent<Racks>();
    shelf->Shelfs.emplace_back(rack);
    for (int s = 0; s < u.slotsPerRow; ++s) {
      if (engine::Transform* slot = row->Find(Numbered(names::kSlot, r * u.slotsPerRow + s))) {
        rack->SlotsMenu.emplace_back(slot);
      }
    }
    if (engine::Transform* toggle = row->Find(names::kRowToggle)) {
      rack->ToggleShelf = &toggle->gameObject();
    }
    for (engine::Transform* child : row->children()) {
      if (child->gameObject().name() != names::kPriceTag) continue;
      for (auto* label : child->gameObject().GetComponentsInChildren<engine::Text>(true)) {
        rack->Prices.emplace_back(label);
      }
    }
  }
}

void BuildFurniture(Kit& kit, UiKit& ui, const CatalogItem& item) {
  const FurnitureUnit& u = *item.unit;
  GameObject* root = kit.Template(u.model);
  root->SetLayer(kLayerFurniture);
  BuildFurnitureModel(kit, ui, item, root);
  // The first box collider sizes the unit's navigation obstacle, which the
  // game makes (1, 0.5, 1) smaller: this one is that much larger than the
  // unit, and a trigger, so rays reach the rows inside it.
  kit.Collide(root, u.size + glm::vec3(1, 0.5f, 1), {0, -kFurnitureBase + u.size.y * 0.5f, 0},
              true);

  // The ghost: the unit's outline, translucent, at the size it will stand.
  GameObject* ghost = kit.Template(GhostName(u.model));
  ghost->SetLayer(kLayerIgnoreRaycast);
  if (item.bigBox) ghost->transform().SetLocalScale(kPlacedScale);
  const float mid = -kFurnitureBase + u.size.y * 0.5f;
  auto* box = kit.Collide(ghost, u.size, {0, mid, 0}, true);
  box->SetEnabled(false);  // the game enables it while the ghost is in use
  kit.Decor("Outline", ghost, {0, mid, 0}, u.size, {0.3f, 0.69f, 0.31f, 0.5f});
  kit.Decor("Footprint", ghost, {0, -kFurnitureBase + 0.01f, 0},
            {u.size.x + 0.1f, 0.02f, u.size.z + 0.1f}, {0.3f, 0.69f, 0.31f, 0.7f});

  if (u.hasRacks()) AttachRacks(*root, u);
}

// ---- boxes, marker, effect ----

void BuildSmallBox(Kit& kit) {
  const glm::vec3 size{0.62f, 0.42f, 0.46f};
  GameObject* box = kit.Template(kSmallBoxTemplate);
  box->SetLayer(kLayerSmallBox);
  auto* body = box->AddComponent<engine::Rigidbody>();
  body->mass = 2;
  kit.Collide(box, size);
  GameObject* model = kit.Node("Model", box);
  kit.Decor("Bottom", model, {0, -size.y * 0.5f + 0.01f, 0}, {size.x, 0.02f, size.z},
            kCardboardDark);
  kit.Decor("Front", model, {0, 0, -size.z * 0.5f + 0.01f}, {size.x, size.y, 0.02f}, kCardboard);
  kit.Decor("Back", model, {0, 0, size.z * 0.5f - 0.01f}, {size.x, size.y, 0.02f}, kCardboard);
  kit.Decor("Left", model, {-size.x * 0.5f + 0.01f, 0, 0}, {0.02f, size.y, size.z}, kCardboardDark);
  kit.Decor("Right", model, {size.x * 0.5f - 0.01f, 0, 0}, {0.02f, size.y, size.z}, kCardboardDark);
  kit.Decor("Label", model, {0.12f, 0.02f, -size.z * 0.5f - 0.002f}, {0.22f, 0.14f, 0.004f},
            Rgb(0xFFFFFF));
  // One lid hinged at the back edge; "Open" swings it over, "Close" shuts it.
  GameObject* hinge = kit.Node("LidHinge", model, {0, size.y * 0.5f, size.z * 0.5f});
  kit.Decor("Lid", hinge, {0, 0.006f, -size.z * 0.5f}, {size.x, 0.012f, size.z}, kCardboard);
  kit.Decor("Tape", hinge, {0, 0.014f, -size.z * 0.5f}, {0.08f, 0.004f, size.z}, kTape);
  auto* anim = box->AddComponent<engine::Animation>();
  engine::AnimationClip open;
  open.name = "Open";
  open.length = 0.4f;
  open.property = engine::AnimationProperty::LocalRotation;
  open.target = &hinge->transform();
  open.from = {0, 0, 0};
  // Over the far side, so an open box in the hands leaves the view clear.
  open.to = {200, 0, 0};
  engine::AnimationClip close = open;
  close.name = "Close";
  close.from = open.to;
  close.to = open.from;
  anim->AddClip(open);
  anim->AddClip(close);
  auto* outline = box->AddComponent<engine::Outline>();
  outline->color = {1, 0.85f, 0.2f, 1};
  outline->SetEnabled(false);
  // Slots in a 4 x 3 grid on the floor of the box, filled in order; direct
  // children of the box, where the box's slot list is found.
  for (int i = 0; i < kSmallBoxSlots; ++i) {
    const int col = i % 4, row = i / 4;
    kit.Node(Numbered(names::kSlot, i), box,
             {-0.225f + col * 0.15f, -size.y * 0.5f + 0.025f, -0.14f + row * 0.14f});
  }
}

void BuildBigBox(Kit& kit, UiKit& ui) {
  const glm::vec3 size{1.1f, 0.95f, 0.8f};
  GameObject* box = kit.Template(kBigBoxTemplate);
  box->SetLayer(kLayerBigBox);
  // The game reads the icon image from the first child of "Canvas".
  GameObject* canvas = ui.WorldCanvas(names::kBoxCanvas, box, {300, 300}, 600);
  canvas->transform().SetLocalPosition({0, 0.05f, -size.z * 0.5f - 0.006f});
  engine::Image* icon = ui.Icon("Icon", canvas, anchor::kFill, {0, 0}, {-40, -40}, "");
  (void)icon;
  ui.Label("Caption", canvas, anchor::kBottom, {0, -40}, {300, 60}, "FURNITURE", 36,
           {0.25f, 0.16f, 0.08f, 1});
  auto* body = box->AddComponent<engine::Rigidbody>();
  body->mass = 12;
  kit.Collide(box, size);
  GameObject* model = kit.Node("Model", box);
  kit.Decor("Crate", model, {0, 0, 0}, size, kCardboard);
  kit.Decor("TapeTop", model, {0, size.y * 0.5f + 0.002f, 0}, {0.12f, 0.004f, size.z}, kTape);
  kit.Decor("TapeSide", model, {0, 0, -size.z * 0.5f - 0.002f}, {0.12f, size.y, 0.004f}, kTape);
  kit.Decor("Arrow", model, {size.x * 0.5f + 0.002f, 0.2f, 0}, {0.004f, 0.18f, 0.18f},
            Rgb(0x333333));
  auto* outline = box->AddComponent<engine::Outline>();
  outline->color = {1, 0.85f, 0.2f, 1};
  outline->SetEnabled(false);
  auto* anim = box->AddComponent<engine::Animation>();
  anim->AddClip({"Open", 0.3f});
  anim->AddClip({"Close", 0.3f});
}

void BuildDropMarker(Kit& kit) {
  GameObject* marker = kit.Template(kDropMarkerTemplate);
  marker->SetLayer(kLayerIgnoreRaycast);
  const glm::vec4 green{0.25f, 0.85f, 0.45f, 0.45f};
  kit.Decor("Area", marker, {0, -0.2f, 0}, {0.66f, 0.02f, 0.5f}, green);
  kit.Decor("Ghost", marker, {0, 0, 0}, {0.62f, 0.42f, 0.46f}, {0.25f, 0.85f, 0.45f, 0.18f});
}

void BuildLandingEffect(Kit& kit) {
  GameObject* effect = kit.Template(kLandingEffectTemplate);
  effect->SetLayer(kLayerIgnoreRaycast);
  const glm::vec4 dust{0.82f, 0.78f, 0.7f, 0.55f};
  for (int i = 0; i < 8; ++i) {
    const float a = i * 0.785398f;
    kit.Decor(Numbered("Puff", i), effect, {0.35f * std::cos(a), 0.05f, 0.35f * std::sin(a)},
              glm::vec3(0.16f), dust, MeshShape::Sphere);
  }
  // The puffs spread out once, from a small ring.
  auto* anim = effect->AddComponent<engine::Animation>();
  engine::AnimationClip clip;
  clip.name = "Spread";
  clip.length = 0.5f;
  clip.property = engine::AnimationProperty::LocalScale;
  clip.from = glm::vec3(0.3f);
  clip.to = glm::vec3(1.3f);
  anim->AddClip(clip);
  anim->playAutomatically = true;
}

// ---- customers and cars ----

void BuildCustomer(Kit& kit, const CustomerLook& look) {
  GameObject* root = kit.Template(look.name);
  root->SetLayer(kLayerCustomers);
  root->SetTag("Customer");
  BodyLook body{look.height, look.build,     look.skin,
                look.hair,   look.shirt,     look.trousers,
                look.shoes,  look.hairStyle, look.gender == Gender::Female};
  GameObject* hand = BuildBody(kit, root, body);
  const float s = look.height / 1.75f;

  auto* capsule = root->AddComponent<engine::CapsuleCollider>();
  capsule->SetRadius(0.28f * look.build);
  capsule->SetHeight(look.height);
  capsule->SetCenter({0, look.height * 0.5f, 0});
  // A body that follows the transform, so the entrance and scanner volumes see it.
  auto* rb = root->AddComponent<engine::Rigidbody>();
  rb->isKinematic = true;
  rb->useGravity = false;
  SetUpCustomerAnimator(*root->AddComponent<engine::Animator>());
  root->AddComponent<AiGender>()->gender = look.gender == Gender::Female
                                               ? ShoppingScripts::Enum::Genders::Female
                                               : ShoppingScripts::Enum::Genders::Male;
  auto* agent = root->AddComponent<engine::NavMeshAgent>();
  agent->radius = 0.3f;
  agent->height = look.height;
  agent->speed = 1.75f;  // the customer draws its own speed
  agent->angularSpeed = 360;
  // Ten shoppers in a small store: a few sampled ways round each other are
  // enough, and the full search was most of the crowd's cost.
  agent->obstacleAvoidance = engine::ObstacleAvoidance::Low;

  // Props, all hidden until the visit needs them. The basket's direct
  // children are its item slots and nothing else.
  GameObject* basket = kit.Node(kBasket, hand, {0.02f, -0.12f, 0.05f});
  basket->transform().SetLocalScale(glm::vec3(1.0f / s));
  kit.Shape(basket, MeshShape::Box, {0.22f, 0.14f, 0.36f}, Rgb(0xD32F2F));
  for (int i = 0; i < kBasketSlots; ++i) {
    kit.Node(Numbered("BasketSlot", i), basket,
             {-0.05f + (i % 2) * 0.1f, -0.04f, -0.11f + (i / 2) * 0.11f});
  }
  basket->SetActive(false);

  GameObject* bag = kit.Node(kPaperBag, hand, {0.02f, -0.15f, 0.05f});
  bag->transform().SetLocalScale(glm::vec3(1.0f / s));
  kit.Shape(bag, MeshShape::Box, {0.26f, 0.32f, 0.16f}, Rgb(0xB08250));
  bag->SetActive(false);

  // Card and cash are held out at the counter; their colliders are larger
  // than they look so a thumb can aim at them.
  GameObject* card = kit.Node(kBankcard, root, {0.15f, 1.05f * s, 0.35f}, {-20, 0, 0});
  kit.Shape(card, MeshShape::Box, {0.14f, 0.09f, 0.01f}, Rgb(0x1565C0));
  kit.Decor("Chip", card, {-0.035f, 0.01f, -0.006f}, {0.025f, 0.02f, 0.002f}, Rgb(0xD4AF37));
  kit.Collide(card, {0.34f, 0.26f, 0.12f});
  card->SetActive(false);

  GameObject* cash = kit.Node(kCashHandy, root, {0.15f, 1.05f * s, 0.35f}, {-20, 0, 0});
  kit.Shape(cash, MeshShape::Box, {0.16f, 0.02f, 0.08f}, Rgb(0x66BB6A));
  kit.Decor("Band", cash, {0, 0.011f, 0}, {0.03f, 0.002f, 0.081f}, Rgb(0xF5F5DC));
  kit.Collide(cash, {0.34f, 0.2f, 0.2f});
  cash->SetActive(false);
}

void BuildCar(Kit& kit) {
  GameObject* car = kit.Template(kCarTemplate);
  car->SetLayer(kLayerCars);
  kit.Collide(car, {1.9f, 1.4f, 4.2f}, {0, 0.75f, 0});
  GameObject* body = kit.Node("Body", car);
  kit.Decor("Chassis", body, {0, 0.55f, 0}, {1.85f, 0.6f, 4.1f}, Rgb(0xC0392B));
  kit.Decor("Cabin", body, {0, 1.1f, -0.2f}, {1.6f, 0.55f, 2.2f}, Rgb(0xD6EAF8, 0.9f));
  kit.Decor("Roof", body, {0, 1.39f, -0.2f}, {1.62f, 0.05f, 2.0f}, Rgb(0xC0392B));
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 ? 1.0f : -1.0f) * 0.92f;
    const float z = (i / 2 ? 1.0f : -1.0f) * 1.35f;
    GameObject* wheel = kit.Node(Numbered("Wheel", i), body, {x, 0.33f, z}, {0, 0, 90});
    kit.Shape(wheel, MeshShape::Cylinder, {0.66f, 0.22f, 0.66f}, Rgb(0x1C1C1C));
  }
  kit.Decor("LightLeft", body, {-0.6f, 0.6f, 2.06f}, {0.3f, 0.12f, 0.02f}, Rgb(0xFFF9C4));
  kit.Decor("LightRight", body, {0.6f, 0.6f, 2.06f}, {0.3f, 0.12f, 0.02f}, Rgb(0xFFF9C4));
  kit.Decor("TailLeft", body, {-0.6f, 0.62f, -2.06f}, {0.3f, 0.1f, 0.02f}, Rgb(0xB71C1C));
  kit.Decor("TailRight", body, {0.6f, 0.62f, -2.06f}, {0.3f, 0.1f, 0.02f}, Rgb(0xB71C1C));
}

}  // namespace

std::string GhostName(std::string_view model) { return std::string(model) + "Ghost"; }

ModelBounds BoundsOf(const CatalogItem& goods) {
  ModelBounds b;
  bool first = true;
  for (const ModelPart& p : goods.model) {
    // Turned parts are bounded by their largest extent on every axis.
    glm::vec3 half = p.rotate == glm::vec3(0)
                         ? p.size * 0.5f
                         : glm::vec3(std::max({p.size.x, p.size.y, p.size.z}) * 0.5f);
    glm::vec3 lo = p.at - half, hi = p.at + half;
    b.min = first ? lo : glm::min(b.min, lo);
    b.max = first ? hi : glm::max(b.max, hi);
    first = false;
  }
  return b;
}

void BuildTemplates(engine::World& world, const GameData& data) {
  Kit kit(world);
  UiKit ui(world);
  BuildSmallBox(kit);
  BuildBigBox(kit, ui);
  BuildDropMarker(kit);
  BuildLandingEffect(kit);
  for (const CatalogItem* goods : data.catalog.Goods()) BuildGoods(kit, *goods);
  for (const CatalogItem* furniture : data.catalog.Furniture()) BuildFurniture(kit, ui, *furniture);
  for (const CustomerLook& look : data.customers.looks) BuildCustomer(kit, look);
  BuildCar(kit);
}

}  // namespace aisle::content
