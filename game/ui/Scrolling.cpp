#include "game/ui/Scrolling.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {
// A finger that rests this long before lifting has stopped: no flick.
constexpr double kRestSeconds = 0.1;
}  // namespace

int Scrolling::Count() const {
  return Content ? static_cast<int>(Content->transform().childCount()) : 0;
}

float Scrolling::Position() const {
  return Content && Spacing > 0 ? -Content->anchoredPosition.x / Spacing : 0;
}

void Scrolling::SetPosition(float elements) {
  if (Content) Content->anchoredPosition.x = -elements * Spacing;
}

void Scrolling::Start() {
  if (!Content) return;
  // Elements stand one spacing apart, the first at the strip's origin.
  for (int i = 0; i < Count(); ++i) {
    if (auto* rect =
            Content->transform().GetChild(i)->gameObject().GetComponent<engine::RectTransform>())
      rect->anchoredPosition.x = static_cast<float>(i) * Spacing;
  }
  if (LeftButton) LeftButton->AddListener([this] { Previous(); });
  if (RightButton) RightButton->AddListener([this] { Next(); });
  CurrentIndex = std::clamp(CurrentIndex, 0, std::max(0, Count() - 1));
  SetPosition(static_cast<float>(CurrentIndex));
  from_ = to_ = static_cast<float>(CurrentIndex);
  t_ = 1;
  Apply();
}

void Scrolling::GoTo(int index) {
  if (Count() == 0) return;
  index = std::clamp(index, 0, Count() - 1);
  from_ = Position();
  to_ = static_cast<float>(index);
  t_ = SlideSeconds > 0 ? 0 : 1;
  CurrentIndex = index;
  if (t_ >= 1) SetPosition(to_);
  Apply();
}

void Scrolling::Update() {
  if (!Content || dragging_ || t_ >= 1) return;
  t_ = std::min(1.0f, t_ + world().time().deltaTime / SlideSeconds);
  const float eased = 1 - std::pow(1 - t_, 3.0f);  // ease out
  SetPosition(from_ + (to_ - from_) * eased);
  Apply();
}

void Scrolling::Apply() {
  const float at = Position();
  for (int i = 0; i < Count(); ++i) {
    float distance = std::abs(static_cast<float>(i) - at);
    float scale = std::max(MinScale, 1 - ScalePerStep * distance);
    Content->transform().GetChild(i)->SetLocalScale({scale, scale, 1});
  }
  // The button at its end has nowhere to go.
  if (LeftButton) LeftButton->interactable = CurrentIndex > 0;
  if (RightButton) RightButton->interactable = CurrentIndex < Count() - 1;
  const int centred =
      Count() == 0 ? -1 : std::clamp(static_cast<int>(std::lround(at)), 0, Count() - 1);
  if (centred != announced_ && centred >= 0) {
    announced_ = centred;
    onCentred.Invoke(centred);
  }
}

void Scrolling::OnBeginDrag(const engine::PointerEventData&) {
  if (Type != ShoppingScripts::Enum::TypeScroll::gesture || !Content) return;
  dragging_ = true;
  dragVelocity_ = 0;
  moveFrame_ = -1;
  t_ = 1;
}

void Scrolling::OnDrag(const engine::PointerEventData& event) {
  if (!dragging_ || !Content) return;
  float pixelsPerUnit = Content->ScaleFactor(Content->DefaultScreenSize());
  float dx = event.delta.x / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
  // A little give past the ends, no more than half an element.
  float next = Position() - dx / Spacing;
  next = std::clamp(next, -0.5f, static_cast<float>(Count() - 1) + 0.5f);
  SetPosition(next);
  // Several moves may arrive in one frame: the speed is the frame's travel.
  const engine::Time& time = world().time();
  frameDx_ = time.frameCount == moveFrame_ ? frameDx_ + dx : dx;
  moveFrame_ = time.frameCount;
  moveTime_ = time.unscaledTime;
  if (time.unscaledDeltaTime > 0) dragVelocity_ = frameDx_ / time.unscaledDeltaTime;
  Apply();
}

void Scrolling::OnEndDrag(const engine::PointerEventData&) {
  if (!dragging_) return;
  dragging_ = false;
  if (world().time().unscaledTime - moveTime_ > kRestSeconds) dragVelocity_ = 0;
  int target = static_cast<int>(std::lround(Position()));
  // A flick moves one element past where the finger left it.
  if (std::abs(dragVelocity_) >= SwipeSpeed) {
    int towards = dragVelocity_ < 0 ? CurrentIndex + 1 : CurrentIndex - 1;
    target = dragVelocity_ < 0 ? std::max(target, towards) : std::min(target, towards);
  }
  GoTo(target);
}

void Scrolling::OnDisable() {
  // Hidden under a finger: settle on the nearest element, not between two.
  if (!dragging_) return;
  dragging_ = false;
  GoTo(static_cast<int>(std::lround(Position())));
  t_ = 1;
  SetPosition(to_);
  Apply();
}

void Scrolling::OnPointerClick(const engine::PointerEventData& event) {
  // The release that ends a swipe is no tap.
  if (dragging_ || !Content) return;
  engine::GameObject* hit = engine::UISystem::Of(world()).Raycast(event.position);
  for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    if (t->parent() != &Content->transform()) continue;
    for (int i = 0; i < Count(); ++i) {
      if (Content->transform().GetChild(i) == t) {
        if (i != CurrentIndex) GoTo(i);
        return;
      }
    }
  }
}
