#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

// A copy is a new stick at rest: it feeds under an id of its own.
Joystick::Joystick(const Joystick& other)
    : Behaviour<Joystick>(other),
      horizontalAxis(other.horizontalAxis),
      verticalAxis(other.verticalAxis),
      deadZone(other.deadZone),
      handleRange(other.handleRange),
      handle(other.handle) {}

// Turns a finger's position into a deflection of at most length 1 and feeds it to Input as two
// axes. The first pointer down claims the stick through pointerId_, and other pointers' drags and
// ups are ignored until Release. DragTo works out the deflection, moves the handle and calls Feed,
// which takes a source id on first use.
void Joystick::OnPointerDown(const PointerEventData& event) {
  if (held()) return;  // a second finger on the same stick is ignored
  pointerId_ = event.pointerId;
  DragTo(event.position);
}

void Joystick::OnDrag(const PointerEventData& event) {
  if (event.pointerId == pointerId_) DragTo(event.position);
}

void Joystick::OnPointerUp(const PointerEventData& event) {
  if (event.pointerId == pointerId_) Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::DragTo(glm::vec2 screenPos) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  UIRect area = rt->ScreenRect();
  float radius = std::min(area.size().x, area.size().y) * 0.5f * handleRange;
  if (radius <= 0) return;
  // For a 200x200 pixel area and handleRange 1 the radius is 100: a finger 50 right of the centre
  // gives 0.5, and one 120 right gives 1.2, which is cut to 1 below.
  glm::vec2 v = (screenPos - area.center()) / radius;
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length > 1) v /= length;
  if (RectTransform* h = handle.get()) {
    // The finger is measured in screen pixels but the handle moves in local units, so its travel
    // is worked out from LocalRect.
    UIRect local = rt->LocalRect();
    h->anchoredPosition = v * std::min(local.size().x, local.size().y) * 0.5f * handleRange;
  }
  // The dead zone zeroes only the reported value; the handle has already followed the finger.
  value_ = length < deadZone ? glm::vec2(0) : v;
  Feed();
}

void Joystick::Release() {
  pointerId_ = -1;
  value_ = glm::vec2(0);
  if (RectTransform* h = handle.get()) h->anchoredPosition = glm::vec2(0);
  // Id 0 means nothing was fed yet. A taken id is kept and used again on the next press.
  if (sourceId_ != 0) {
    if (Input* input = world().GetSystem<Input>()) input->ReleaseSource(sourceId_);
  }
}

void Joystick::Feed() {
  Input& input = world().GetOrAddSystem<Input>();
  if (sourceId_ == 0) sourceId_ = input.NewSourceId();
  if (!horizontalAxis.empty()) input.SetSourceAxis(sourceId_, horizontalAxis, value_.x);
  if (!verticalAxis.empty()) input.SetSourceAxis(sourceId_, verticalAxis, value_.y);
}

}  // namespace engine
