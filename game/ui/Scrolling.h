#pragma once
// A horizontal carousel of UI elements: the strip `Content` slides so that
// one element sits centred. The left and right buttons, where given, step it
// with an eased slide (a button at its end is not interactable); gesture
// mode also pans it with a drag and snaps to the nearest element on release,
// or to the neighbour on a fast swipe. A tap on an element off the centre
// brings it there. The centred element is at full scale, the others smaller
// with their distance. Its object needs a raycast-target graphic to hear
// drags and taps between the elements.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace ShoppingScripts::Enum {
enum class TypeScroll { buttons = 0, gesture = 1 };
}

class Scrolling : public engine::Behaviour<Scrolling>,
                  public engine::DragHandler,
                  public engine::PointerClickHandler {
 public:
  ShoppingScripts::Enum::TypeScroll Type = ShoppingScripts::Enum::TypeScroll::buttons;
  engine::Ref<engine::RectTransform> Content;  // the strip; its children are the elements
  engine::Ref<engine::Button> LeftButton;
  engine::Ref<engine::Button> RightButton;
  float Spacing = 420;         // canvas units between element centres
  float SlideSeconds = 0.3f;   // an eased step
  float MinScale = 0.6f;       // no element is drawn smaller
  float ScalePerStep = 0.25f;  // scale lost per element of distance
  float SwipeSpeed = 1200;     // canvas units a second that make a flick
  int CurrentIndex = 0;

  // The element now centred, whenever it changes (and once at start).
  engine::Event<int> onCentred;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  void Next() { GoTo(CurrentIndex + 1); }
  void Previous() { GoTo(CurrentIndex - 1); }
  void GoTo(int index);
  int Count() const;
  // Where the strip is, in elements (0 = the first centred).
  float Position() const;

  void OnBeginDrag(const engine::PointerEventData& event) override;
  void OnDrag(const engine::PointerEventData& event) override;
  void OnEndDrag(const engine::PointerEventData& event) override;
  bool DragsImmediately() const override { return false; }
  void OnPointerClick(const engine::PointerEventData& event) override;

 private:
  void SetPosition(float elements);
  void Apply();
  void Centre(int index);

  float from_ = 0, to_ = 0, t_ = 1;
  bool dragging_ = false;
  float dragVelocity_ = 0;  // canvas units a second, over the last frame that moved
  float frameDx_ = 0;       // travel within the frame of the last move
  int moveFrame_ = -1;
  double moveTime_ = 0;
  int announced_ = -1;
};
