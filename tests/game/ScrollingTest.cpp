/*
 * Drives a carousel by its buttons and by dragging, and checks where it comes to rest. Carousel
 * builds a small strip with two buttons and plays pointer events and frames into it. Position is
 * measured in elements, so 1.5 would be halfway between the second and the third. A button press
 * or a release only chooses the target; the strip eases there over the following frames, so the
 * tests run some time before they expect a whole number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Scrolling.h"

namespace {

using ShoppingScripts::Enum::TypeScroll;

struct Carousel {
  engine::World world;
  Scrolling* scroll = nullptr;
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  std::vector<int> centred;

  explicit Carousel(TypeScroll type, int elements = 4) {
    // The scope lasts to the end of the constructor, so the type, content and buttons set after
    // AddComponent are in place when it closes.
    engine::World::BuildScope scope(world);
    engine::GameObject* root = world.CreateObject("Carousel");
    root->AddComponent<engine::RectTransform>();
    engine::GameObject* content = world.CreateObject("Content", &root->transform());
    auto* strip = content->AddComponent<engine::RectTransform>();
    for (int i = 0; i < elements; ++i) {
      world.CreateObject("Entry", &content->transform())->AddComponent<engine::RectTransform>();
    }
    left = world.CreateObject("Left", &root->transform())->AddComponent<engine::Button>();
    right = world.CreateObject("Right", &root->transform())->AddComponent<engine::Button>();
    scroll = root->AddComponent<Scrolling>();
    scroll->Type = type;
    scroll->Content = strip;
    scroll->LeftButton = left;
    scroll->RightButton = right;
    // Captures this object's address, so a Carousel must stay where it was built.
    scroll->onCentred.Add([this](int i) { centred.push_back(i); });
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Step(1.0f / 60);
  }
  float ScaleOf(int i) const { return scroll->Content->transform().GetChild(i)->localScale().x; }
  // `movesPerFrame` moves share each frame's travel, as a fast mouse sends;
  // `restFrames` frames pass without a move before the release.
  void Drag(float dxPerFrame, int frames, int movesPerFrame = 1, int restFrames = 0) {
    engine::PointerEventData e;
    scroll->OnBeginDrag(e);
    for (int f = 0; f < frames; ++f) {
      // Time passes before each frame's travel, so the last moves are followed directly by the
      // release unless rest frames are asked for.
      world.Step(1.0f / 60);
      for (int m = 0; m < movesPerFrame; ++m) {
        // The frame's travel is shared out evenly: -40 in 4 moves is -10 each. The distance and
        // the time stay the same, so the outcome must too.
        e.delta = {dxPerFrame / static_cast<float>(movesPerFrame), 0};
        scroll->OnDrag(e);
      }
    }
    for (int f = 0; f < restFrames; ++f) world.Step(1.0f / 60);
    scroll->OnEndDrag(e);
  }
};

TEST(Scrolling, ButtonsStepAndAreNotInteractableAtTheEnds) {
  Carousel c(TypeScroll::buttons, 3);
  c.Run(0.1f);
  EXPECT_FALSE(c.left->interactable);
  EXPECT_TRUE(c.right->interactable);
  c.right->onClick.Invoke();
  c.Run(0.1f);
  // Only 6 frames after the click the strip is between the two elements; a jump would already be
  // at 1.
  EXPECT_GT(c.scroll->Position(), 0.3f) << "eased, under way";
  EXPECT_LT(c.scroll->Position(), 1.0f);
  c.Run(0.5f);
  EXPECT_FLOAT_EQ(c.scroll->Position(), 1);
  c.right->onClick.Invoke();
  c.Run(0.5f);
  EXPECT_EQ(c.scroll->CurrentIndex, 2);
  EXPECT_TRUE(c.left->interactable);
  EXPECT_FALSE(c.right->interactable);
  c.scroll->Next();  // past the end stays at the end
  c.Run(0.5f);
  EXPECT_FLOAT_EQ(c.scroll->Position(), 2);
  // The first element is reported at the start, and pressing on at the end does not report element
  // 2 again.
  EXPECT_EQ(c.centred, (std::vector<int>{0, 1, 2}));
}

TEST(Scrolling, CentredElementIsFullScaleOthersSmallerWithDistance) {
  Carousel c(TypeScroll::buttons, 5);
  // Set before the first frame, so the strip opens at element 2. Elements 1 and 3 are then one
  // step away and must match, while 0 is two steps away and smaller still, but not below MinScale.
  c.scroll->CurrentIndex = 2;
  c.Run(0.1f);
  EXPECT_FLOAT_EQ(c.ScaleOf(2), 1);
  EXPECT_FLOAT_EQ(c.ScaleOf(1), c.ScaleOf(3));
  EXPECT_LT(c.ScaleOf(1), 1);
  EXPECT_LT(c.ScaleOf(0), c.ScaleOf(1));
  EXPECT_GE(c.ScaleOf(0), c.scroll->MinScale);
}

TEST(Scrolling, ReleaseSnapsToTheNearestOrTheNeighbourOnAFlick) {
  struct Case {
    float dxPerFrame;
    int frames;
    int movesPerFrame;
    int restFrames;
    int expected;
  };
  // Spacing 420: a slow drag of 300 units left lands on element 1 (0.71 of
  // the way), one of 150 returns to 0; a fast short flick goes to 1 anyway,
  // also when its frames bring several moves each, but not when the finger
  // rests before it lifts.
  const Case cases[] = {{-10, 30, 1, 0, 1}, {-5, 30, 1, 0, 0}, {-40, 3, 1, 0, 1},
                        {10, 30, 1, 0, 0},  {-40, 3, 4, 0, 1}, {-40, 3, 1, 12, 0}};
  // By distance alone the flick would fail: 3 frames of -40 are 120 units, 0.29 of the spacing,
  // and would fall back to 0. Twelve rest frames, 0.2 seconds, take its speed away and it does. A
  // drag to the right from element 0 has nowhere to go.
  for (const Case& k : cases) {
    Carousel c(TypeScroll::gesture, 4);
    c.Run(0.1f);
    c.Drag(k.dxPerFrame, k.frames, k.movesPerFrame, k.restFrames);
    c.Run(0.6f);
    EXPECT_EQ(c.scroll->CurrentIndex, k.expected)
        << k.dxPerFrame << " x " << k.frames << " in " << k.movesPerFrame << " moves, rest "
        << k.restFrames;
    EXPECT_FLOAT_EQ(c.scroll->Position(), static_cast<float>(k.expected));
  }
}

TEST(Scrolling, HiddenUnderAFingerSettlesOnTheNearestElement) {
  Carousel c(TypeScroll::gesture, 4);
  c.Run(0.1f);
  engine::PointerEventData e;
  c.scroll->OnBeginDrag(e);
  // 250 of 420 units is about 0.6 of the way, so element 1 is the nearest.
  e.delta = {-250, 0};
  c.world.Step(1.0f / 60);
  c.scroll->OnDrag(e);
  // No frame runs between this and the check: a hidden carousel gets no more updates to ease with,
  // so it must settle at once.
  c.scroll->gameObject().SetActive(false);
  EXPECT_FLOAT_EQ(c.scroll->Position(), 1);
  EXPECT_EQ(c.scroll->CurrentIndex, 1);
  // The finger lifting later changes nothing.
  c.scroll->OnEndDrag(e);
  c.scroll->gameObject().SetActive(true);
  c.Run(0.6f);
  EXPECT_FLOAT_EQ(c.scroll->Position(), 1);
}

}  // namespace
