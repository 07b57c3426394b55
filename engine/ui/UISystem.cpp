/*
 * Lays out, hit-tests, operates and draws the screen-space UI of one world. Hit tests and drawing
 * share a scheme: apply the layouts, sort the active overlay root canvases, then walk each tree,
 * passing frame, group state and clip down by value. Drawing visits a parent before its children
 * and hit testing goes the opposite way, which finds the top-most graphic first. A press looks up
 * its handlers once and keeps them as handles in a Pointer until the release, because handlers may
 * alter both the tree and the pointer list.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFrame.h"

namespace engine {

namespace {

constexpr float kHuge = std::numeric_limits<float>::max();
// Stands for "not clipped"; DrawTree compares against this exact value.
const UIRect kNoClip{{-kHuge, -kHuge}, {kHuge, kHuge}};

// The runner's taps use a pointer id no device hands out.
constexpr int kTapPointer = -1000;

// What the tree walks need of one object, found in one pass. The UI's own
// classes are final, so an exact type match is enough for them; other
// components pay one dynamic_cast to see whether they draw.
struct NodeParts {
  const RectTransform* rect = nullptr;
  const CanvasGroup* group = nullptr;
  bool masks = false;
  const Graphic* graphic = nullptr;
};

// The first enabled canvas group and the first active graphic in component order win, while a
// single enabled mask is enough to make the object clip.
NodeParts Scan(const GameObject& o) {
  NodeParts parts;
  for (const auto& owned : o.components()) {
    const Component* c = owned.get();
    const std::type_info& type = typeid(*c);
    if (type == typeid(Transform)) continue;
    if (type == typeid(RectTransform)) {
      parts.rect = static_cast<const RectTransform*>(c);
    } else if (type == typeid(CanvasGroup)) {
      if (!parts.group && c->enabled()) parts.group = static_cast<const CanvasGroup*>(c);
    } else if (type == typeid(RectMask2D)) {
      parts.masks = parts.masks || c->enabled();
    } else if (parts.graphic) {
      continue;
    } else if (type == typeid(Image) || type == typeid(Text)) {
      if (c->isActiveAndEnabled()) parts.graphic = static_cast<const Graphic*>(c);
    } else if (type == typeid(Button) || type == typeid(Canvas) || type == typeid(LayoutGroup)) {
      continue;
    } else if (auto* g = dynamic_cast<const Graphic*>(c); g && g->isActiveAndEnabled()) {
      parts.graphic = g;
    }
  }
  return parts;
}

// An object counts as being under itself.
bool IsUnder(const GameObject& node, const GameObject& ancestor) {
  for (const Transform* t = &node.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

// Calls `fn` on every live handler of this kind on the object. The list is
// taken first, since a handler may add or remove components.
template <class Handler, class Fn>
void SendTo(GameObject* object, Fn&& fn) {
  if (!object) return;
  std::vector<Ref<Component>> targets;
  for (const auto& c : object->components()) {
    if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  }
  for (Ref<Component>& target : targets) {
    // Tested again because a handler called earlier in this loop may have destroyed or disabled
    // the component. The cast cannot fail, since the same component passed it when the list was
    // made.
    if (Component* c = target.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
  }
}

std::string Quoted(const GameObject& o) { return engine::Quoted(o.name()); }

}  // namespace

UISystem::UISystem(World& world) : world_(world) {
  // Canvases and layouts enabled before the system existed.
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    if (c->isActiveAndEnabled()) canvases_.emplace_back(c);
  }
  for (LayoutGroup* g : world.FindObjectsOfType<LayoutGroup>()) {
    if (g->isActiveAndEnabled()) layouts_.emplace_back(g);
  }
}

UISystem::~UISystem() = default;

UISystem& UISystem::Of(World& world) { return world.GetOrAddSystem<UISystem>(); }

void UISystem::SetScreenSize(glm::vec2 pixels) {
  // A size with a zero or negative side is ignored and the previous one stays in force.
  if (pixels.x > 0 && pixels.y > 0) screenSize_ = pixels;
}

// ---- registration ----

void UISystem::RegisterCanvas(Canvas* canvas) {
  for (const Ref<Canvas>& c : canvases_) {
    // The constructor may have listed it already; a second entry would draw the canvas twice.
    if (c.get() == canvas) return;
  }
  canvases_.emplace_back(canvas);
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
  // Handles whose canvas is gone are swept out on the same pass.
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UISystem::RegisterLayout(LayoutGroup* group) {
  for (const Ref<LayoutGroup>& g : layouts_) {
    // A second entry would apply the group twice in every pass.
    if (g.get() == group) return;
  }
  layouts_.emplace_back(group);
}

void UISystem::UnregisterLayout(LayoutGroup* group) {
  std::erase_if(layouts_, [group](const Ref<LayoutGroup>& g) { return !g || g.get() == group; });
}

void UISystem::ApplyLayouts() {
  if (layouts_.empty()) return;
  // Must come first: the sort and the loop below use the handles without checking them.
  std::erase_if(layouts_, [](const Ref<LayoutGroup>& g) { return !g; });
  // Inner lists first, so an outer list stacks them at their fitted size.
  // Insertion sort: stable, already in order after the first pass, no buffer.
  for (size_t i = 1; i < layouts_.size(); ++i) {
    // Deeper groups move to the front, so depths 1, 3, 2 become 3, 2, 1. The strict comparison
    // leaves equal depths in their existing order.
    for (size_t j = i; j > 0 && layouts_[j - 1]->depth() < layouts_[j]->depth(); --j) {
      std::swap(layouts_[j - 1], layouts_[j]);
    }
  }
  for (const Ref<LayoutGroup>& g : layouts_) {
    if (g->isActiveAndEnabled()) g->Apply();
  }
}

void UISystem::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (const Ref<Canvas>& c : canvases_) {
    Canvas* canvas = c.get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    // A nested canvas is reached by the walk of its root's tree, so listing it here would visit it
    // twice.
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay || !canvas->isRoot()) continue;
    out.push_back(canvas);
  }
  // Insertion sort: stable, few canvases, no buffer to allocate.
  for (size_t i = 1; i < out.size(); ++i) {
    // Lowest sortingOrder first, which is drawing order; HitTest reads the list backwards.
    // Canvases of equal order keep their registration order.
    for (size_t j = i; j > 0 && out[j - 1]->sortingOrder > out[j]->sortingOrder; --j) {
      std::swap(out[j - 1], out[j]);
    }
  }
}

// ---- hit testing ----

namespace {

// What canvas groups pass down the tree: the product of their alphas, and whether graphics may
// take touches.
struct GroupState {
  float alpha = 1;
  bool blocks = true;
};

GroupState Combine(const GroupState& parent, const CanvasGroup* g) {
  GroupState s = parent;
  if (g) {
    // A group that ignores its parents starts afresh: below an alpha of 0.5, its own 0.8 stays 0.8
    // instead of becoming 0.4.
    if (g->ignoreParentGroups) {
      s.alpha = g->alpha;
      s.blocks = g->blocksRaycasts;
    } else {
      s.alpha *= g->alpha;
      s.blocks = s.blocks && g->blocksRaycasts;
    }
  }
  return s;
}

bool Masks(const GameObject& node) { return Scan(node).masks; }

// Visits the tree in reverse draw order (children last to first, then the
// node), so the first graphic that takes the point is the top-most one.
bool HitTree(const GameObject& node, const NodeParts& parts, const detail::UIFrame& frame,
             glm::vec2 p, GroupState state, UIRect clip, std::vector<GameObject*>* all,
             GameObject*& top) {
  if (!node.activeInHierarchy()) return false;
  state = Combine(state, parts.group);
  if (state.alpha <= 0) return false;
  UIRect rect = frame.CanvasRect();
  if (parts.masks) {
    clip = clip.Intersect(rect);
    // The mask limits its whole subtree, so a point outside it cannot hit anything further down.
    if (!clip.Contains(p)) return false;
  }
  const auto& children = node.transform().children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const GameObject& child = (*it)->gameObject();
    if (!child.activeSelf()) continue;
    NodeParts childParts = Scan(child);
    // Without a list, the first hit ends the walk. With one, the walk goes on and collects hits
    // from the top-most down.
    if (HitTree(child, childParts, detail::ChildFrame(frame, child, childParts.rect), p, state,
                clip, all, top) &&
        !all)
      return true;
  }
  // Tested after the children, because a child group that ignores its parents may take touches
  // although this one does not.
  if (!state.blocks) return false;
  const Graphic* g = parts.graphic;
  if (!g || !g->raycastTarget || !rect.Contains(p) || !clip.Contains(p)) return false;
  GameObject* hit = &g->gameObject();
  if (!top) top = hit;
  if (all) all->push_back(hit);
  return true;
}

}  // namespace

GameObject* UISystem::HitTest(glm::vec2 screenPos, std::vector<GameObject*>* all) {
  // Brings positions up to date, so a hit test made after a change in the same frame sees the new
  // layout.
  ApplyLayouts();
  SortedCanvases(sortScratch_);
  GameObject* top = nullptr;
  for (auto it = sortScratch_.rbegin(); it != sortScratch_.rend(); ++it) {
    const Canvas* canvas = *it;
    float scale = canvas->ScaleFactor(screenSize_);
    // The walk compares in canvas units: at a scale of 2, pixel 300 is unit 150.
    glm::vec2 p = screenPos / scale;
    const GameObject& root = canvas->gameObject();
    if (HitTree(root, Scan(root), detail::RootFrame(root, screenSize_), p, {}, kNoClip, all, top) &&
        !all)
      break;
  }
  return top;
}

GameObject* UISystem::Raycast(glm::vec2 screenPos) { return HitTest(screenPos, nullptr); }

std::vector<GameObject*> UISystem::RaycastAll(glm::vec2 screenPos) {
  std::vector<GameObject*> all;
  HitTest(screenPos, &all);
  return all;
}

UIRect UISystem::ScreenRectOf(const GameObject& object) const {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  return rt ? rt->ScreenRect(screenSize_) : UIRect{};
}

// ---- pointers ----

UISystem::Pointer* UISystem::FindPointer(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// The reference points into pointers_, so it must not be used after an entry is added or removed,
// which a handler can cause.
UISystem::Pointer& UISystem::PointerFor(int id) {
  if (Pointer* p = FindPointer(id)) return *p;
  pointers_.push_back(Pointer{});
  pointers_.back().id = id;
  return pointers_.back();
}

bool UISystem::pointerOverUI(int id) const {
  for (const Pointer& p : pointers_) {
    // Only a held pointer counts, and the answer is the one found at the press, wherever it has
    // moved since.
    if (p.id == id) return p.down && p.overUI;
  }
  return false;
}

void UISystem::PointerDown(int id, glm::vec2 screenPos) {
  if (Pointer* old = FindPointer(id); old && old->down) {
    // A down without its up (a lost event): let go of the old press quietly.
    old->eligibleForClick = false;
    // Its handlers still get their release, and the end of a drag, at the last known position. The
    // entry is erased, so the new press starts from a clean one.
    PointerUp(id, old->position);
  }
  GameObject* hit = Raycast(screenPos);

  // Pressing the focused field or something inside it keeps the focus; pressing elsewhere ends the
  // edit.
  if (InputField* field = focused_.get(); field && !(hit && IsUnder(*hit, field->gameObject()))) {
    Unfocus();
  }

  Pointer& p = PointerFor(id);
  p.down = true;
  p.overUI = hit != nullptr;
  p.position = p.pressPosition = screenPos;
  p.dragging = false;
  p.eligibleForClick = true;
  PointerEventData data{id, screenPos, screenPos, {0, 0}};

  // Each kind is looked up separately, so one press can concern several objects, such as a button
  // for the click and the list around it for the drag.
  GameObject* downObject = FindHandlerObject<PointerDownHandler>(hit);
  GameObject* clickObject = FindHandlerObject<PointerClickHandler>(hit);
  GameObject* dragObject = FindHandlerObject<DragHandler>(hit);
  // Without a press handler the click object stands in, so that it still hears of the release.
  p.pressObject = downObject ? downObject : clickObject;
  p.clickObject = clickObject;
  p.dragObject = dragObject;

  // Handlers may press other pointers or change the tree: hold only handles.
  Ref<GameObject> down = downObject;
  SendTo<PointerDownHandler>(down.get(), [&](PointerDownHandler& h) { h.OnPointerDown(data); });

  // Looked up again because a handler may have released this pointer, or added another and moved
  // the storage, leaving p dangling.
  Pointer* again = FindPointer(id);
  if (!again) return;
  GameObject* drag = again->dragObject.get();
  bool immediate = false;
  SendTo<DragHandler>(drag, [&](DragHandler& h) { immediate = immediate || h.DragsImmediately(); });
  if (immediate) {
    // Set before the call, so a release made from within OnBeginDrag still sends OnEndDrag.
    again->dragging = true;
    SendTo<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(data); });
  }
}

void UISystem::PointerMove(int id, glm::vec2 screenPos) {
  Pointer* p = FindPointer(id);
  if (!p || !p->down) return;
  // The step since the last event has to be taken before the stored position is overwritten.
  PointerEventData data{id, screenPos, p->pressPosition, screenPos - p->position};
  // Updated below the threshold too, so the first OnDrag carries just the latest step and not the
  // whole travel since the press.
  p->position = screenPos;
  GameObject* drag = p->dragObject.get();
  if (!drag) return;
  if (!p->dragging) {
    glm::vec2 travel = screenPos - p->pressPosition;
    // Measures the straight line from the press, not the path: with a threshold of 10, a travel of
    // (6, 8) has length 10 and starts the drag.
    if (std::sqrt(travel.x * travel.x + travel.y * travel.y) < dragThreshold) return;
    p->dragging = true;
    // A drag taken by another element (a list under a button) cancels the click.
    if (p->pressObject.get() != drag) {
      p->eligibleForClick = false;
      Ref<GameObject> press = p->pressObject;
      // Cleared before the call, so the real release later sends no second OnPointerUp.
      p->pressObject = nullptr;
      SendTo<PointerUpHandler>(press.get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    }
    SendTo<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(data); });
  }
  SendTo<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
}

void UISystem::PointerUp(int id, glm::vec2 screenPos) {
  Pointer* p = FindPointer(id);
  if (!p || !p->down) return;
  PointerEventData data{id, screenPos, p->pressPosition, screenPos - p->position};
  // Copied and erased before any handler runs: handlers then find the pointer released and may
  // press the same id again.
  Pointer state = *p;
  std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });

  SendTo<PointerUpHandler>(state.pressObject.get(),
                           [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // A drag handled by the pressed object itself leaves the click possible; one taken by another
  // object has already ruled it out.
  if (state.eligibleForClick && state.clickObject) {
    // Cast after OnPointerUp has run, so it sees changes made there. Releasing elsewhere finds a
    // different object and gives no click.
    GameObject* under = FindHandlerObject<PointerClickHandler>(Raycast(screenPos));
    if (under && under == state.clickObject.get()) {
      SendTo<PointerClickHandler>(under, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    }
  }
  if (state.dragging) {
    SendTo<DragHandler>(state.dragObject.get(), [&](DragHandler& h) { h.OnEndDrag(data); });
  }
}

void UISystem::CancelPointers() {
  std::vector<Pointer> held;
  // Empties the live list before any handler runs. Pressed objects get their release and drags
  // their end, but no click is sent.
  held.swap(pointers_);
  for (Pointer& p : held) {
    if (!p.down) continue;
    PointerEventData data{p.id, p.position, p.pressPosition, {0, 0}};
    SendTo<PointerUpHandler>(p.pressObject.get(),
                             [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    if (p.dragging) {
      SendTo<DragHandler>(p.dragObject.get(), [&](DragHandler& h) { h.OnEndDrag(data); });
    }
  }
}

// ---- text ----

InputField* UISystem::focusedField() const { return focused_.get(); }

void UISystem::Focus(InputField* field) {
  if (focused_.get() == field) return;
  // The old field's onEndEdit listeners run while nothing has the focus.
  Unfocus();
  focused_ = field;
}

void UISystem::Unfocus() {
  Ref<InputField> field = focused_;
  // Cleared before the event, so a listener that calls Unfocus or Submit does not raise it again.
  focused_ = nullptr;
  if (InputField* f = field.get()) f->onEndEdit.Invoke(f->text());
}

void UISystem::TypeText(std::string_view utf8) {
  InputField* f = focused_.get();
  // Text for a field that is no longer interactable is dropped, though the field keeps the focus.
  if (f && f->IsInteractable()) f->Append(utf8);
}

void UISystem::Backspace() {
  InputField* f = focused_.get();
  if (f && f->IsInteractable()) f->Backspace();
}

void UISystem::Submit() { Unfocus(); }

// ---- the runner's tap ----

ClickOutcome UISystem::CheckClick(const GameObject& object) {
  // The checks go from the object's own state outwards to what surrounds it, so the reason
  // returned is more exact than a bare miss of the raycast at the end.
  auto fail = [&](ClickResult r, std::string why) {
    return ClickOutcome{r, Quoted(object) + " " + why};
  };
  if (!object.activeInHierarchy()) return fail(ClickResult::Hidden, "is hidden");
  const Canvas* canvas = detail::RootCanvasOf(object);
  if (!canvas || !canvas->isActiveAndEnabled() ||
      canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
    return fail(ClickResult::NotOnScreenCanvas, "is not on a screen canvas");
  if (const Selectable* s = object.GetComponent<Selectable>()) {
    if (!s->enabled()) return fail(ClickResult::Hidden, "has its " + s->TypeName() + " disabled");
    if (!s->interactable) return fail(ClickResult::NotInteractable, "is not interactable");
    if (!GroupsAllowInteraction(object))
      return fail(ClickResult::NotInteractable, "is under a canvas group that is not interactable");
  }
  GroupState state;
  // The same folding as Combine, but walking upwards: two groups at 0.5 give 0.25, one group that
  // lets touches through is enough to refuse, and a group that ignores its parents ends the walk.
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    state.alpha *= g->alpha;
    state.blocks = state.blocks && g->blocksRaycasts;
    if (g->ignoreParentGroups) break;
  }
  if (state.alpha <= 0) return fail(ClickResult::Hidden, "is transparent (canvas group alpha 0)");
  if (!state.blocks)
    return fail(ClickResult::NoTouchArea, "is under a canvas group that lets touches through");

  // The rectangles read below depend on the layouts.
  ApplyLayouts();
  UIRect rect = ScreenRectOf(object);
  glm::vec2 c = rect.center();
  if (rect.empty()) return fail(ClickResult::OffScreen, "has no size on screen");
  // Just the centre has to be visible, since the tap lands there.
  if (!UIRect{{0, 0}, screenSize_}.Contains(c))
    return fail(ClickResult::OffScreen, "has its centre off the screen");
  for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
    const GameObject& o = t->gameObject();
    // Starts at the parent and names the mask that hides the centre; the raycast would merely
    // report a miss.
    if (Masks(o) && !ScreenRectOf(o).Contains(c))
      return fail(ClickResult::OffScreen, "is out of view of " + Quoted(o));
  }
  GameObject* hit = Raycast(c);
  if (!hit) return fail(ClickResult::NoTouchArea, "takes no touches at its centre");
  // A hit on a child, such as a button's label, counts as a hit on the object.
  if (!IsUnder(*hit, object)) return fail(ClickResult::Covered, "is covered by " + Quoted(*hit));
  // A button inside it would take the tap instead.
  GameObject* self = const_cast<GameObject*>(&object);
  GameObject* click = FindHandlerObject<PointerClickHandler>(hit);
  GameObject* down = FindHandlerObject<PointerDownHandler>(hit);
  // Compares the kind of handler the object itself has, clicks before presses. An object with
  // neither gets null and skips the test for an inner handler.
  GameObject* handler = FindHandlerObject<PointerClickHandler>(self) == self  ? click
                        : FindHandlerObject<PointerDownHandler>(self) == self ? down
                                                                              : nullptr;
  if (handler && handler != self)
    return fail(ClickResult::Covered, "is covered by " + Quoted(*handler));
  return {ClickResult::Clicked, Quoted(object) + " clicked"};
}

ClickOutcome UISystem::Click(GameObject& object) {
  ClickOutcome outcome = CheckClick(object);
  if (!outcome.clicked()) return outcome;
  // CheckClick has applied the layouts, so this is the centre it tested.
  glm::vec2 c = ScreenRectOf(object).center();
  // The tap takes the ordinary pointer path, including focus changes. The outcome returned was
  // settled before the handlers ran.
  PointerDown(kTapPointer, c);
  PointerUp(kTapPointer, c);
  return outcome;
}

// ---- drawing ----

namespace {

void DrawTree(const GameObject& node, const NodeParts& parts, const detail::UIFrame& frame,
              GroupState state, UIRect clip, float pixels, int order,
              std::vector<UIDrawItem>& out) {
  if (!node.activeInHierarchy()) return;
  state = Combine(state, parts.group);
  if (state.alpha <= 0) return;
  UIRect rect = frame.CanvasRect();
  // The mask clips its own graphic as well as everything under it.
  if (parts.masks) clip = clip.Intersect(rect);
  // Added before the children, so that they are drawn over it.
  if (const Graphic* g = parts.graphic) {
    UIDrawItem item;
    item.graphic = g;
    item.rect = {rect.min * pixels, rect.max * pixels};
    // The unclipped value is passed on as it is: multiplying the largest float by a scale above 1
    // would overflow to infinity and no longer equal kNoClip.
    item.clip = clip == kNoClip ? kNoClip : UIRect{clip.min * pixels, clip.max * pixels};
    item.alpha = state.alpha;
    // Pixels per unit of the element itself: a canvas scale of 2 and an element scale of 0.5 give
    // 1. The absolute value keeps it positive for a flipped element.
    item.scale = pixels * std::abs(frame.scale.y);
    item.canvasOrder = order;
    out.push_back(item);
  }
  for (Transform* t : node.transform().children()) {
    const GameObject& child = t->gameObject();
    if (!child.activeSelf()) continue;
    NodeParts childParts = Scan(child);
    DrawTree(child, childParts, detail::ChildFrame(frame, child, childParts.rect), state, clip,
             pixels, order, out);
  }
}

}  // namespace

// The same list is refilled by each call, and its items point at live graphics, so use the result
// before the next call and before those objects are destroyed.
const std::vector<UIDrawItem>& UISystem::BuildDrawList() {
  ApplyLayouts();
  drawList_.clear();
  SortedCanvases(sortScratch_);
  for (const Canvas* canvas : sortScratch_) {
    const GameObject& root = canvas->gameObject();
    DrawTree(root, Scan(root), detail::RootFrame(root, screenSize_), {}, kNoClip,
             canvas->ScaleFactor(screenSize_), canvas->sortingOrder, drawList_);
  }
  return drawList_;
}

// Keeps layouts current each frame even when nothing is hit-tested or drawn.
void UISystem::LateUpdate(float) { ApplyLayouts(); }

// The old scene's elements are going: forget presses and focus quietly.
void UISystem::SceneUnloading() {
  // Unlike CancelPointers and Unfocus, this sends no release, drag end or onEndEdit.
  pointers_.clear();
  focused_ = nullptr;
}

void UISystem::ApplicationPaused(bool paused) {
  // Held presses are let go without a click; resuming needs no action here.
  if (paused) CancelPointers();
}

}  // namespace engine
