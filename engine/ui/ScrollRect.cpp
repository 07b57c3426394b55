/*
 * Moves a content rectangle inside a view and converts its place to and from a 0 to 1 position on
 * each axis. Both directions compare canvas-unit rectangles: the length of content that does not
 * fit is the hidden length, and the position is the share of it lying before the view's lower or
 * left edge. A drag moves the content first and lets Clamp pull it back, while the setters clamp
 * the position beforehand. Listeners hear of a change once the content is in its final place.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

float ScrollRect::NormalizedPosition(int axis) const {
  RectTransform* view = ViewRect();
  RectTransform* c = content.get();
  if (!view || !c) return 0;
  UIRect v = view->CanvasRect();
  UIRect r = c->CanvasRect();
  float hidden = r.size()[axis] - v.size()[axis];
  // Content that fits has nothing to divide by, so the answer is one of the two ends, chosen by
  // which side of the view's edge the content starts on.
  if (hidden <= 0) return v.min[axis] > r.min[axis] ? 1.0f : 0.0f;
  // With a view from 0 to 100 and content from -150 to 150, 200 units are hidden and the result is
  // 150 / 200 = 0.75.
  return (v.min[axis] - r.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float position) {
  RectTransform* view = ViewRect();
  RectTransform* c = content.get();
  if (!view || !c || !std::isfinite(position)) return;
  position = std::clamp(position, 0.0f, 1.0f);
  UIRect v = view->CanvasRect();
  UIRect r = c->CanvasRect();
  float hidden = r.size()[axis] - v.size()[axis];
  // Content shorter than the view: 1 puts its top at the view's top.
  float wantedMin = v.min[axis] - position * hidden;
  float shift = wantedMin - r.min[axis];
  // A shift this small counts as no move, so setting the current position again raises no event.
  if (std::abs(shift) < 1e-4f) return;
  glm::vec2 p = c->position();
  p[axis] += shift;
  c->SetPosition(p);
  onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float position) {
  SetNormalizedPosition(1, position);
}
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  SetNormalizedPosition(0, position);
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& event) {
  RectTransform* c = content.get();
  RectTransform* view = ViewRect();
  if (!c || !view) return;
  float pixelsPerUnit = c->ScaleFactor(c->DefaultScreenSize());
  // Pointer travel comes in pixels: at a scale of 2, a drag of 10 pixels moves the content 5
  // units.
  glm::vec2 delta = event.delta / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  if (delta == glm::vec2(0)) return;
  c->SetPosition(c->position() + delta);
  Clamp();
  onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

// No elastic overshoot: a drag stops where the content's edge meets the view's.
void ScrollRect::Clamp() {
  RectTransform* c = content.get();
  RectTransform* view = ViewRect();
  // Both pointers are used unchecked, so a caller must test them first, as OnDrag does.
  UIRect v = view->CanvasRect();
  UIRect r = c->CanvasRect();
  glm::vec2 shift{0};
  for (int axis = 0; axis < 2; ++axis) {
    float hidden = r.size()[axis] - v.size()[axis];
    // Content that fits is pinned by its upper edge: 60 units in a view from 0 to 100 give hidden
    // = -40, so its lower edge goes to 40 and its top to 100.
    float position =
        hidden <= 0 ? 1.0f : std::clamp((v.min[axis] - r.min[axis]) / hidden, 0.0f, 1.0f);
    shift[axis] = (v.min[axis] - position * hidden) - r.min[axis];
  }
  // A locked axis stays where it was placed, even when that lies outside the limits.
  if (!horizontal) shift.x = 0;
  if (!vertical) shift.y = 0;
  if (shift != glm::vec2(0)) c->SetPosition(c->position() + shift);
}

}  // namespace engine
