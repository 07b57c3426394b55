#pragma once
// A scroll view: a content rectangle moved inside a viewport (the scroll
// view's own rectangle when no viewport is set). A drag past the drag
// threshold scrolls it and cancels the click of a button under the finger.
// verticalNormalizedPosition is 1 with the content's top at the viewport's
// top and 0 with its bottom at the viewport's bottom.

#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ScrollRect final : public Behaviour<ScrollRect>, public DragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;

  UIEvent<glm::vec2> onValueChanged;  // normalized position

  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float position);

  bool DragsImmediately() const override { return false; }
  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData&) override {}

 private:
  RectTransform* ViewRect() const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(int axis, float position);
  void Clamp();
};

}  // namespace engine
