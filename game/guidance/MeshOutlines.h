#pragma once
// The first-run outline hints. For now only the operations the player's
// actions call; the blinking outlines themselves come with the guidance.

#include "engine/core/Component.h"

class MeshOutlines : public engine::Behaviour<MeshOutlines> {
 public:
  // The first one created.
  static MeshOutlines* _instance();

  void Awake() override;

  // Stops the computer, door and cashier blinks.
  void TurnOffOutline();
  // Stops the door blink.
  void turnoffdooroutline();
  // Starts the door blink (after the first box is thrown away).
  void SetDoorOutline();
};
