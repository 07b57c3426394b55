/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Changes from code, from a new limit and from the pointer all end in Set, which limits and stores
 * the value, moves the rectangles and then notifies. A pointer position first becomes a fraction
 * of the slider's screen rectangle and goes through SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Brings the starting value into the range and places the rectangles without raising an event.
void Slider::Awake() { Set(value_, false); }

void Slider::SetMinValue(float v) {
  if (!std::isfinite(v) || v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (!std::isfinite(v) || v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // A reversed range works too: from 10 down to 0, the value 4 gives -6 / -10 = 0.6.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  if (!std::isfinite(t)) return;
  Set(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;  // keep a sane value rather than poison every reader
  // The limits may be in either order, but std::clamp needs the lower one first.
  float lo = std::min(minValue_, maxValue_);
  float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, since a new limit moves the fraction: 5 of 10 is 0.5, 5 of
  // 20 is 0.25.
  UpdateVisuals();
  // Comes last, so a listener reading the slider finds the new value and the moved rectangles.
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    // A reversed fill grows from the far end: a fraction of 0.25 spans 0.75 to 1.
    fill->anchorMin[axis] = reversed ? 1 - t : 0;
    fill->anchorMax[axis] = reversed ? 1 : t;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
  }
}

void Slider::SetFromPointer(glm::vec2 screenPos) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  UIRect r = rt->ScreenRect();
  bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  float length = r.size()[axis];
  // Guards the division; the rectangle is empty when the slider is on no screen-space canvas.
  if (length <= 0) return;
  float t = (screenPos[axis] - r.min[axis]) / length;
  SetNormalizedValue(reversed ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnBeginDrag(const PointerEventData&) {}

void Slider::OnDrag(const PointerEventData& event) {
  if (IsInteractable()) SetFromPointer(event.position);
}

}  // namespace engine
