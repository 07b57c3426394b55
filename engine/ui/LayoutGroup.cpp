/*
 * Lines up the active children that have a RectTransform by writing their anchors and positions,
 * while a cursor sums the lengths and gaps used so far. Lengths along the axis are read from the
 * children, so a nested group that fits its content has to be applied before its parent; depth
 * gives the order for that.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

int LayoutGroup::depth() const {
  int d = 0;
  for (const Transform* t = transform().parent(); t; t = t->parent()) ++d;
  return d;
}

void LayoutGroup::Apply() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const bool vertical = axis == LayoutAxis::Vertical;
  const float padLeft = padding.x, padRight = padding.y, padTop = padding.z, padBottom = padding.w;
  float cursor = 0;
  int placed = 0;
  for (Transform* t : transform().children()) {
    GameObject& child = t->gameObject();
    if (!child.activeSelf()) continue;
    RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) continue;
    // Gaps go only between placed children; skipped ones leave none.
    if (placed++ > 0) cursor += spacing;
    glm::vec2 scale(t->localScale());
    if (vertical) {
      // Hang from the top edge, so the list grows downwards.
      rt->anchorMin.y = rt->anchorMax.y = 1;
      float h = rt->sizeDelta.y * scale.y;
      // y is the pivot's offset from the top edge and falls downwards. With padTop 10, cursor 50,
      // h 40 and pivot 0.5 it is -10 - 50 - 20 = -80, so the child's top sits at -60.
      rt->anchoredPosition.y = -padTop - cursor - h * (1 - rt->pivot.y);
      cursor += h;
      if (controlChildSize) {
        rt->anchorMin.x = 0;
        rt->anchorMax.x = 1;
        // With anchors at both edges sizeDelta is the difference from the parent's width. Padding
        // of 10 left and 20 right gives -30, and pivot 0.5 gives x = 10 - 15 = -5, so the child
        // runs from 10 to 20 short of the right edge.
        rt->sizeDelta.x = -(padLeft + padRight);
        rt->anchoredPosition.x = padLeft - rt->pivot.x * (padLeft + padRight);
      }
    } else {
      rt->anchorMin.x = rt->anchorMax.x = 0;
      float w = rt->sizeDelta.x * scale.x;
      rt->anchoredPosition.x = padLeft + cursor + w * rt->pivot.x;
      cursor += w;
      if (controlChildSize) {
        rt->anchorMin.y = 0;
        rt->anchorMax.y = 1;
        rt->sizeDelta.y = -(padTop + padBottom);
        rt->anchoredPosition.y = padBottom - rt->pivot.y * (padTop + padBottom);
      }
    }
  }
  if (fitContent) {
    // Starts from the current size so that the other axis keeps its extent. With no children
    // placed, only the padding remains along the axis.
    glm::vec2 size = self->LocalRect().size();
    if (vertical) {
      size.y = padTop + cursor + padBottom;
    } else {
      size.x = padLeft + cursor + padRight;
    }
    self->SetSize(size);
  }
}

void LayoutGroup::OnEnable() { UISystem::Of(world()).RegisterLayout(this); }

void LayoutGroup::OnDisable() {
  if (UISystem* ui = world().GetSystem<UISystem>()) ui->UnregisterLayout(this);
}

}  // namespace engine
