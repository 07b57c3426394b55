/*
 * Keeps a furniture piece's stored record in step with its pose and moves the piece by way of a
 * ghost. After a short countdown LateUpdate makes the first record, then saves again whenever the
 * pose differs from the last one saved, but not while a ghost exists. SetPositionGhost creates and
 * steers that ghost; DropIt takes over its pose, saves and destroys it. IDIInformation ties the
 * record to the racks, whose keys start with it, so a changed line has to be in place before the
 * racks are saved.
 */
#include "game/core/ShelfReference.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/RecordLine.h"
#include "game/core/ShoppingButtonsLinker.h"
#include "game/core/ShoppingController.h"
#include "game/player/Racks.h"
#include "game/player/ShoppingShelf.h"

namespace Helper = ShoppingScripts::Helper;

namespace {

// Two positions or angles count as the same below this squared distance.
bool SameVector(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  // About 0.00001 units or degrees: a shift of 0.001 gives 0.000001 here and counts as a move.
  // Angles are compared as plain numbers, so 0 and 360 differ.
  return d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f;
}

}  // namespace

void ShelfReference::Awake() { _Controller = world().FindObjectOfType<ShoppingController>(true); }

void ShelfReference::Start() {
  // An obstacle already on the piece keeps its own size and carving.
  if (GetComponent<engine::NavMeshObstacle>()) return;
  auto* box = gameObject().GetComponentInChildren<engine::BoxCollider>(true);
  if (!box) {
    engine::Log("Furniture without a box collider carves nothing: " + gameObject().name());
    return;
  }
  // A box of 2 x 1 x 1.5 carves 1 x 0.5 x 0.5.
  auto* obstacle = gameObject().AddComponent<engine::NavMeshObstacle>();
  // Small pieces would get a negative size; they carve nothing rather.
  obstacle->size = glm::max(box->size() - glm::vec3(1, 0.5f, 1), glm::vec3(0));
  obstacle->carving = true;
}

void ShelfReference::Update() {
  // Only the heading is taken, so a new ghost starts upright and facing as the piece does. Once a
  // ghost exists the value is left alone, or turns made during the move would be lost.
  if (!MovingGhost) RotationTo = glm::vec3(0, euler_.Of(transform().rotation()).y, 0);
}

void ShelfReference::LateUpdate() {
  // The frame that brings the countdown to zero still returns, so recording starts on the next
  // one. RecordNow does not shorten this wait for the pose check below.
  if (TimeToCheck > 0) {
    TimeToCheck -= world().time().deltaTime;
    return;
  }
  if (IconItem.empty()) return;
  if (!IsAdded) {
    Record();
    return;
  }
  const std::uint32_t version = transform().poseVersion();
  if (!seen_.known || seen_.version != version) {
    seen_.position = transform().position();
    seen_.rotation = euler_.Of(transform().rotation());
    seen_.version = version;
    seen_.known = true;
  }
  const glm::vec3 position = seen_.position;
  const glm::vec3 rotation = seen_.rotation;
  if (SameVector(position, PositionMe) && SameVector(rotation, RotationMe)) return;
  // PositionMe and RotationMe stay as they were here, so a change made during a move is still
  // noticed once the ghost is gone.
  if (MovingGhost) return;
  if (_Controller) {
    _Controller->SaveDataObject(&gameObject(), IconItem.name, ItemName, CountItems, IDInstance,
                                position, rotation, false);
    FollowStoredLine();
  }
  PositionMe = position;
  RotationMe = rotation;
}

void ShelfReference::OnDestroy() {
  // The ghost is an object of its own and would outlive the piece.
  if (MovingGhost) world().Destroy(&MovingGhost->gameObject());
}

void ShelfReference::Record() {
  ShoppingController* hub = _Controller.get();
  if (!hub) {
    engine::LogError("Furniture without a store hub is not recorded: " + gameObject().name());
    LoadRacks();
    // Set even without a hub, so the error is logged once and not on every frame.
    IsAdded = true;
    return;
  }
  if (IDIInformation.empty()) {
    // The instance and the line come before LoadRacks, because the racks look up their slots by
    // keys that start with the line.
    EnsureInstance();
    IDIInformation = BuildLine();
    hub->AddDataObject(IDIInformation);
    LoadRacks();
  } else {
    // A restored piece takes its instance back from its stored line.
    if (IDInstance.empty()) {
      if (auto fields = Helper::ParseRecord(IDIInformation)) IDInstance = fields->instance;
    }
    hub->AddDataObject(IDIInformation);
    // Loads under the stored line as it was read. This must precede the upgrade below, which
    // changes the line and saves the loaded racks under the new one.
    LoadRacks();
    if (IDInstance.empty()) {
      // A line written before instances existed gets one now, in place:
      // like pieces of such lines would otherwise save over each other's
      // line. The racks move to the new line with it.
      std::string legacy = IDIInformation;
      EnsureInstance();
      if (!IDInstance.empty()) {
        IDIInformation = legacy + "/" + IDInstance;
        hub->ReplaceDataObject(legacy, IDIInformation);
        SaveRacks();
      }
    }
  }
  hub->SaveDataObject(&gameObject(), IconItem.name, ItemName, CountItems, IDInstance,
                      transform().position(), transform().eulerAngles(), false);
  FollowStoredLine();
  IsAdded = true;
}

void ShelfReference::EnsureInstance() {
  // An instance once given is kept for good; without a hub it stays empty and the line keeps seven
  // fields.
  if (IDInstance.empty() && _Controller) IDInstance = _Controller->NewInstanceID();
}

std::string ShelfReference::BuildLine() const {
  std::string line =
      Helper::BuildRecordLine(gameObject().name(), ItemName, IconItem.name, IsUsed, CountItems,
                              transform().position(), transform().eulerAngles());
  // Fields after the seventh belong to the line, not to the pose: keep them
  // while they carry this piece's instance.
  auto old = Helper::ParseRecord(IDIInformation);
  if (old && !IDInstance.empty() && old->instance == IDInstance) {
    // The extra text starts with its own "/" and includes the instance: with "/id/x" the new line
    // ends in "/id/x", so no separator is added.
    line.append(old->extra);
  } else if (!IDInstance.empty()) {
    line += '/';
    line += IDInstance;
  }
  return line;
}

void ShelfReference::savedata() {
  // Kept because the next lines overwrite it, and the stored line can only be replaced by its old
  // text. BuildLine also reads the old line for its extra fields before the assignment takes
  // effect.
  std::string previous = IDIInformation;
  EnsureInstance();
  IDIInformation = BuildLine();
  if (!_Controller) return;
  auto old = Helper::ParseRecord(previous);
  if (old && old->instance.empty() && !IDInstance.empty()) {
    // A line written before instances existed is taken over, not doubled.
    _Controller->ReplaceDataObject(previous, IDIInformation);
  } else {
    _Controller->AddDataObject(IDIInformation);
  }
  _Controller->SaveDataObject(&gameObject(), IconItem.name, ItemName, CountItems, IDInstance,
                              transform().position(), transform().eulerAngles(), false);
  FollowStoredLine();
}

void ShelfReference::FollowStoredLine() {
  if (!_Controller || IDIInformation.empty()) return;
  std::string stored = _Controller->FindDataObject(IDIInformation);
  // The racks' slot keys start with the line: when the stored line changed
  // under the piece (a move, or angles that read back differently), the
  // racks are saved again under the new one.
  if (stored.empty() || stored == IDIInformation) return;
  // The new line is taken first, since SaveRacks writes under keys that start with it.
  IDIInformation = std::move(stored);
  SaveRacks();
}

bool ShelfReference::IsBlockingName(std::string_view objectName) {
  // Case-blind search without a lower-case copy: it runs for every overlap
  // in every frame of a move.
  auto lower = [](char c) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // non-ASCII letters.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  for (std::string_view word : BlockingNames) {
    // Only the name is lowered, so the words in BlockingNames must be lower-case. A match anywhere
    // counts: "OutDoor_3" blocks through "door".
    auto hit = std::search(objectName.begin(), objectName.end(), word.begin(), word.end(),
                           [&](char a, char b) { return lower(a) == b; });
    if (hit != objectName.end()) return true;
  }
  return false;
}

bool ShelfReference::GhostPlaceFree() const {
  if (!MovingGhost) return true;
  auto* physics = world().GetSystem<engine::PhysicsWorld>();
  auto* collider = MovingGhost->gameObject().GetComponentInChildren<engine::Collider>(true);
  if (!physics || !collider) return true;
  // The ghost was moved earlier in the same call; without this the overlap would be tested against
  // its previous place.
  physics->SyncTransforms();
  engine::Bounds bounds = collider->bounds();
  for (engine::Collider* other : physics->OverlapBox(bounds.center, bounds.extents)) {
    // The ghost's own collider lies inside the tested box and must not block it.
    if (other == collider) continue;
    if (IsBlockingName(other->gameObject().name())) return false;
  }
  return true;
}

void ShelfReference::SetPositionGhost(const glm::vec3& POS, bool /*Action*/) {
  engine::Log("SetPositionGhost");
  if (!MovingGhost) {
    if (!Interactable) {
      engine::LogError("Furniture without a ghost model cannot be moved: " + gameObject().name());
      return;
    }
    // The first call only creates the ghost at the piece's own position; the piece stays visible
    // until the next call hides it.
    engine::GameObject* ghost =
        world().Instantiate(*Interactable, transform().position(), engine::EulerToQuat(RotationTo));
    ghost->SetActive(true);
    Renders.clear();
    for (auto* renderer : ghost->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      Renders.emplace_back(renderer);
    }
    MovingGhost = &ghost->transform();
    return;
  }
  engine::GameObject& ghost = MovingGhost->gameObject();
  ghost.SetActive(true);
  gameObject().SetActive(false);
  // The aimed height is dropped: an aim at (3, 1.1, 2) puts the ghost at (3, 0.2420732, 2).
  MovingGhost->SetPositionAndRotation(glm::vec3(POS.x, GhostHeight, POS.z),
                                      engine::EulerToQuat(RotationTo));
  if (auto* collider = ghost.GetComponent<engine::Collider>()) collider->SetEnabled(true);
  if (auto* box = ghost.GetComponent<engine::BoxCollider>()) {
    box->SetCenter(glm::vec3(box->center().x, 0, box->center().z));
  }

  // Tint and button change only when the answer flips. IsTranscripted holds the last answer and
  // starts true, so a first free place changes nothing.
  bool free = GhostPlaceFree();
  if (!free && IsTranscripted) {
    if (_Controller) Tint(_Controller->WrongColor);
    SetPlaceButton(false);
    IsTranscripted = false;
    engine::Log("Button is not interactable");
  } else if (free && !IsTranscripted) {
    if (_Controller) Tint(_Controller->NormalColor);
    SetPlaceButton(true);
    IsTranscripted = true;
  }
}

void ShelfReference::DropIt() {
  engine::Log("DropIt");
  if (!MovingGhost) return;
  engine::Transform* ghost = MovingGhost.get();
  ghost->SetParent(nullptr);
  transform().SetPositionAndRotation(ghost->position(), ghost->rotation());
  gameObject().SetActive(true);
  if (auto* audio = world().FindObjectOfType<ShoppingAudioManager>(true)) audio->StartBigBox();

  // Rebuilds the line from the new pose, so it must follow the move above and precede SaveRacks,
  // which needs the new keys.
  savedata();
  SaveRacks();
  world().Destroy(&ghost->gameObject());
  // With the reference cleared, Update follows the piece's heading again and the next
  // SetPositionGhost makes a fresh ghost.
  MovingGhost = nullptr;
}

void ShelfReference::Tint(const glm::vec4& colour) {
  for (const auto& renderer : Renders) {
    if (renderer) renderer->material()->SetColor(engine::Material::kColor, colour);
  }
}

void ShelfReference::SetPlaceButton(bool interactable) {
  if (!_Controller || !_Controller->LinkerController) return;
  if (auto& button = _Controller->LinkerController->PlaceBtn) button->interactable = interactable;
}

void ShelfReference::SaveRacks() {
  if (auto* unit = GetComponent<ShoppingShelf>()) {
    for (const auto& rack : unit->Shelfs) {
      if (rack) rack->SaveShelfData();
    }
  }
}

void ShelfReference::LoadRacks() {
  if (auto* unit = GetComponent<ShoppingShelf>()) {
    for (const auto& rack : unit->Shelfs) {
      if (rack) rack->LoadOldShelfData();
    }
  }
}
