#pragma once
// The first-run outline hints: the five objects the player should use next
// (the computer, the store door, the first small and big boxes, the checkout)
// blink with an outline. The player's actions, the first customer and scene
// events ask this one component to start or stop a blink.

#include <span>

#include "engine/core/Component.h"

namespace engine {
class Outline;
}  // namespace engine

class MeshOutlines : public engine::Behaviour<MeshOutlines> {
 public:
  engine::Ref<engine::Outline> Computer;
  engine::Ref<engine::Outline> doorStatus;
  engine::Ref<engine::Outline> bigBox;  // found at run time (findbigbox)
  engine::Ref<engine::Outline> Cashier;
  engine::Ref<engine::Outline> smallbox;  // found at run time (findsmallbox)

  // The first one created.
  static MeshOutlines* _instance();

  void Awake() override;

  // Only while "computeroutline" is 0 or 1 (the computer opened at most once).
  void SetComputerOutline();
  // After 1 s; a switch-off before then cancels it.
  void SetDoorOutline();
  void SetSmallBoxOutline();
  void SetBigBoxOutline();
  void SetCashierOutline();

  // Blink at `rate` seconds a phase, without switching the outline on first.
  void StartComputerBlinking(float rate);
  void StartDoorBlinking(float rate);
  void StartBigBoxBlinking(float rate);
  void Startsmallboxblinking(float rate);
  void StartCashierBlinking(float rate);

  // The outline on or below the active "Interactive Box" ("BigBox") blinks
  // after 1 s; without such an object nothing happens.
  void findsmallbox();
  void findbigbox();

  void Turnoffsmallboxoutline();
  void Turnoffbigboxoutline();
  void turnoffdooroutline();
  // Stops the computer, door and cashier blinks.
  void TurnOffOutline();
  // Puts the checkout hint out again. Run by name, 8 s after it was lit; kept
  // here rather than on the customer, which may be gone by then.
  void turnoffcashieroutline();

  // Whether that outline's blink runs (for tests and the runner).
  bool blinking(const engine::Ref<engine::Outline>& outline) const;

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  struct Blink {
    engine::SequenceId id;
  };
  Blink& BlinkOf(const engine::Ref<engine::Outline>& outline);
  const Blink* BlinkOf(const engine::Ref<engine::Outline>& outline) const;
  void StartBlinking(engine::Ref<engine::Outline>& outline, Blink& blink, float rate);
  void StopBlinking(engine::Ref<engine::Outline>& outline, Blink& blink);
  void SwitchOn(engine::Ref<engine::Outline>& outline);
  engine::Sequence Blinking(engine::Ref<engine::Outline> outline, Blink* blink, float rate);
  // The delayed halves of SetDoorOutline and the two finds.
  void DoorOutlineNow();

  Blink computerBlink_, doorBlink_, bigBoxBlink_, cashierBlink_, smallBoxBlink_;
};
