/*
 * Checks which object a touch lands on when several overlap, and what makes an object let touches
 * through. The fixture lays out two overlapping panels and a child, and most cases ask for the
 * name of the topmost object at a point. The draw list is checked beside it, since hidden groups
 * must vanish from both.
 */
#include "UIFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

using engine::GameObject;

namespace test {
namespace {

// A miss gives an empty name, so the objects in these tests need names of their own.
std::string NameAt(engine::UISystem& ui, glm::vec2 p) {
  GameObject* hit = ui.Raycast(p);
  return hit ? hit->name() : "";
}

// Two overlapping panels and a child, each with a way to be let through.
class HitTest : public UITest {
 protected:
  // Creation order sets sibling order, so Front must come after Back. Back covers 100 to 500 on
  // both axes and Front 300 to 700, which makes (400, 400) a point in both; Child covers 100 to
  // 200.
  HitTest() {
    back = Panel("Back", canvas, {100, 100}, {400, 400});
    front = Panel("Front", canvas, {300, 300}, {400, 400});  // later sibling: on top
    child = Panel("Child", back, {0, 0}, {100, 100});        // inside Back only
  }
  GameObject* back;
  GameObject* front;
  GameObject* child;
};

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
  EXPECT_EQ(NameAt(ui, {150, 150}), "Child");  // child over its parent
  EXPECT_EQ(NameAt(ui, {250, 250}), "Back");
  EXPECT_EQ(NameAt(ui, {400, 400}), "Front");  // the overlap goes to the later sibling
  EXPECT_EQ(NameAt(ui, {50, 50}), "");
  // The list runs from the top down, the reverse of the draw list.
  std::vector<GameObject*> all = ui.RaycastAll({400, 400});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], front);
  EXPECT_EQ(all[1], back);
}

TEST_F(HitTest, TouchesPassWhatCannotTakeThem) {
  struct Case {
    const char* what;
    std::function<void()> let;  // makes Front let touches through
    std::function<void()> undo;
  };
  auto* group = front->AddComponent<engine::CanvasGroup>();
  auto* image = front->GetComponent<engine::Image>();
  const Case cases[] = {
      {"inactive", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
      {"graphic disabled", [&] { image->SetEnabled(false); }, [&] { image->SetEnabled(true); }},
      {"not a raycast target", [&] { image->raycastTarget = false; },
       [&] { image->raycastTarget = true; }},
      {"group alpha 0", [&] { group->alpha = 0; }, [&] { group->alpha = 1; }},
      {"group lets touches through", [&] { group->blocksRaycasts = false; },
       [&] { group->blocksRaycasts = true; }},
  };
  // Undoing each change and probing again keeps one case from leaking into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.let();
    EXPECT_EQ(NameAt(ui, {400, 400}), "Back");
    c.undo();
    EXPECT_EQ(NameAt(ui, {400, 400}), "Front");
  }
}

TEST_F(HitTest, HiddenParentHidesItsChildrenAndGroupsNest) {
  back->SetActive(false);
  // Child is itself still active, and Front does not reach this point, so nothing is left to hit.
  EXPECT_EQ(NameAt(ui, {150, 150}), "");

  back->SetActive(true);
  back->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  child->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  const auto& draws = ui.BuildDrawList();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(&draws[0].graphic->gameObject(), back);
  EXPECT_EQ(&draws[1].graphic->gameObject(), child);
  EXPECT_EQ(&draws[2].graphic->gameObject(), front);
  EXPECT_FLOAT_EQ(draws[1].alpha, 0.25f);  // nested groups multiply

  // A group at 0 above a group at 1 still hides: the child's own 1 cannot undo it.
  back->GetComponent<engine::CanvasGroup>()->alpha = 0;
  child->GetComponent<engine::CanvasGroup>()->alpha = 1;
  EXPECT_EQ(NameAt(ui, {150, 150}), "");
  // Back and Child both drop out, as 0 * 1 is still 0, and Front alone is drawn.
  EXPECT_EQ(ui.BuildDrawList().size(), 1u);
}

TEST_F(HitTest, HigherCanvasWinsWhateverTheSiblingOrder) {
  GameObject* overlay = MakeCanvas("Overlay", 5);
  Panel("Popup", overlay, {0, 0}, {600, 600});
  EXPECT_EQ(NameAt(ui, {400, 400}), "Popup");
  // The new order counts from the next raycast on, with no other call needed.
  overlay->GetComponent<engine::Canvas>()->sortingOrder = -1;
  EXPECT_EQ(NameAt(ui, {400, 400}), "Front");
}

TEST_F(HitTest, MaskClipsTouchesOfWhatScrolledOutOfView) {
  GameObject* view = Element("View", canvas, {1000, 100}, {300, 300});
  view->AddComponent<engine::RectMask2D>();
  // View spans 100 to 400 vertically and Row 350 to 450, so 380 is in both, while 420 is on Row
  // but outside the mask.
  Panel("Row", view, {0, 250}, {300, 100});  // its top 50 units stick out
  EXPECT_EQ(NameAt(ui, {1100, 380}), "Row");
  EXPECT_EQ(NameAt(ui, {1100, 420}), "");
}

TEST_F(HitTest, TextLabelOnAButtonStillPressesTheButton) {
  engine::Button* ok = MakeButton("Ok", canvas, {1400, 100});
  GameObject* label = Element("Label", &ok->gameObject(), {0, 0}, {200, 100});
  label->AddComponent<engine::Text>()->text = "OK";
  // The label really is what the touch hits; the press then has to find its way up to the button.
  ASSERT_EQ(NameAt(ui, {1500, 150}), "Label");
  Tap({1500, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
}

}  // namespace
}  // namespace test
