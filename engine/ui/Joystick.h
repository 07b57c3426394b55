#pragma once
// An on-screen stick. A touch that goes down inside its rectangle drags it:
// the finger's offset from the centre, divided by the radius (half the
// smaller side times handleRange), becomes two axes in -1..1, fed to Input
// under horizontalAxis and verticalAxis. Inside the dead zone (a fraction of
// the radius) both read 0. The handle follows the finger up to the radius;
// release recentres it and the axes fall to 0.

#include <string>

#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Joystick final : public Behaviour<Joystick>,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public DragHandler {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float deadZone = 0.1f;
  float handleRange = 1;
  Ref<RectTransform> handle;

  // The stick's current deflection (0 when released or in the dead zone).
  glm::vec2 value() const { return value_; }
  bool held() const { return pointerId_ >= 0; }

  // Moves the stick as if the finger were at this screen position.
  void DragTo(glm::vec2 screenPos);
  void Release();

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnBeginDrag(const PointerEventData&) override {}
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData&) override {}
  void OnDisable() override;

  Joystick() = default;
  Joystick(const Joystick& other);

 private:
  void Feed();

  glm::vec2 value_{0};
  int pointerId_ = -1;
  int sourceId_ = 0;
};

}  // namespace engine
