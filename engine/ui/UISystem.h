#pragma once
// The UI of a world: the screen size, hit testing, pointer and text input,
// the draw list for the front end, and a tap helper for the headless runner.
//
// Draw order: canvases by sortingOrder (higher on top); inside a canvas a
// parent before its children and earlier siblings before later ones, so
// later means on top. A touch lands on the top-most Graphic that is active,
// enabled, a raycastTarget, inside every clipping mask above it, and under no
// canvas group with alpha 0 or blocksRaycasts off. Pointer events are handled
// at once, when the front end or the runner reports them, between frames.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIRect.h"

namespace engine {

class World;
class Canvas;
class Graphic;
class InputField;
class LayoutGroup;

// One graphic to draw, in draw order.
struct UIDrawItem {
  const Graphic* graphic = nullptr;  // valid until the next change of the scene
  UIRect rect;                       // screen pixels, scale applied
  UIRect clip;                       // screen pixels; draw only inside
  float alpha = 1;                   // canvas groups combined; multiply the colour's alpha
  float scale = 1;                   // screen pixels per local unit (font sizes)
  int canvasOrder = 0;
};

enum class ClickResult {
  Clicked,
  Hidden,           // inactive object, disabled component, or a group at alpha 0
  NotInteractable,  // the button or a group above it is not interactable
  Covered,          // another element takes the touch
  NoTouchArea,      // nothing on it takes touches (no raycast target, blocksRaycasts off)
  OffScreen,        // its centre is outside the screen or clipped away
  NotOnScreenCanvas,
};

struct ClickOutcome {
  ClickResult result = ClickResult::Clicked;
  std::string message;  // why nothing happened, for the runner's log
  bool clicked() const { return result == ClickResult::Clicked; }
};

class UISystem final : public System {
 public:
  explicit UISystem(World& world);
  ~UISystem() override;

  // The current world's UI system, added on first use.
  static UISystem& Of(World& world);

  glm::vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(glm::vec2 pixels);

  // Pixels a pointer must travel before a scroll view takes the drag.
  float dragThreshold = 10;

  // ---- hit testing ----
  // The object of the top-most graphic that takes a touch here, or none.
  GameObject* Raycast(glm::vec2 screenPos);
  // Every graphic that would take a touch here, top first.
  std::vector<GameObject*> RaycastAll(glm::vec2 screenPos);
  // The element's rectangle in screen pixels, or empty off screen-space canvases.
  UIRect ScreenRectOf(const GameObject& object) const;

  // ---- pointers (ids are the front end's finger or mouse-button ids) ----
  void PointerDown(int id, glm::vec2 screenPos);
  void PointerMove(int id, glm::vec2 screenPos);
  void PointerUp(int id, glm::vec2 screenPos);
  // Lets go of every pointer without clicks (the app lost focus).
  void CancelPointers();
  bool pointerOverUI(int id) const;

  // ---- text ----
  InputField* focusedField() const;
  void Focus(InputField* field);  // ends the edit of the field focused before
  void Unfocus();                 // fires the focused field's onEndEdit
  void TypeText(std::string_view utf8);
  void Backspace();
  void Submit();

  // ---- the runner's tap ----
  // Presses and releases at the centre of the element as a player's finger
  // would. Nothing happens when it is hidden, covered or not interactable;
  // the outcome says why.
  ClickOutcome Click(GameObject& object);
  // What a tap at the element's centre would do now, without tapping.
  ClickOutcome CheckClick(const GameObject& object);

  // ---- drawing ----
  // Every visible graphic of the screen-space canvases, in draw order.
  const std::vector<UIDrawItem>& BuildDrawList();

  // Lays out every layout group now (hit tests and the draw list do it first).
  void ApplyLayouts();

  // Registration, by the components themselves.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  void RegisterLayout(LayoutGroup* group);
  void UnregisterLayout(LayoutGroup* group);

  void LateUpdate(float dt) override;
  void ApplicationPaused(bool paused) override;
  void SceneUnloading() override;

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    glm::vec2 position{0};
    glm::vec2 pressPosition{0};
    Ref<GameObject> pressObject;  // received the down
    Ref<GameObject> clickObject;  // would receive the click
    Ref<GameObject> dragObject;   // received (or may receive) the drag
    bool dragging = false;
    bool eligibleForClick = false;
    bool overUI = false;
  };

  Pointer* FindPointer(int id);
  Pointer& PointerFor(int id);
  void SortedCanvases(std::vector<Canvas*>& out) const;
  GameObject* HitTest(glm::vec2 screenPos, std::vector<GameObject*>* all);

  World& world_;
  glm::vec2 screenSize_{1920, 1080};
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<LayoutGroup>> layouts_;
  std::vector<Pointer> pointers_;
  Ref<InputField> focused_;
  std::vector<UIDrawItem> drawList_;
  std::vector<Canvas*> sortScratch_;
};

// The nearest object from this one up through its parents with a component
// of this interface, or none.
template <class Handler>
GameObject* FindHandlerObject(GameObject* from) {
  for (GameObject* o = from; o;) {
    for (const auto& c : o->components()) {
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return o;
    }
    Transform* parent = o->transform().parent();
    o = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace engine
