/*
 * Runs the store's hub object: it seeds the first save, finds the components it works with, shows
 * cash and level, keeps the records of placed objects and delivers orders. Awake and Start share
 * one first-launch test; Init comes first in Start because later steps use the references it
 * fills. Records are lines of one stored text, so a change reads the whole text, edits it and
 * writes it back. SpawnNotification starts the notices, which appear over time, and builds the
 * ordered goods within the same call, ending with RecordNow on what arrived.
 */
#include "game/core/ShoppingController.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/core/DeliveryBoxMods.h"
#include "game/core/ManagerSpawning.h"
#include "game/core/Notifications.h"
#include "game/core/RecordLine.h"
#include "game/core/SceneNames.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingData.h"
#include "game/core/ShoppingTransforms.h"
#include "game/core/ShoppingUI.h"
#include "game/customers/ItemInfo.h"
#include "game/management/ComputerController.h"
#include "game/management/LoginPanel.h"
#include "game/management/ShopCustomiseColor.h"
#include "game/management/SliderMods.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/ShopBox.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;
namespace Helper = ShoppingScripts::Helper;
namespace SceneNames = ShoppingScripts::SceneNames;

namespace {

// Awake and Start both see true in the first run, since Start stores the key only after its
// defaults; a run that ends before that seeds them again.
bool IsFirstLaunch() {
  return ShopBackend::GetValueFromString(ShopBackend::ModeGameLauncher).empty();
}

// Goes through text because SaveData takes text; FloatText gives a form that reads back as the
// same float, so nothing is lost.
void SaveFloat(const std::string& key, float value) {
  ShopBackend::SaveData(key, ShopBackend::FloatText(value), DataType::floatV);
}

engine::AudioSource* SourceOf(engine::World& world, std::string_view name) {
  engine::GameObject* object = world.Find(name);
  engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) engine::LogError("No audio source on a scene object named " + std::string(name));
  return source;
}

// Two positions or angles count as the same below this squared distance.
bool SameVector(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  // The limit is about 0.00001 squared: a shift of 0.000005 gives 2.5e-11 and counts as the same,
  // one of 0.0001 gives 1e-8 and does not.
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f;
}

void Join(std::string& out, std::string_view line) {
  if (!out.empty()) out += '\n';
  out.append(line);
}

// The records of placed objects, one line each.
std::string ReadContainer() {
  return ShopBackend::GetValueFromString(ShopStrings::ContainerGamePlay);
}

void SaveContainer(const std::string& text) {
  ShopBackend::SaveData(ShopStrings::ContainerGamePlay, text, DataType::stringV);
}

// An order line beyond the last point of its kind starts again from the
// first, so an order never fails for lack of a point.
glm::vec3 SpawnPoint(const std::vector<engine::Ref<engine::Transform>>& points, int index,
                     const engine::Transform& fallback) {
  if (!points.empty()) {
    const auto& point = points[static_cast<size_t>(index) % points.size()];
    if (point) return point->position();
  }
  engine::LogWarning("No spawn point for order line " + std::to_string(index) +
                     "; delivering at the store hub");
  return fallback.position();
}

}  // namespace

// ---- start-up ----

void ShoppingController::Awake() {
  // Seeded before LevelInformations reads the keys, which would otherwise show level 0. Both are
  // stored as floats because the readers ask for floats.
  if (IsFirstLaunch()) {
    ShopBackend::SaveData(ShopStrings::CashValue, "250", DataType::floatV);
    ShopBackend::SaveData(ShopStrings::StoreLevel, "1", DataType::floatV);
    if (LevelValueFill) LevelValueFill->SetFillAmount(0);
  }
  LevelInformations();
}

void ShoppingController::Start() {
  Init();
  // Asked until a name is confirmed, so quitting at the panel asks again.
  const bool named = !ShopBackend::GetValueFromString(ShopStrings::NameStore).empty();
  if (!named) ShowNamePanel();
  if (IsFirstLaunch()) {
    ShopBackend::SaveData(ShopStrings::ColorMode + "r", "0.1589534", DataType::floatV);
    ShopBackend::SaveData(ShopStrings::ColorMode + "g", "0.3972667", DataType::floatV);
    ShopBackend::SaveData(ShopStrings::ColorMode + "b", "0.7169812", DataType::floatV);
    ShopBackend::SaveData(ShopStrings::ColorMode + "a", "1", DataType::floatV);
    for (SliderMods* slider : world().FindObjectsOfType<SliderMods>(true)) slider->Init();
    ShopBackend::SaveData(ShopBackend::ModeGameLauncher, "done", DataType::stringV);
  } else if (named) {
    IsStartGame = true;
  }
  UpdateBoxsRoom();
  LoadAllData();
  InitColor();
  // A key never stored reads as 0 and gives a scale of 0.5; a stored 0.5 gives 1. The added half
  // keeps the scale above zero for stored values from 0 up.
  engine::RenderSettings::Of(world()).resolutionScale =
      ShopBackend::GetValueFromFloat(ShopStrings::ValueResolution) + 0.5f;
}

// Fills the references used across the class, binds four buttons and applies the stored music
// switch and store name. Listeners are added on each call, so a second call would bind the buttons
// twice.
void ShoppingController::Init() {
  UIController = GetComponent<ShoppingUI>();
  DATAController = GetComponent<ShoppingData>();
  LinkerController = GetComponent<ShoppingButtonsLinker>();
  TransformController = GetComponent<ShoppingTransforms>();
  ModsController = GetComponent<DeliveryBoxMods>();
  ColorManagement = world().FindObjectOfType<ShopCustomiseColor>(true);
  ComputerController = world().FindObjectOfType<::ComputerController>(true);
  PlayerController = world().FindObjectOfType<PlayerCharacter>();

  // Each listener keeps this reference and tests it at the click, together with the objects it
  // reaches through it, since they may be gone by then.
  engine::Ref<ShoppingController> self(this);
  if (ShoppingButtonsLinker* buttons = LinkerController.get()) {
    if (buttons->TurnOff) {
      buttons->TurnOff->AddListener([self] {
        if (self && self->UIController && self->UIController->PanelComputer) {
          self->UIController->PanelComputer->SetActive(false);
        }
      });
    }
    if (buttons->SettingBtn) {
      buttons->SettingBtn->AddListener([self] {
        if (self && self->UIController && self->UIController->PanelSettings) {
          self->UIController->PanelSettings->SetActive(true);
        }
      });
    }
    if (buttons->EmptyHand) {
      buttons->EmptyHand->AddListener([self] {
        if (self && self->PlayerController) self->PlayerController->SetEraser(false);
      });
    }
    if (buttons->ActiveEraser) {
      buttons->ActiveEraser->AddListener([self] {
        if (self && self->PlayerController) self->PlayerController->SetEraser(true);
      });
    }
  }

  // Only "off" acts; with "on" or nothing stored the source keeps the volume it has.
  if (ShopBackend::GetValueFromString(ShopBackend::MusicId) == "off") {
    if (transform().childCount() > 0) {
      auto* music = transform().GetChild(0)->gameObject().GetComponent<engine::AudioSource>();
      if (music) music->SetVolume(0);
    }
  }
  if (NameStore) NameStore->text = ShopBackend::GetValueFromString(ShopStrings::NameStore);
}

// Hides each box once its key holds "done". Nothing here shows one again, so calling it twice
// changes nothing more.
void ShoppingController::UpdateBoxsRoom() {
  if (BoxOne && ShopBackend::GetValueFromString(ShopStrings::ExpandBoxOne) == "done") {
    BoxOne->SetActive(false);
  }
  if (BoxTwo && ShopBackend::GetValueFromString(ShopStrings::ExpandBoxTwo) == "done") {
    BoxTwo->SetActive(false);
  }
}

void ShoppingController::InitColor() {
  if (!ColorManagement) return;
  // Alpha is fixed at 1, whatever the "a" key holds.
  glm::vec4 colour(ShopBackend::GetValueFromFloat(ShopStrings::ColorMode + "r"),
                   ShopBackend::GetValueFromFloat(ShopStrings::ColorMode + "g"),
                   ShopBackend::GetValueFromFloat(ShopStrings::ColorMode + "b"), 1.0f);
  for (const auto& renderer : ColorManagement->Renders) {
    if (renderer) ShopCustomiseColor::Paint(*renderer, colour);
  }
}

// ---- cash, level and HUD ----

void ShoppingController::LevelInformations() {
  float progress = ShopBackend::GetValueFromFloat(ShopStrings::LevelPickedValue);
  float level = ShopBackend::GetValueFromFloat(ShopStrings::StoreLevel);
  // Sums of 1 / UpdatedItems fall a hair short of 1 in floats.
  constexpr float kSlack = 1e-4f;
  if (progress >= 1 - kSlack) {
    if (auto* win = SourceOf(world(), SceneNames::kWinSound)) win->Play();
    // The slack makes 0.99995 count as one whole level, since 1.00005 rounds down to 1; the rest
    // of -0.00005 is then raised to 0.
    float gained = std::max(1.0f, std::floor(progress + kSlack));
    level += gained;
    progress = std::max(0.0f, progress - gained);
    SaveFloat(ShopStrings::StoreLevel, level);
    SaveFloat(ShopStrings::LevelPickedValue, progress);
  }
  if (LevelValueFill) LevelValueFill->SetFillAmount(progress);
  if (StoreLevel) StoreLevel->text = "STORE LEVEL " + ShopBackend::FloatText(level);
}

// Saves first because LevelInformations reads the sum back from the store. With 0.9 stored, adding
// 0.2 gives 1.1 and so one level with 0.1 left. A negative amount stops at 0 and takes no level
// away; NaN and infinity are refused.
void ShoppingController::AddLevelProgress(float Progress) {
  if (!std::isfinite(Progress)) return;
  float progress = ShopBackend::GetValueFromFloat(ShopStrings::LevelPickedValue);
  SaveFloat(ShopStrings::LevelPickedValue, std::max(0.0f, progress + Progress));
  LevelInformations();
}

// The shop counts as empty at zero or below. Cash and saving state are polled here, so code that
// changes them need not tell the HUD.
void ShoppingController::LateUpdate() {
  IsEmptyShop = TotalItems <= 0;
  ShowCash();
  WatchSaving();
}

// Acts only on a change: the last shown state is remembered, so a failure that lasts gives one
// notice and its end another. No open store counts as working.
void ShoppingController::WatchSaving() {
  const engine::KeyValueStore* store = engine::KeyValueStore::Current();
  const bool fails = store && store->savingFails();
  if (fails == savingFailsShown_) return;
  savingFailsShown_ = fails;
  SpawnNotification({fails ? SavingFailsNotice : SavingWorksNotice});
}

void ShoppingController::ShowCash() {
  if (!CashValue) return;
  // Number formatting runs only when the stored cash changed; other frames reuse cashText_.
  if (cashStored_.Changed()) {
    float cash = ShopBackend::GetValueFromFloat(ShopStrings::CashValue);
    char buffer[64];
    // One byte is held back for the "$" written at the end; 12.5 becomes "12.50$".
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer - 1, cash, std::chars_format::fixed, 2);
    cashFormatted_ = ec == std::errc();
    if (cashFormatted_) {
      *end++ = '$';
      cashText_.assign(buffer, static_cast<size_t>(end - buffer));
    }
  }
  if (!cashFormatted_) return;
  // Compared every frame: whatever else wrote the text is put right.
  if (CashValue->text != cashText_) CashValue->text.assign(cashText_);
}

void ShoppingController::SetOutline(bool Status) {
  for (const auto& object : OutlineCOMPO) {
    if (object && object->activeSelf() != Status) object->SetActive(Status);
  }
}

// Switches all sound through the listener and pauses the music as well. The state lives in
// soundIsOn and is not stored here, unlike the switch in SetMusicMode. A missing music object
// leaves the listener switch working.
void ShoppingController::enableDisableSound() {
  engine::AudioSource* music = SourceOf(world(), SceneNames::kBG);
  if (soundIsOn) {
    if (music) music->Pause();
    engine::AudioListener::SetVolume(0);
    soundIsOn = false;
  } else {
    engine::AudioListener::SetVolume(1);
    if (music) {
      music->SetVolume(0.2f);
      music->Play();
    }
    soundIsOn = true;
  }
}

// Flips the stored switch and sets the volume of the first child's source to match. A key holding
// neither "on" nor "off" is left untouched, and the call then does nothing.
void ShoppingController::SetMusicMode() {
  std::string mode = ShopBackend::GetValueFromString(ShopBackend::MusicId);
  if (mode != "on" && mode != "off") return;
  bool turnOn = mode == "off";
  ShopBackend::SaveData(ShopBackend::MusicId, turnOn ? "on" : "off", DataType::stringV);
  if (transform().childCount() > 0) {
    auto* music = transform().GetChild(0)->gameObject().GetComponent<engine::AudioSource>();
    if (music) music->SetVolume(turnOn ? 1.0f : 0.0f);
  }
}

void ShoppingController::SetNameChange() {
  BlockTutorial = true;
  ShowNamePanel();
}

void ShoppingController::ShowNamePanel() {
  if (!UIController || !UIController->PanelLoginName) {
    engine::LogError("The store has no store-name panel");
    return;
  }
  UIController->PanelLoginName->SetActive(true);
  // One panel component, so a confirm stores the name once.
  if (!UIController->PanelLoginName->GetComponent<LoginPanel>()) {
    UIController->PanelLoginName->AddComponent<LoginPanel>();
  }
}

void ShoppingController::SAVEALL() {
  if (auto* store = engine::KeyValueStore::Current()) store->Flush();
}

// ---- records of placed objects ----

void ShoppingController::AddDataObject(const std::string& ID) {
  std::string container = ReadContainer();
  std::string out;
  if (Helper::SplitRecordLines(container).empty()) {
    out = ID;
  } else {
    if (ID.empty()) return;
    auto id = Helper::ParseRecord(ID);
    if (!id || id->kind.empty()) return;
    // SaveDataObject and UpdateDataObject pass over a record whose two numbers do not parse, so
    // such a line could not be changed by them later.
    if (!Helper::ParseRecordInt(id->inUse) || !Helper::ParseRecordInt(id->count)) {
      engine::LogError("Not a record line, not added: " + ID);
      return;
    }
    bool known = false;
    out = Helper::EditRecordLines(container, [&](std::string_view line, const auto& stored) {
      known = known || (stored && Helper::SameRecord(*stored, *id));
      return std::optional<std::string_view>(line);
    });
    if (!known) Join(out, ID);
  }
  SaveContainer(out);
  // Adding and replacing copy the whole text to the shelf key; moving, counting and removing write
  // the container alone.
  ShopBackend::SaveData(ShopStrings::ContainerShelf, out, DataType::stringV);
}

void ShoppingController::SaveDataObject(const engine::GameObject* ModelObject,
                                        const std::string& NameIcon, const std::string& ItemTitle,
                                        int TotalItems, const std::string& IDInstance,
                                        const glm::vec3& NewPos, const glm::vec3& NewRot,
                                        bool /*STMode*/) {
  std::string_view kind = ModelObject ? std::string_view(ModelObject->name()) : std::string_view();
  // Declared outside the callback because the view the callback returns points into it and must
  // outlive the call.
  std::string rebuilt;
  std::string out = Helper::EditRecordLines(
      ReadContainer(),
      [&](std::string_view line, const auto& stored) -> std::optional<std::string_view> {
        if (!stored) return std::nullopt;  // too few fields: dropped
        bool match;
        // An instance, when given, decides alone, so a changed title or count does not hide the
        // line.
        if (!IDInstance.empty()) {
          match = stored->instance == IDInstance;
        } else {
          // An object without an instance owns only a line written without one.
          match = stored->instance.empty() && stored->kind == kind && stored->icon == NameIcon &&
                  stored->title == ItemTitle && Helper::ParseRecordInt(stored->count) == TotalItems;
        }
        auto inUse = Helper::ParseRecordInt(stored->inUse);
        auto count = Helper::ParseRecordInt(stored->count);
        if (!match || !inUse || !count) return line;
        glm::vec3 position = ShopBackend::StringToVector3(stored->position);
        glm::vec3 rotation = ShopBackend::StringToVector3(stored->rotation);
        bool samePosition = SameVector(position, NewPos);
        bool sameRotation = SameVector(rotation, NewRot);
        if (samePosition && sameRotation) return line;
        // An unchanged half keeps its stored value, so a tiny difference in one does not creep
        // into the text when only the other moved.
        rebuilt = Helper::BuildRecordLine(stored->kind, stored->title, stored->icon, *inUse, *count,
                                          samePosition ? position : NewPos,
                                          sameRotation ? rotation : NewRot);
        // BuildRecordLine is not given the extra part, so it would be lost without this.
        rebuilt.append(stored->extra);
        return rebuilt;
      });
  SaveContainer(out);
}

// Takes Removed units off a record: a count of 8 with 3 removed is stored as 5. The new line is
// built from ID, not from the stored one, so the position, rotation and extra part of ID replace
// those in the container.
void ShoppingController::UpdateDataObject(const std::string& ID, int Removed, ShopBox* Box) {
  std::string container = ReadContainer();
  if (Helper::SplitRecordLines(container).empty() || ID.empty()) return;
  auto id = Helper::ParseRecord(ID);
  if (!id) return;
  auto inUse = Helper::ParseRecordInt(id->inUse);
  auto count = Helper::ParseRecordInt(id->count);
  if (!inUse || !count) {
    engine::LogError("Not a record line, not updated: " + ID);
    return;
  }
  int newCount = *count - Removed;
  std::string replacement = Helper::BuildRecordLine(id->kind, id->title, id->icon, *inUse, newCount,
                                                    ShopBackend::StringToVector3(id->position),
                                                    ShopBackend::StringToVector3(id->rotation));
  replacement.append(id->extra);
  // Only the first line of the record changes; nothing is saved without one.
  bool found = false;
  std::string out =
      Helper::EditRecordLines(container, [&](std::string_view line, const auto& stored) {
        if (found || !stored || !Helper::SameRecord(*stored, *id)) {
          return std::optional<std::string_view>(line);
        }
        found = true;
        return std::optional<std::string_view>(replacement);
      });
  if (!found) return;
  // Set only after a line was found, so the box does not change its count without its record.
  if (Box) Box->CountItems = newCount;
  SaveContainer(out);
}

// Drops every line of the record, where UpdateDataObject and ReplaceDataObject touch only the
// first. Returning nullopt leaves a line out.
void ShoppingController::RemoveObject(const std::string& ID) {
  std::string container = ReadContainer();
  if (Helper::SplitRecordLines(container).empty() || ID.empty()) return;
  auto id = Helper::ParseRecord(ID);
  if (!id || id->kind.empty()) return;
  SaveContainer(Helper::EditRecordLines(
      container, [&](std::string_view line, const auto& stored) -> std::optional<std::string_view> {
        if (stored && Helper::SameRecord(*stored, *id)) return std::nullopt;
        return line;
      }));
}

// Gives the line as stored, not ID, or an empty text when nothing matches.
std::string ShoppingController::FindDataObject(const std::string& ID) const {
  auto id = Helper::ParseRecord(ID);
  if (!id) return {};
  // Kept in a variable because the lines are views into it; the result is copied out before it
  // goes.
  std::string container = ReadContainer();
  for (std::string_view line : Helper::SplitRecordLines(container)) {
    auto stored = Helper::ParseRecord(line);
    if (stored && Helper::SameRecord(*stored, *id)) return std::string(line);
  }
  return {};
}

void ShoppingController::ReplaceDataObject(const std::string& OldID, const std::string& ID) {
  auto old = Helper::ParseRecord(OldID);
  auto id = Helper::ParseRecord(ID);
  if (!old || !id || id->kind.empty()) return;
  // The first line of the old record takes the new one; without one, it is added.
  bool found = false;
  std::string out =
      Helper::EditRecordLines(ReadContainer(), [&](std::string_view line, const auto& stored) {
        if (found || !stored || !Helper::SameRecord(*stored, *old)) {
          return std::optional<std::string_view>(line);
        }
        found = true;
        return std::optional<std::string_view>(ID);
      });
  if (!found) {
    AddDataObject(ID);
    return;
  }
  SaveContainer(out);
  ShopBackend::SaveData(ShopStrings::ContainerShelf, out, DataType::stringV);
}

// One above the highest number known: a counter at 7 and a stored instance of 12 give 13. Lines
// without an instance, or with one that is no integer, are passed over.
std::string ShoppingController::NewInstanceID() {
  // The counter alone would do; the scan also covers a container carried
  // over from elsewhere.
  int last = ShopBackend::GetValueFromInt(InstanceCounterKey);
  std::string container = ReadContainer();
  for (std::string_view line : Helper::SplitRecordLines(container)) {
    auto stored = Helper::ParseRecord(line);
    if (!stored || stored->instance.empty()) continue;
    if (auto n = Helper::ParseRecordInt(stored->instance)) last = std::max(last, *n);
  }
  if (last == INT_MAX) last = 0;  // never in practice; wrap rather than overflow
  std::string next = std::to_string(last + 1);
  // Saved before it is handed out, so the next call goes higher even if no record with this number
  // is ever stored.
  ShopBackend::SaveData(InstanceCounterKey, next, DataType::IntV);
  return next;
}

// ---- notifications and deliveries ----

void ShoppingController::SpawnNotification(const std::vector<std::string>& Information,
                                           const std::vector<engine::Ref<ManagerSpawning>>* Items) {
  StartSequence(LoadingSpawn(Information));
  if (!Items) return;
  for (size_t n = 0; n < Items->size(); ++n) {
    // An empty entry is skipped but still counted, so the other lines keep their spawn points.
    if (const ManagerSpawning* line = (*Items)[n].get()) SpawnLine(*line, static_cast<int>(n));
  }
}

void ShoppingController::SpawnNotification(const std::vector<std::string>& Information,
                                           const std::vector<ManagerSpawning>& Items) {
  StartSequence(LoadingSpawn(Information));
  for (size_t n = 0; n < Items.size(); ++n) SpawnLine(Items[n], static_cast<int>(n));
}

int ShoppingController::SmallBoxSlots() const {
  const DeliveryBoxMods* mods = ModsController.get();
  const engine::GameObject* box = mods ? mods->BoxSmall.get() : nullptr;
  const ShopBox* shopBox = box ? box->GetComponent<ShopBox>() : nullptr;
  return shopBox ? static_cast<int>(shopBox->Slots.size()) : 0;
}

// Gives an empty text when the line can be delivered, else the reason, and changes nothing. It is
// stricter than SpawnLine, which would wrap round to a used point or let units share slots.
std::string ShoppingController::DeliveryProblem(const ManagerSpawning& line, int index) const {
  const DeliveryBoxMods* mods = ModsController.get();
  const ShoppingTransforms* points = TransformController.get();
  if (!mods || !points) return "the store has no box templates or spawn points";
  if (line.ItemsToSpawn > 0 && !line.ModelToLoad) return "no model to deliver";
  // Each line has a point of its own: two boxes never land on one spot.
  auto pointAt = [index](const std::vector<engine::Ref<engine::Transform>>& list) {
    return index >= 0 && static_cast<size_t>(index) < list.size() && list[index];
  };
  if (line.ShouldPlaceInside) {
    for (const auto& point : points->ListInsideRoom) {
      if (point) return {};
    }
    return "no point inside the store to place it";
  }
  if (line.IsBigBox) {
    if (!mods->BoxLarg || !mods->BoxLarg->GetComponent<ShopBox>()) return "no big box template";
    if (!pointAt(points->ListBigBox))
      return "no big box spawn point for line " + std::to_string(index);
    return {};
  }
  if (!mods->BoxSmall || !mods->BoxSmall->GetComponent<ShopBox>()) return "no small box template";
  if (!pointAt(points->ListSmallBox)) {
    return "no small box spawn point for line " + std::to_string(index);
  }
  if (line.ItemsToSpawn > SmallBoxSlots()) {
    return std::to_string(line.ItemsToSpawn) + " units for " + std::to_string(SmallBoxSlots()) +
           " box slots";
  }
  return {};
}

// Information is taken by value because the coroutine runs on after the caller has returned; a
// reference could dangle after the first wait. Two texts give "ITEMS ORDERD", then each text with
// " ARRIVED", 0.3 s apart; a single text is shown as it is.
engine::Sequence ShoppingController::LoadingSpawn(std::vector<std::string> Information) {
  std::string suffix;
  if (Information.size() > 1) {
    ShowNotification("ITEMS ORDERD");
    suffix = " ARRIVED";
  }
  for (const std::string& text : Information) {
    co_await engine::WaitSeconds(0.3f);
    ShowNotification(text + suffix);
  }
}

void ShoppingController::ShowNotification(const std::string& text) {
  if (NotificationPref) {
    engine::Transform* parent = NotificationPref->transform().parent();
    // A parent that is itself a template is not used; the copy goes without one.
    if (parent && parent->gameObject().isTemplate()) parent = nullptr;
    engine::GameObject* copy = world().Instantiate(*NotificationPref, parent);
    if (auto* label = copy->GetComponentInChildren<engine::Text>(true)) label->text = text;
    copy->SetActive(true);
    world().Destroy(copy, engine::Random::Range(0.7f, 1.7f));
  } else {
    engine::LogError("No notification template; not shown: " + text);
  }
  // Outside the branch, so listeners hear of the notice even when no template can show it.
  Helper::NotificationShown(world()).Invoke(text);
}

// Delivers one order line in three steps: box, units, records. Goods placed inside get no box and
// stand loose in the store; the others go into a big box, hidden until unpacked, or onto the slots
// of a small one. Boxed units are not recorded by themselves here, only their box is.
void ShoppingController::SpawnLine(const ManagerSpawning& line, int index) {
  DeliveryBoxMods* mods = ModsController.get();
  ShoppingTransforms* points = TransformController.get();
  if (!mods || !points) {
    engine::LogError("The store hub has no box templates or spawn points; not delivered: " +
                     line.NameItem);
    return;
  }
  engine::World& w = world();
  // Fields are set before any of the new objects runs.
  std::optional<engine::World::BuildScope> scope(std::in_place, w);
  std::vector<engine::Ref<engine::GameObject>> arrived;

  engine::GameObject* box = nullptr;
  ShopBox* shopBox = nullptr;
  int likeBoxes = 0;
  if (!line.ShouldPlaceInside) {
    const engine::GameObject* boxTemplate = nullptr;
    glm::vec3 at;
    if (line.IsBigBox) {
      // Counted before the new box exists, so it does not count itself: the first box of a name
      // gets 0, the third gets 2.
      for (const ShopBox* other : w.FindObjectsOfType<ShopBox>(true)) {
        if (other->ItemName == line.NameItem) ++likeBoxes;
      }
      boxTemplate = mods->BoxLarg.get();
      at = SpawnPoint(points->ListBigBox, index, transform());
    } else {
      boxTemplate = mods->BoxSmall.get();
      at = SpawnPoint(points->ListSmallBox, index, transform());
    }
    if (!boxTemplate) {
      engine::LogError("No delivery box template; not delivered: " + line.NameItem);
      return;
    }
    box = w.Instantiate(*boxTemplate);
    box->transform().SetPosition(at);
    shopBox = box->GetComponent<ShopBox>();
    if (!shopBox) engine::LogError("The delivery box template has no ShopBox");
  }

  for (int u = 0; u < line.ItemsToSpawn; ++u) {
    if (!line.ModelToLoad) {
      engine::LogError("Order line without a model: " + line.NameItem);
      break;
    }
    engine::GameObject* unit = w.Instantiate(*line.ModelToLoad);
    if (line.ShouldPlaceInside) {
      int likePieces = 0;
      for (const ShelfReference* piece : w.FindObjectsOfType<ShelfReference>(true)) {
        if (piece->IconItem == line.IconItem) ++likePieces;
      }
      const auto& inside = points->ListInsideRoom;
      glm::vec3 at = transform().position();
      if (!inside.empty()) {
        const auto& point = inside[engine::Random::Range(0, static_cast<int>(inside.size()))];
        if (point) at = point->position();
      } else {
        engine::LogWarning("No inside point; placing at the store hub: " + line.NameItem);
      }
      // glm takes w first, so this is the rotation that turns nothing.
      unit->transform().SetPositionAndRotation(at, glm::quat(1, 0, 0, 0));
      unit->SetLayer(11);
      if (auto* piece = unit->GetComponent<ShelfReference>()) {
        piece->IconItem = line.IconItem;
        piece->ItemName = line.NameItem;
        piece->CountItems = likePieces;
      }
      unit->SetActive(true);
      arrived.emplace_back(unit);
      continue;
    }
    if (!shopBox) continue;
    shopBox->ItemName = line.NameItem;
    shopBox->IconItem = line.IconItem;
    shopBox->PriceItem = line.PriceValue;
    // Two meanings: for a big box the like boxes already there, for a small one the units inside.
    shopBox->CountItems = line.IsBigBox ? likeBoxes : line.ItemsToSpawn;
    shopBox->Items.emplace_back(&unit->transform());
    if (line.IsBigBox) {
      // The furniture waits in its box until unpacked.
      unit->SetActive(false);
      engine::Transform* canvas = box->transform().Find(SceneNames::kBoxCanvas);
      if (canvas && canvas->childCount() > 0) {
        if (auto* icon = canvas->GetChild(0)->gameObject().GetComponent<engine::Image>()) {
          icon->sprite = line.IconItem;
        }
      }
    } else {
      auto* info = unit->AddComponent<ItemInfo>();
      info->Priceitem = line.PriceValue;
      info->IconItem = line.IconItem;
      info->ItemName = line.NameItem;
      const auto& slots = shopBox->Slots;
      if (slots.empty()) {
        engine::LogWarning("The small box has no slots; units sit in the box itself");
        unit->transform().SetParent(&box->transform());
      } else {
        // More units than slots share slots rather than being lost.
        if (static_cast<size_t>(u) == slots.size()) {
          // Reached only at the first unit too many, so the warning comes once per line.
          engine::LogWarning("More units than box slots: " + line.NameItem);
        }
        const auto& slot = slots[static_cast<size_t>(u) % slots.size()];
        unit->transform().SetParent(slot ? slot.get() : &box->transform());
      }
      unit->SetActive(true);
    }
    // Comes after SetParent, because local values count from the parent: in a small box, zero puts
    // the unit right on its slot.
    unit->transform().SetLocalPosition(glm::vec3(0));
    unit->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    unit->transform().SetLocalScale(glm::vec3(0.37f));
  }
  if (box) {
    box->SetActive(true);
    arrived.emplace_back(box);
  }
  // Ends the build, during which the new objects do not run, before RecordNow is called on them;
  // the early returns above end it on leaving.
  scope.reset();
  // Recorded in the frame they arrive, with the order that paid for them: a
  // flush in between would keep the debit without the goods.
  for (const engine::Ref<engine::GameObject>& object : arrived) {
    if (!object) continue;
    if (auto* delivered = object->GetComponent<ShopBox>()) delivered->RecordNow();
    if (auto* piece = object->GetComponent<ShelfReference>()) piece->RecordNow();
  }
}
