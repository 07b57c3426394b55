#include "game/player/ShopBox.h"

#include <charconv>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/core/GameStarter.h"
#include "game/core/RecordLine.h"
#include "game/core/SceneNames.h"
#include "game/core/ShelfReference.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShoppingController.h"
#include "game/guidance/MeshOutlines.h"
#include "game/player/Dumpset.h"
#include "game/player/PlayerCharacter.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::DataType;
namespace Helper = ShoppingScripts::Helper;
namespace names = ShoppingScripts::SceneNames;

namespace {

constexpr const char* kFirstBoxDestroyed = "firstboxdestroyed";

// Two positions or angles count as the same below this squared distance.
bool SameVector(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

void AppendInt(std::string& out, int value) {
  char buffer[16];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ptr);
}

// Critically damped smoothing towards `target` (no speed limit).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = 0;
  }
  return result;
}

void PlaySourceOf(engine::World& world, std::string_view name) {
  engine::GameObject* object = world.Find(name);
  auto* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  if (source) {
    source->Play();
  } else {
    engine::LogWarning("No audio source on a scene object named " + std::string(name));
  }
}

void SetDescendantsLayer(engine::Transform& parent, bool on) {
  for (engine::Transform* child : parent.children()) {
    engine::GameObject& object = child->gameObject();
    // Off undoes only what on did: the units keep their goods layer, which
    // the placement ray skips.
    if (on) {
      object.SetLayer(ShopBox::kOutlineLayer);
    } else if (object.layer() == ShopBox::kOutlineLayer) {
      object.SetLayer(0);
    }
    SetDescendantsLayer(*child, on);
  }
}

}  // namespace

void ShopBox::Awake() {
  _Controller = world().FindObjectOfType<ShoppingController>(true);
  _Dumpset = world().FindObjectOfType<Dumpset>(true);
}

void ShopBox::Start() {
  OriginalScale = transform().localScale();
  _Anim = GetComponent<engine::Animation>();
  if (!Items.empty() && Items[0]) Items[0]->gameObject().SetActive(false);
  if (!GetComponent<engine::NavMeshObstacle>()) {
    if (auto* box = gameObject().GetComponentInChildren<engine::BoxCollider>(true)) {
      auto* obstacle = gameObject().AddComponent<engine::NavMeshObstacle>();
      obstacle->size = box->size();
      obstacle->center = box->center();
      obstacle->carving = true;
    }
  }
}

void ShopBox::OnDisable() {
  // Its sequences stop with it: nothing is put down or cleared any more.
  putDown_ = {};
  IsDestroyed = true;
}

void ShopBox::OnDestroy() {
  if (InteractedOBJ) world().Destroy(&InteractedOBJ->gameObject());
}

// ---- record upkeep ----

void ShopBox::RebuildLine() {
  // A fresh box has no line of its own before its first record.
  if (!IsAdded && IDInstance.empty() && IDInformation.empty()) return;
  // Rebuilt in place every frame: no allocation once the text has grown.
  std::string& line = IDInformation;
  line.clear();
  line += gameObject().name();
  line += '/';
  line += ItemName;
  line += '/';
  line += IconItem.name;
  line += '/';
  AppendInt(line, IsUsed);
  line += '/';
  AppendInt(line, CountItems);
  line += '/';
  Helper::AppendVectorText(line, transform().position());
  line += '/';
  Helper::AppendVectorText(line, transform().eulerAngles());
  if (!IDInstance.empty()) {
    line += '/';
    line += IDInstance;
  }
}

void ShopBox::Record() {
  ShoppingController* hub = _Controller.get();
  if (!hub) {
    engine::LogError("A delivery box without a store hub is not recorded: " + ItemName);
    IsAdded = true;
    return;
  }
  // The line it was restored from, if any; an old one without an instance
  // is taken over rather than doubled.
  std::string previous = IDInformation;
  if (IDInstance.empty()) IDInstance = hub->NewInstanceID();
  IsAdded = true;
  RebuildLine();
  auto old = Helper::ParseRecord(previous);
  if (old && old->instance.empty()) {
    hub->ReplaceDataObject(previous, IDInformation);
  } else {
    hub->AddDataObject(IDInformation);
  }
  hub->SaveDataObject(&gameObject(), IconItem.name, ItemName, CountItems, IDInstance,
                      transform().position(), transform().eulerAngles(), false);
}

void ShopBox::LateUpdate() {
  RebuildLine();
  if (TimeToCheck > 0) {
    TimeToCheck -= world().time().deltaTime;
    return;
  }
  if (!IsAdded) {
    // The pose is left for the next frame, which normally writes once more.
    Record();
    return;
  }
  glm::vec3 position = transform().position();
  glm::vec3 rotation = euler_.Of(transform().rotation());
  if (SameVector(position, PositionMe) && SameVector(rotation, RotationMe)) return;
  // A box in the player's hands, also during its put-down, is written once
  // it lies.
  if (Carried()) return;
  if (_Controller) {
    _Controller->SaveDataObject(&gameObject(), IconItem.name, ItemName, CountItems, IDInstance,
                                position, rotation, false);
  }
  PositionMe = position;
  RotationMe = rotation;
}

bool ShopBox::Carried() const { return BoxInUse || putDown_; }

// ---- pick up and put down ----

void ShopBox::IsOnUses(bool mode, engine::Transform* Holder) {
  if (mode) {
    if (putDown_) {
      // Picked up again during its put-down: the put-down is cancelled.
      StopSequence(putDown_);
      putDown_ = {};
    }
    BoxInUse = true;
    inDestroyer_ = false;
    if (_Anim) _Anim->Play("Open");
    if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (Holder) {
      transform().SetParent(Holder, false);
      transform().SetLocalScale(glm::vec3(1));
      transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
      transform().SetLocalPosition(glm::vec3(0));
    } else {
      engine::LogError("Picked up without a holder: " + ItemName);
    }
    PlayerCharacter* player = _Controller ? _Controller->PlayerController.get() : nullptr;
    if (!player) player = world().FindObjectOfType<PlayerCharacter>();
    if (player) {
      player->BoxHolding = this;
      if (player->BOOL) player->BOOL->IsHoldingBox = true;
    }
    return;
  }
  // One put-down at a time: a second press during the wait would clear the
  // holding state of whatever box is carried by then.
  if (putDown_) return;
  BoxInUse = false;
  putDown_ = StartSequence(LoadingAction());
}

engine::Sequence ShopBox::LoadingAction() {
  if (_Anim) _Anim->Play("Close");
  co_await engine::WaitSeconds(kPutDownSeconds);

  PlayerCharacter* player = _Controller ? _Controller->PlayerController.get() : nullptr;
  if (!player) player = world().FindObjectOfType<PlayerCharacter>();
  if (player && player->BoxHolding.get() == this) {
    if (player->BOOL) player->BOOL->IsHoldingBox = false;
    player->BoxHolding = nullptr;
  }
  SetHide();

  transform().SetParent(nullptr, true);
  transform().SetLocalScale(OriginalScale);
  transform().SetPosition(PosAfterMoveTo + glm::vec3(0, 1, 0));
  transform().SetRotation(InteractedOBJ ? InteractedOBJ->rotation() : glm::quat(1, 0, 0, 0));

  if (ExplosionEffect) {
    engine::GameObject* effect =
        world().Instantiate(*ExplosionEffect, transform().position(), glm::quat(1, 0, 0, 0));
    effect->SetActive(true);
    world().Destroy(effect, 3);
  }
  PlaySourceOf(world(), names::kBoxImpactSound);

  if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(true);
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->isKinematic = false;
    body->SetVelocity(glm::vec3(0));
  }
  if (_Anim) _Anim->Play("Close");
  putDown_ = {};
}

void ShopBox::SetPosLocated(const glm::vec3& Location, float FixedPositionY) {
  glm::vec3 target(Location.x, FixedPositionY, Location.z);
  if (!InteractedOBJ) {
    if (!InterractiveBox) {
      PosAfterMoveTo = Location;
      return;
    }
    // Made where it is first wanted, so it does not sweep in from afar.
    engine::GameObject* marker =
        world().Instantiate(*InterractiveBox, target, InterractiveBox->transform().rotation());
    InteractedOBJ = &marker->transform();
  }
  SetOutline(false);
  PosAfterMoveTo = Location;
  InteractedOBJ->gameObject().SetActive(true);
  float dt = world().time().deltaTime;
  glm::vec3 p = InteractedOBJ->position();
  p.x = SmoothDamp(p.x, target.x, VelocityInteract.x, 0.1f, dt);
  p.y = SmoothDamp(p.y, target.y, VelocityInteract.y, 0.1f, dt);
  p.z = SmoothDamp(p.z, target.z, VelocityInteract.z, 0.1f, dt);
  InteractedOBJ->SetPosition(p);
}

void ShopBox::SetHide() {
  if (InteractedOBJ) InteractedOBJ->gameObject().SetActive(false);
}

void ShopBox::ActivateBigOutline(bool Status) { SetDescendantsLayer(transform(), Status); }

// ---- unpack ----

void ShopBox::SpawnBigObject(const glm::vec3& moveTo) {
  if (PlaceOBJECT) return;  // already unpacked this frame
  engine::Transform* furniture = Items.empty() ? nullptr : Items[0].get();
  if (!furniture) {
    // Its catalog entry was renamed or removed: nothing to unpack.
    engine::LogError("A big box without furniture cannot be unpacked: " + ItemName);
    return;
  }
  IsUsed = 1;
  PlaceOBJECT = true;

  furniture->SetParent(nullptr, true);
  furniture->SetPosition(moveTo);
  furniture->SetLocalScale(UnpackScale);
  engine::GameObject& piece = furniture->gameObject();
  if (auto* collider = piece.GetComponentInChildren<engine::Collider>(true)) {
    collider->SetEnabled(true);
  }
  piece.SetLayer(11);

  int like = 0;
  for (const ShelfReference* other : world().FindObjectsOfType<ShelfReference>(true)) {
    if (other->IconItem == IconItem) ++like;
  }
  if (auto* shelf = piece.GetComponent<ShelfReference>()) {
    // The line is built by the piece from its own pose when it first
    // records itself: its racks' slot keys start with that line.
    shelf->IDIInformation.clear();
    shelf->ItemName = ItemName;
    shelf->IsUsed = 1;
    shelf->CountItems = like;
    shelf->IconItem = IconItem;
  } else {
    engine::LogWarning("Unpacked furniture without a ShelfReference is not recorded: " + ItemName);
  }
  piece.SetActive(true);
  if (auto* audio = world().FindObjectOfType<ShoppingAudioManager>(true)) audio->StartBigBox();

  // The piece's record and the box's removal go into the same save.
  if (auto* shelf = piece.GetComponent<ShelfReference>()) shelf->RecordNow();
  if (_Controller && !IDInformation.empty()) _Controller->RemoveObject(IDInformation);
  Items.clear();
  world().Destroy(&gameObject());
}

// ---- trash ----

void ShopBox::OnTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != names::kBoxDestroyer) return;
  if (Carried()) return;
  inDestroyer_ = true;
  if (IsDestroyed) StartSequence(ClearTime());
  IsDestroyed = false;

  if (ShopBackend::GetValueFromInt(kFirstBoxDestroyed) == 0) {
    if (auto* outlines = MeshOutlines::_instance()) outlines->SetDoorOutline();
    if (auto* starter = GameStarter::_instance()) {
      if (starter->opendoorCutscene) starter->opendoorCutscene->SetActive(true);
      if (starter->Player) starter->Player->SetActive(false);
    }
    ShopBackend::SaveData(kFirstBoxDestroyed, "1", DataType::IntV);
  }
}

void ShopBox::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().name() == names::kBoxDestroyer) inDestroyer_ = false;
}

engine::Sequence ShopBox::ClearTime() {
  co_await engine::WaitSeconds(0.2f);
  PlaySourceOf(world(), names::kLaserTrashSound);
  for (;;) {
    // Carried off or moved out of the zone meanwhile: not this box, not now.
    if (Carried() || !inDestroyer_) {
      IsDestroyed = true;
      co_return;
    }
    // A box dropped in while the player stands at the bin goes too, not
    // only the one waiting when the player walks up.
    if (_Dumpset && (_Dumpset->IsBussy || _Dumpset->PlayerAtBin())) {
      CleanObject();
      co_return;
    }
    co_await engine::WaitFrame{};
  }
}

void ShopBox::CleanObject() {
  if (_Controller) {
    if (!IDInformation.empty()) _Controller->RemoveObject(IDInformation);
    _Controller->SpawnNotification({ItemName + " HAS REMOVED"});
  }
  if (InteractedOBJ) world().Destroy(&InteractedOBJ->gameObject());
  world().Destroy(&gameObject());
}
