#pragma once
// A door leaf that turns about its vertical axis when used. The door whose
// first child is named "CloseStatus" is the store's front door: using it
// opens the store to customers or closes it again.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

class Door final : public engine::Behaviour<Door> {
 public:
  static constexpr float kSwingSeconds = 0.7f;

  bool opened = false;        // open as tracked by the interact button
  bool IsInisilized = false;  // the interact button is bound to this door
  float TargetRotation = 90;  // degrees turned per use

  void Start() override;

  // Turns by +TargetRotation with Status true, -TargetRotation with false.
  // Status is the door's `opened` before this use: false opens it.
  engine::Sequence LoadingDoor(bool Status);
  // Starts LoadingDoor(Status) on this door, replacing a turn still running,
  // so the door ends at the newest turn's rotation.
  void Use(bool Status);
  // A toggle for scene wiring that keeps the state in the object's name:
  // any name but "dooropen" opens the door and renames it "dooropen"; the
  // next call closes it and renames it "doorclose".
  void CheckDoor();

 private:
  engine::Sequence Swing(float turn, bool opening);
  void PlaySound(std::string_view objectName) const;

  engine::SequenceId swing_;
};
