#include "UIFixture.h"
#include "engine/ui/LayoutGroup.h"

using engine::GameObject;
using engine::RectTransform;
using engine::UIRect;

namespace test {
namespace {

void ExpectRect(const UIRect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3f);
  EXPECT_NEAR(r.min.y, min.y, 1e-3f);
  EXPECT_NEAR(r.max.x, max.x, 1e-3f);
  EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// A 16:9 layout stays the same height on a 20:9 phone and widens instead;
// anchors to the right edge follow it there.
TEST_F(UITest, CanvasMatchesHeightAcrossAspectRatios) {
  GameObject* right = world.CreateObject("Right", &canvas->transform());
  auto* rt = right->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {1, 1};
  rt->pivot = {1, 1};
  rt->sizeDelta = {200, 100};

  struct Case {
    glm::vec2 screen;
    glm::vec2 min, max;  // pixels
  };
  const Case cases[] = {
      {{1920, 1080}, {1720, 980}, {1920, 1080}},
      {{2400, 1080}, {2200, 980}, {2400, 1080}},   // 20:9: canvas 2400 wide
      {{3840, 2160}, {3440, 1960}, {3840, 2160}},  // twice the pixels, twice the size
      {{1280, 720}, {1280 - 200 * 2 / 3.f, 720 - 100 * 2 / 3.f}, {1280, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    ui.SetScreenSize(c.screen);
    ExpectRect(rt->ScreenRect(), c.min, c.max);
    EXPECT_NEAR(rt->CanvasRect().size().y, 100, 1e-3f);
  }
}

TEST_F(UITest, StretchPivotAndScaleCompose) {
  // A panel stretched with a 50-unit margin, scaled by half about its centre.
  GameObject* panel = world.CreateObject("Panel", &canvas->transform());
  auto* p = panel->AddComponent<RectTransform>();
  p->anchorMin = {0, 0};
  p->anchorMax = {1, 1};
  p->sizeDelta = {-100, -100};
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(p->CanvasRect(), {960 - 455, 540 - 245}, {960 + 455, 540 + 245});

  // A child at the panel's top-right corner: its size and offset scale with the panel.
  GameObject* child = world.CreateObject("Child", &panel->transform());
  auto* c = child->AddComponent<RectTransform>();
  c->anchorMin = c->anchorMax = {1, 1};
  c->pivot = {1, 1};
  c->anchoredPosition = {-10, -10};
  c->sizeDelta = {100, 40};
  ExpectRect(c->CanvasRect(), {1415 - 5 - 50, 785 - 5 - 20}, {1415 - 5, 785 - 5});

  // Placing by canvas position moves the anchored position to match.
  c->SetPosition({1000, 600});
  EXPECT_NEAR(c->position().x, 1000, 1e-3f);
  EXPECT_NEAR(c->position().y, 600, 1e-3f);
  ExpectRect(c->CanvasRect(), {950, 580}, {1000, 600});
}

TEST_F(UITest, LocalPositionIsThePivotOffsetFromTheParentPivot) {
  GameObject* parent = Element("Parent", canvas, {100, 100}, {400, 200});
  GameObject* child = world.CreateObject("Child", &parent->transform());
  auto* c = child->AddComponent<RectTransform>();
  c->anchorMin = {0, 0};
  c->anchorMax = {1, 1};
  c->sizeDelta = {0, 0};
  c->anchoredPosition = {30, -20};
  // Parent's pivot is its bottom-left corner; the stretched child's pivot is its centre.
  EXPECT_NEAR(c->localPosition().x, 230, 1e-3f);
  EXPECT_NEAR(c->localPosition().y, 80, 1e-3f);
  c->SetLocalPosition({200, 100});
  EXPECT_NEAR(c->anchoredPosition.x, 0, 1e-3f);
  EXPECT_NEAR(c->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(UITest, LayoutGroupStacksClonedRowsAndFitsTheContent) {
  GameObject* list = world.CreateObject("List", &canvas->transform());
  auto* lr = list->AddComponent<RectTransform>();
  lr->anchorMin = lr->anchorMax = {0, 1};
  lr->pivot = {0, 1};
  lr->sizeDelta = {400, 0};
  auto* layout = list->AddComponent<engine::LayoutGroup>();
  layout->spacing = 10;
  layout->padding = {5, 5, 20, 20};
  layout->controlChildSize = true;
  layout->fitContent = true;

  GameObject* row = Panel("Row", list, {0, 0}, {0, 100});
  row->SetActive(false);  // the template stays hidden and takes no place
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    GameObject* copy = world.Instantiate(*row, &list->transform());
    copy->SetActive(true);
    rows.push_back(copy->GetComponent<RectTransform>());
  }
  ui.ApplyLayouts();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    float top = 1080 - 20 - i * 110.f;
    ExpectRect(rows[i]->CanvasRect(), {5, top - 100}, {395, top});
  }
  EXPECT_NEAR(lr->CanvasRect().size().y, 20 + 3 * 100 + 2 * 10 + 20, 1e-3f);
}

}  // namespace
}  // namespace test
