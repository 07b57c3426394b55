// Restocking: each press of the fill button moves one unit of the carried
// box onto the aimed row. The unit flies 0.25 s in a low arc and grows to
// full size with a bounce; the row's and the box's records follow when it
// lands, so a restart finds it on the rack and not in the box.

#include <cmath>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/PlayerFootsteps.h"
#include "game/player/Racks.h"
#include "game/player/ShopBox.h"

namespace {

constexpr float kFlightSeconds = 0.25f;
constexpr float kGrowSeconds = 0.125f;
constexpr float kArcHeight = 0.12f;

void Show(const engine::Ref<engine::GameObject>& notice) {
  if (notice) notice->SetActive(true);
}

}  // namespace

void PlayerCharacter::PutObject(Racks* shelf) {
  engine::Log("Put Object");
  if (isPlacingItem) return;
  ShopBox* box = BoxHolding.get();
  if (!box || !shelf) return;
  // Units destroyed elsewhere are no longer in the box.
  std::erase_if(box->Items, [](const engine::Ref<engine::Transform>& unit) { return !unit; });
  if (box->Items.empty()) {
    Show(EmptyBoxUi);
    return;
  }
  if (shelf->SlotsMenu.empty()) return;
  engine::Transform* slot = shelf->FirstFreeSlot();
  if (!slot) {
    Show(ShelfFullUi);
    return;
  }
  // A unit put on a shelf that cannot record it would be in neither the
  // rack's records nor the box's after a restart.
  if (shelf->UnitID().empty()) {
    engine::LogWarning("This shelf has not been placed yet; the unit stays in the box");
    return;
  }
  // Nor may a unit leave a box whose record does not exist yet: the box
  // would come back full beside the unit on the rack.
  if (!box->IsAdded) {
    engine::LogWarning("This box has not been recorded yet; the unit stays in it");
    return;
  }

  isPlacingItem = true;
  engine::Ref<engine::Transform> unit = box->Items.front();
  unit->gameObject().SetActive(true);
  const glm::vec3 start = unit->position();
  const glm::vec3 target = slot->position();
  unit->SetParent(slot, true);
  unit->SetPosition(start);
  unit->SetLocalRotation(glm::quat(1, 0, 0, 0));

  if (auto* steps = gameObject().GetComponentInChildren<PlayerFootsteps>(true)) steps->PlayPop();

  auto& tweens = engine::TweenSystem::Of(world());
  engine::Ref<PlayerCharacter> self(this);
  engine::Ref<Racks> row(shelf);
  engine::Ref<ShopBox> source(box);
  tweens
      .Value(
          0, 1, kFlightSeconds,
          [unit, start, target](float t) {
            if (!unit) return;
            float k = glm::clamp(t, 0.0f, 1.0f);
            glm::vec3 at = glm::mix(start, target, k);
            at.y += std::sin(glm::pi<float>() * t) * kArcHeight;
            unit->SetPosition(at);
          },
          engine::Ref<engine::Object>(this))
      .SetEase(engine::Ease::Linear)
      .OnComplete([self, row, source, unit] {
        if (!self) return;
        self->isPlacingItem = false;
        if (!row || !source) return;
        // Only a unit that still stands in the row is counted and written.
        engine::Transform* at = unit ? unit->parent() : nullptr;
        if (at && at->gameObject().GetComponentInParent<Racks>() == row.get()) {
          row->UpdateShelfData();
          if (self->_ShoppingController) {
            self->_ShoppingController->UpdateDataObject(source->IDInformation, 1, source.get());
          }
        }
        auto& items = source->Items;
        std::erase_if(items, [&unit](const engine::Ref<engine::Transform>& item) {
          return !item || item.get() == unit.get();
        });
        if (items.empty()) Show(self->EmptyBoxUi);
        if (!row->HasFreeSlot()) Show(self->ShelfFullUi);
      });
  tweens.LocalScale(*unit, glm::vec3(1), kGrowSeconds).SetEase(engine::Ease::OutBounce);
}
