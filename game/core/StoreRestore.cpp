// The store restore: the hub rebuilds every saved box and furniture piece
// from its record line, finding the goods in the ordering computer's
// catalog. The rebuilt objects keep their own records and racks from then on.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/RecordLine.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerButtons.h"
#include "game/management/ComputerController.h"
#include "game/management/ShopItem.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
namespace Helper = ShoppingScripts::Helper;

namespace {

// No order line carries more than a dozen units; a saved count far beyond
// any box is a damaged line, refused rather than turned into that many objects.
constexpr int kMostUnitsInBox = 100;
// Local scale of goods packed in a box, so it multiplies with the scale of the slot or box they
// hang from.
constexpr float kUnitScale = 0.37f;

// One record line taken apart. The views point into the text that LoadAllData holds, so a record
// must not outlive that string; whatever a restored object keeps is copied into a std::string
// first.
struct SavedRecord {
  std::string_view line;
  std::string_view kind;
  std::string_view title;
  std::string_view icon;
  int inUse = 0;
  int count = 0;
  glm::vec3 position{0};
  glm::vec3 rotation{0};
  std::string_view instance;
};

// Turns a line into typed fields, or nothing when it cannot be used, in which case LoadAllData
// goes on with the next line.
std::optional<SavedRecord> ReadRecord(std::string_view line) {
  auto fields = Helper::ParseRecord(line);
  if (!fields) return std::nullopt;  // fewer than seven fields: not a record
  auto inUse = Helper::ParseRecordInt(fields->inUse);
  auto count = Helper::ParseRecordInt(fields->count);
  // One unreadable number rejects the whole line; taking it as 0 would bring back an object with a
  // made-up state.
  if (!inUse || !count) {
    engine::Log("A saved record whose mark or count is not a whole number is not restored: " +
                std::string(line));
    return std::nullopt;
  }
  SavedRecord r;
  r.line = line;
  r.kind = fields->kind;
  r.title = fields->title;
  r.icon = fields->icon;
  r.inUse = *inUse;
  r.count = *count;
  r.position = ShopBackend::StringToVector3(fields->position);
  r.rotation = ShopBackend::StringToVector3(fields->rotation);
  r.instance = fields->instance;
  return r;
}

// The first catalog entry for which `matches` holds, categories and entries
// in order. Entries without a model or an icon cannot be restored and are
// passed over. A second match is a catalog fault: the line still restores
// once, never as two objects.
template <class Match>
const ShopItem* FindEntry(const ComputerController& computer, const SavedRecord& record,
                          Match matches) {
  const ShopItem* found = nullptr;
  for (const auto& category : computer.COMP) {
    if (!category) continue;
    for (const ShopItem& item : category->Items) {
      if (!matches(item)) continue;
      // Tested after the match, so the warning names just entries this record asked for, and a
      // later complete match can still win. It also lets callers dereference OBJ on the result
      // without a check.
      if (!item.OBJ || item.ImageIcon.empty()) {
        engine::LogWarning("Catalog entry without a model or an icon passed over: " +
                           item.NameItem);
        continue;
      }
      // The search goes on after the first hit merely to notice a duplicate: if the third and
      // seventh entries match, the seventh causes the warning and the third is returned.
      if (!found) {
        found = &item;
      } else {
        engine::LogWarning("More than one catalog entry for a saved record; restored once: " +
                           std::string(record.line));
        return found;
      }
    }
  }
  return found;
}

// Takes the saved rotation as Euler angles. The box builders call it after filling the box, so
// units parented to it move along to the saved place.
void Place(engine::GameObject& object, const SavedRecord& record) {
  object.transform().SetPositionAndRotation(record.position, engine::EulerToQuat(record.rotation));
}

// The values are relative to the parent, so a unit that belongs in a slot must be parented before
// this is called.
void ZeroLocalPose(engine::GameObject& unit) {
  unit.transform().SetLocalPosition(glm::vec3(0));
  unit.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  unit.transform().SetLocalScale(glm::vec3(kUnitScale));
}

// Rebuilds a box with one object per saved unit. Title and icon must both match the catalog entry,
// and every refusal comes before the first Instantiate, so a rejected line leaves nothing half
// built in the world.
void RestoreSmallBox(engine::World& world, const ComputerController& computer,
                     const engine::GameObject& boxTemplate, const SavedRecord& record) {
  const ShopItem* entry = FindEntry(computer, record, [&](const ShopItem& item) {
    return item.NameItem == record.title && item.ImageIcon.name == record.icon;
  });
  if (!entry) {
    engine::LogWarning("No catalog entry for a saved box: " + std::string(record.line));
    return;
  }
  int count = record.count;
  if (count < 0) {
    engine::Log("A saved box with a negative count is restored empty: " + std::string(record.line));
    count = 0;
  }
  const ShopBox* templateBox = boxTemplate.GetComponent<ShopBox>();
  size_t slotCount = templateBox ? templateBox->Slots.size() : 0;
  // The limit is the larger of the constant and the template's slots: with 12 slots a count of 100
  // passes and 101 is refused, while a template with 150 slots allows 150.
  if (count > std::max<int>(kMostUnitsInBox, static_cast<int>(slotCount))) {
    engine::LogError("A saved box with an impossible count is not restored: " +
                     std::string(record.line));
    return;
  }

  engine::World::BuildScope scope(world);
  engine::GameObject* box = world.Instantiate(boxTemplate);
  box->SetName("Interactive Box");
  ShopBox* shopBox = box->GetComponent<ShopBox>();
  // Without the component the bare box is still placed and shown, but it has no contents or
  // record.
  if (!shopBox) {
    engine::LogError("The small box template has no ShopBox");
  } else {
    shopBox->ItemName = std::string(record.title);
    shopBox->IconItem = entry->ImageIcon;
    shopBox->CountItems = count;
    shopBox->IsUsed = record.inUse;
    // The price comes from the current catalog, not from the saved line.
    shopBox->PriceItem = entry->PriceItem;
    shopBox->IDInstance = std::string(record.instance);
    // Its stored line, so that a line without an instance is taken over in
    // place when the box first records itself, never doubled.
    shopBox->IDInformation = std::string(record.line);
    const auto& slots = shopBox->Slots;
    // Not refused, because the modulo below wraps around: with 12 slots and 14 units, units 12 and
    // 13 go into slots 0 and 1, on top of the units already there.
    if (count > 0 && static_cast<size_t>(count) > slots.size()) {
      engine::LogWarning("More saved units than box slots; they share slots: " +
                         std::string(record.line));
    }
    for (int u = 0; u < count; ++u) {
      engine::GameObject* unit = world.Instantiate(*entry->OBJ);
      shopBox->Items.emplace_back(&unit->transform());
      engine::Transform* parent = &box->transform();
      // With no slots, or a null one at this index, the unit hangs from the box itself, so it
      // still travels with it.
      if (!slots.empty()) {
        const auto& slot = slots[static_cast<size_t>(u) % slots.size()];
        if (slot) parent = slot.get();
      }
      unit->transform().SetParent(parent);
      ZeroLocalPose(*unit);
      // Each unit carries its own price, name and icon, taken from the same entry as the box's.
      auto* info = unit->AddComponent<ItemInfo>();
      info->Priceitem = entry->PriceItem;
      info->ItemName = entry->NameItem;
      info->IconItem = entry->ImageIcon;
      unit->SetActive(true);
    }
  }
  Place(*box, record);
  box->SetActive(true);
}

// Unlike a small box, this one comes back even when the catalog has no match, keeping its record
// but without contents. The count needs no upper limit here, since one piece is created whatever
// its value.
void RestoreBigBox(engine::World& world, const ComputerController& computer,
                   const engine::GameObject& boxTemplate, const SavedRecord& record) {
  const ShopItem* entry = FindEntry(computer, record, [&](const ShopItem& item) {
    return item.NameItem == record.title && item.ImageIcon.name == record.icon;
  });
  engine::World::BuildScope scope(world);
  engine::GameObject* box = world.Instantiate(boxTemplate);
  ShopBox* shopBox = box->GetComponent<ShopBox>();
  if (!shopBox) engine::LogError("The big box template has no ShopBox");
  if (shopBox) {
    // The mark and price come back too, so the restored box finds its own
    // line again instead of adding a second one.
    shopBox->IsUsed = record.inUse;
    shopBox->IDInstance = std::string(record.instance);
    shopBox->IDInformation = std::string(record.line);
  }
  if (entry && shopBox) {
    engine::GameObject* piece = world.Instantiate(*entry->OBJ);
    shopBox->ItemName = entry->NameItem;
    shopBox->IconItem = entry->ImageIcon;
    // Just the number is kept: a count of 3 gives CountItems 3 with one transform in Items, and a
    // negative count becomes 0.
    shopBox->CountItems = std::max(0, record.count);
    shopBox->PriceItem = entry->PriceItem;
    shopBox->Items.emplace_back(&piece->transform());
    // The icon on the box is the first child of its "Canvas"; a template without one is restored
    // with no picture set.
    engine::Transform* canvas = box->transform().Find("Canvas");
    if (canvas && canvas->childCount() > 0) {
      if (auto* icon = canvas->GetChild(0)->gameObject().GetComponent<engine::Image>()) {
        icon->sprite = entry->ImageIcon;
      }
    }
    ZeroLocalPose(*piece);
    // It waits in its box until unpacked.
    piece->SetActive(false);
  } else if (!entry) {
    engine::LogWarning("No catalog entry for a saved big box; it comes back empty: " +
                       std::string(record.line));
  }
  Place(*box, record);
  box->SetActive(true);
}

// Restores a furniture piece standing in the store. For these lines the kind field holds the
// model's object name, so the match uses that and the icon instead of the title.
void RestorePiece(engine::World& world, const ComputerController& computer,
                  const SavedRecord& record) {
  const ShopItem* entry = FindEntry(computer, record, [&](const ShopItem& item) {
    return item.OBJ && item.OBJ->name() == record.kind && item.ImageIcon.name == record.icon;
  });
  if (!entry) {
    engine::LogWarning("No catalog entry for a saved piece: " + std::string(record.line));
    return;
  }
  // Asked of the catalog model before anything is created, so a line that matches other goods
  // leaves no stray object behind.
  if (!entry->OBJ->GetComponentInChildren<ShelfReference>(true)) {
    engine::LogWarning("A saved piece whose model is not furniture is not restored: " +
                       std::string(record.line));
    return;
  }
  engine::World::BuildScope scope(world);
  engine::GameObject* object = world.Instantiate(*entry->OBJ);
  // The component may sit on a child of the model, so the record goes to wherever it is found,
  // while layer, scale and pose below are set on the root.
  if (auto* piece = object->GetComponentInChildren<ShelfReference>(true)) {
    // The line is kept exactly: the racks' slot keys start with it.
    piece->IDIInformation = std::string(record.line);
    piece->IDInstance = std::string(record.instance);
    piece->IconItem = entry->ImageIcon;
    piece->ItemName = std::string(record.title);
    piece->CountItems = record.count;
    piece->IsUsed = record.inUse;
  }
  object->SetLayer(11);
  // Pieces marked for placing inside keep their model's own scale; the others get this fixed,
  // slightly uneven one.
  if (!entry->ShouldPlaceInside) object->transform().SetLocalScale(glm::vec3(1.4f, 1.38f, 1.35f));
  Place(*object, record);
  object->SetActive(true);
}

}  // namespace

// Reads the saved text once and rebuilds line by line; a line that fails is skipped and the rest
// still load. `container` has to stay alive and unchanged through the loop, because the lines and
// records are views into it. Nothing here checks for objects already restored, so a second call
// would build them all again.
void ShoppingController::LoadAllData() {
  std::string container = ShopBackend::GetValueFromString(ShopStrings::ContainerGamePlay);
  std::vector<std::string_view> lines = Helper::SplitRecordLines(container);
  if (lines.empty()) return;
  if (!ComputerController)
    ComputerController = world().FindObjectOfType<::ComputerController>(true);
  const ::ComputerController* computer = ComputerController.get();
  // Every kind of record needs the catalog, so without it the restore stops before any object is
  // made.
  if (!computer) {
    engine::LogError(
        "No ordering computer to read the catalog from; the saved store is not "
        "restored");
    return;
  }
  // May still be null afterwards; that costs the boxes alone, as furniture needs no template.
  if (!ModsController) ModsController = GetComponent<DeliveryBoxMods>();
  const DeliveryBoxMods* mods = ModsController.get();
  engine::World& w = world();
  for (std::string_view line : lines) {
    auto record = ReadRecord(line);
    if (!record) continue;
    // These two names mark boxes; any other kind is taken as a furniture model's name and left to
    // RestorePiece to find or refuse.
    if (record->kind == "Interactive Box" || record->kind == "BigBox") {
      const engine::GameObject* boxTemplate = !mods                      ? nullptr
                                              : record->kind == "BigBox" ? mods->BoxLarg.get()
                                                                         : mods->BoxSmall.get();
      if (!boxTemplate) {
        engine::LogError("No delivery box template; a saved box is not restored: " +
                         std::string(line));
        continue;
      }
      if (record->kind == "BigBox") {
        RestoreBigBox(w, *computer, *boxTemplate, *record);
      } else {
        RestoreSmallBox(w, *computer, *boxTemplate, *record);
      }
    } else {
      RestorePiece(w, *computer, *record);
    }
  }
}
