#pragma once
// Every template the game copies, built once per world from the data:
// delivery boxes, the drop marker and landing effect, one goods model per
// catalog item (by item name), one furniture model and its ghost per
// furniture entry (by model name), one customer per look, and the car.

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "content/Data.h"
#include "game/core/SceneNames.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace aisle::content {

using ShoppingScripts::SceneNames::kBigBoxTemplate;
using ShoppingScripts::SceneNames::kCarTemplate;
using ShoppingScripts::SceneNames::kDropMarkerTemplate;
using ShoppingScripts::SceneNames::kLandingEffectTemplate;
using ShoppingScripts::SceneNames::kSmallBoxTemplate;

// The largest order line carries 12 units.
inline constexpr int kSmallBoxSlots = 12;
inline constexpr int kBasketSlots = 6;
// A customer's card, cash and basket, as the game names them.
inline constexpr const char* kBasket = ShoppingScripts::SceneNames::kShoppingBasket;
using ShoppingScripts::SceneNames::kBankcard;
using ShoppingScripts::SceneNames::kCashHandy;
using ShoppingScripts::SceneNames::kPaperBag;

// Units sit in a box at this scale and on a shelf at 1.
inline constexpr float kBoxUnitScale = 0.37f;
// Unpacked furniture is scaled to this; its ghost is built at the same size.
inline constexpr glm::vec3 kPlacedScale{1.4f, 1.38f, 1.35f};
// Furniture stands with its pivot this far above the floor (the placement
// ghost's height, 0.2420732, and the unpack height, 0.27, in its own units).
inline constexpr float kFurnitureBase = 0.18f;
// A shelf slot holds a unit up to this size (at scale 1).
inline constexpr glm::vec3 kShelfSlotSize{0.25f, 0.26f, 0.25f};

std::string GhostName(std::string_view model);

void BuildTemplates(engine::World& world, const GameData& data);

// The tight box around a goods model, in its own units.
struct ModelBounds {
  glm::vec3 min{0}, max{0};
  glm::vec3 size() const { return max - min; }
};
ModelBounds BoundsOf(const CatalogItem& goods);

}  // namespace aisle::content
