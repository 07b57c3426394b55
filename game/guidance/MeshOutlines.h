#pragma once
// The first-run outline hints. For now only the operations the player's
// actions and the first customer call; the blinking outlines themselves
// come with the guidance. The checkout hint is a steady outline until then.

#include <span>

#include "engine/core/Component.h"

namespace engine {
class Outline;
}  // namespace engine

class MeshOutlines : public engine::Behaviour<MeshOutlines> {
 public:
  // The checkout counter's outline.
  engine::Ref<engine::Outline> CashierOutline;

  // The first one created.
  static MeshOutlines* _instance();

  void Awake() override;

  // Stops the computer, door and cashier blinks.
  void TurnOffOutline();
  // Stops the door blink.
  void turnoffdooroutline();
  // Starts the door blink (after the first box is thrown away).
  void SetDoorOutline();
  // Lights the checkout (when the first customer ever has done its shopping).
  void SetCashierOutline();
  // Puts the checkout hint out again. Run by name, 8 s after it was lit; kept
  // here rather than on the customer, which may be gone by then.
  void turnoffcashieroutline();

  std::span<const engine::NamedMethod> Methods() const override;
};
