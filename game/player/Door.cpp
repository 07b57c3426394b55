/*
 * Turns a door by a signed angle counted from its present rotation, with a single running sequence
 * kept in swing_. Use and CheckDoor differ only in how they learn the door's state; both hand the
 * angle and the direction to Swing. Swing picks the sound by the door's first child and, for the
 * front door, also updates the shared closed flag.
 */
#include "game/player/Door.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/SceneNames.h"
#include "game/player/BooleanManager.h"

namespace SceneNames = ShoppingScripts::SceneNames;

void Door::Start() {
  opened = false;
  const std::string& name = gameObject().name();
  // A "+" in the name marks a door hung the other way round.
  TargetRotation = name.find('+') != std::string::npos ? -90.0f : 90.0f;
  // This name overrides the sign chosen above, so such a door makes a half turn.
  if (name == SceneNames::kDoorOpener) TargetRotation = 180;
}

engine::Sequence Door::LoadingDoor(bool Status) {
  // With a TargetRotation of 90, Status false opens by -90 degrees and Status true closes by +90,
  // which cancels it.
  return Swing(Status ? TargetRotation : -TargetRotation, !Status);
}

void Door::Use(bool Status) {
  // Two running turns would each keep writing their own end rotation, so the older one is stopped
  // first.
  if (swing_) StopSequence(swing_);
  swing_ = StartSequence(LoadingDoor(Status));
}

void Door::CheckDoor() {
  bool Status = gameObject().name() != "dooropen";
  if (swing_) StopSequence(swing_);
  // Here Status true is the opening, the other way round from LoadingDoor.
  swing_ = StartSequence(Swing(Status ? TargetRotation : -TargetRotation, Status));
  gameObject().SetName(Status ? "dooropen" : "doorclose");
}

engine::Sequence Door::Swing(float turn, bool opening) {
  glm::vec3 euler = transform().localEulerAngles();
  glm::quat end = engine::EulerToQuat({euler.x, euler.y + turn, euler.z});

  // A door without children turns silently and leaves the store's flag as it is.
  if (transform().childCount() > 0) {
    if (transform().GetChild(0)->gameObject().name() == SceneNames::kCloseStatus) {
      PlaySound(SceneNames::kMetalBellSound);
      if (auto* flags = world().FindObjectOfType<BooleanManager>()) flags->IsClosed = !opening;
    } else {
      PlaySound(opening ? SceneNames::kOpenDoorSound : SceneNames::kDoorCloseSound);
    }
  }

  // The end rotation is reached on the first frame and held for the swing.
  float elapsed = 0;
  while (elapsed < kSwingSeconds) {
    elapsed += world().time().deltaTime;
    transform().SetLocalRotation(end);
    co_await engine::WaitFrame{};
  }
  transform().SetLocalRotation(end);
}

void Door::PlaySound(std::string_view objectName) const {
  engine::GameObject* object = world().Find(objectName);
  engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) {
    engine::LogWarning("No sound to play for the door: " + std::string(objectName));
    return;
  }
  source->Play();
}
