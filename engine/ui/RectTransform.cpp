/*
 * Resolves an element's rectangle by going up to the root and composing a frame for each level on
 * the way back down. A frame holds the pivot's place and the accumulated scale in canvas units,
 * and the rectangle around that pivot in the element's own units. RootFrame starts the chain,
 * ChildFrame adds a level and FrameOf recurses over both; the rectangle queries and position
 * setters build on it. Frames are not cached here, so a query sees the current anchors and scales
 * but costs more the deeper the element is.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIFrame.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The pivot of `rt` in the parent's own units, and its own rectangle.
void Place(const RectTransform& rt, const UIRect& parent, glm::vec2& pivotInParent, UIRect& local) {
  glm::vec2 parentSize = parent.size();
  // The parent's rectangle is measured from its own pivot, so anchor 0 lies at parent.min, not at
  // 0.
  glm::vec2 aMin = parent.min + parentSize * rt.anchorMin;
  glm::vec2 aMax = parent.min + parentSize * rt.anchorMax;
  // In a parent 1000 wide, anchors 0.25 and 0.75 span 500, and a sizeDelta of 100 makes the width
  // 600. With equal anchors the span is 0 and sizeDelta is the whole size.
  glm::vec2 size = aMax - aMin + rt.sizeDelta;
  pivotInParent = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
  local = {-size * rt.pivot, size * (1.0f - rt.pivot)};
}

}  // namespace

namespace detail {

const Canvas* RootCanvasOf(const GameObject& object) {
  const Canvas* found = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    // Overwritten on the way up, so the outermost canvas wins, not the nearest.
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
  }
  return found;
}

bool IsRootCanvas(const GameObject& object) {
  const Canvas* c = object.GetComponent<Canvas>();
  return c && c->isRoot();
}

UIFrame RootFrame(const GameObject& object, glm::vec2 screen) {
  UIFrame f;
  glm::vec2 size = screen;
  if (const Canvas* c = object.GetComponent<Canvas>()) {
    size = c->CanvasSize(screen);
    if (c->renderMode == CanvasRenderMode::WorldSpace) {
      const RectTransform* rt = object.GetComponent<RectTransform>();
      glm::vec2 pivot = rt ? rt->pivot : glm::vec2(0.5f);
      f.local = {-size * pivot, size * (1.0f - pivot)};
      return f;
    }
  }
  // A screen-space canvas spans the screen; its pivot is its centre.
  f.origin = size * 0.5f;
  f.local = {-size * 0.5f, size * 0.5f};
  return f;
}

UIFrame ChildFrame(const UIFrame& p, const GameObject& object) {
  return ChildFrame(p, object, object.GetComponent<RectTransform>());
}

UIFrame ChildFrame(const UIFrame& p, const GameObject& object, const RectTransform* rt) {
  UIFrame f;
  f.scale = p.scale * glm::vec2(object.transform().localScale());
  if (rt) {
    glm::vec2 pivot;
    Place(*rt, p.local, pivot, f.local);
    // Uses the parent's scale, not f.scale: an element's own scale resizes it about its pivot but
    // does not move the pivot.
    f.origin = p.origin + p.scale * pivot;
  } else {
    // A plain object inside a UI tree passes its parent's rectangle on.
    f.origin = p.origin;
    // The object's local scale still counts for its children; its local position does not.
    f.local = p.local;
  }
  return f;
}

UIFrame FrameOf(const GameObject& object, glm::vec2 screen) {
  const Transform* parent = object.transform().parent();
  // An object with no parent and no canvas is treated as a root that covers the whole screen.
  if (IsRootCanvas(object) || !parent) return RootFrame(object, screen);
  return ChildFrame(FrameOf(parent->gameObject(), screen), object);
}

}  // namespace detail

using detail::FrameOf;
using detail::IsRootCanvas;
using detail::RootCanvasOf;
using Frame = detail::UIFrame;

Canvas* RectTransform::canvas() const { return const_cast<Canvas*>(RootCanvasOf(gameObject())); }

glm::vec2 RectTransform::DefaultScreenSize() const {
  if (UISystem* ui = world().GetSystem<UISystem>()) return ui->screenSize();
  if (const Canvas* c = RootCanvasOf(gameObject())) return c->referenceResolution;
  return {1920, 1080};
}

float RectTransform::ScaleFactor(glm::vec2 screenSize) const {
  const Canvas* c = RootCanvasOf(gameObject());
  return c ? c->ScaleFactor(screenSize) : 1.0f;
}

UIRect RectTransform::CanvasRect(glm::vec2 screenSize) const {
  return FrameOf(gameObject(), screenSize).CanvasRect();
}
UIRect RectTransform::CanvasRect() const { return CanvasRect(DefaultScreenSize()); }

UIRect RectTransform::ScreenRect(glm::vec2 screenSize) const {
  const Canvas* c = RootCanvasOf(gameObject());
  // Without a screen-space root there is no fixed scale to pixels, so the result is a default
  // UIRect.
  if (!c || c->renderMode != CanvasRenderMode::ScreenSpaceOverlay) return {};
  UIRect r = CanvasRect(screenSize);
  float s = c->ScaleFactor(screenSize);
  // A screen-space canvas has its bottom-left corner at 0, so scaling is enough: at a scale of 2,
  // x = 100 becomes pixel 200.
  return {r.min * s, r.max * s};
}
UIRect RectTransform::ScreenRect() const { return ScreenRect(DefaultScreenSize()); }

UIRect RectTransform::LocalRect(glm::vec2 screenSize) const {
  return FrameOf(gameObject(), screenSize).local;
}
UIRect RectTransform::LocalRect() const { return LocalRect(DefaultScreenSize()); }

glm::vec2 RectTransform::position() const {
  return FrameOf(gameObject(), DefaultScreenSize()).origin;
}

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
  const Transform* parent = transform().parent();
  if (!parent || IsRootCanvas(gameObject())) return;
  Frame p = FrameOf(parent->gameObject(), DefaultScreenSize());
  // A zero scale on an axis is replaced by 1 to avoid dividing by zero.
  glm::vec2 safeScale = glm::vec2(p.scale.x == 0 ? 1 : p.scale.x, p.scale.y == 0 ? 1 : p.scale.y);
  // Reverses ChildFrame, where the origin is p.origin + p.scale * pivot.
  SetLocalPosition((canvasPoint - p.origin) / safeScale);
}

glm::vec2 RectTransform::localPosition() const {
  const Transform* parent = transform().parent();
  // With no parent frame to resolve against, anchoredPosition itself serves, which also makes
  // SetLocalPosition store the offset unchanged.
  if (!parent || IsRootCanvas(gameObject())) return anchoredPosition;
  Frame p = FrameOf(parent->gameObject(), DefaultScreenSize());
  glm::vec2 pivotInParent;
  UIRect local;
  Place(*this, p.local, pivotInParent, local);
  return pivotInParent;
}

void RectTransform::SetLocalPosition(glm::vec2 offset) {
  // The local position is anchoredPosition plus a part fixed by the anchors and pivot, so adding
  // the difference lands on the offset in one step: from local 30 with anchored 5, asking for 50
  // makes anchored 25.
  anchoredPosition += offset - localPosition();
}

void RectTransform::SetSize(glm::vec2 size) {
  const Transform* parent = transform().parent();
  if (!parent || IsRootCanvas(gameObject())) {
    sizeDelta = size;
    return;
  }
  glm::vec2 parentSize = FrameOf(parent->gameObject(), DefaultScreenSize()).local.size();
  // Reverses the size sum in Place: 600 wide in a parent of 1000 with anchors 0.25 and 0.75 gives
  // 600 - 500 = 100. The anchors must be set before this call, as later changes to them alter the
  // size.
  sizeDelta = size - parentSize * (anchorMax - anchorMin);
}

}  // namespace engine
