/*
 * Checks the slider, input field and scroll view by driving them the way a player does, through
 * pointer and key calls on the UI system, and the way code does, through their setters. Each
 * fixture builds its widget on the shared canvas and attaches listeners that append to vectors, so
 * a test can compare both the final value and the exact sequence of events. Coordinates are canvas
 * units from the bottom-left corner, and the screen matches the canvas resolution, so pointer
 * positions can be worked out straight from the element rectangles.
 */
#include "UIFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using engine::GameObject;
using engine::InputContentType;
using engine::InputField;
using engine::Slider;

namespace test {
namespace {

class SliderTest : public UITest {
 protected:
  // The panel spans x 100 to 1100 and the range is 0 to 10, so 100 units of travel equal 1. The
  // listener is attached after the range is set, which keeps setup out of `changes`.
  SliderTest() {
    GameObject* o = Panel("Slider", canvas, {100, 100}, {1000, 50});
    slider = o->AddComponent<Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  Slider* slider;
  std::vector<float> changes;
};

TEST_F(SliderTest, ClampsAndFiresOncePerActualChange) {
  slider->SetValue(4);
  slider->SetValue(4);   // no change
  slider->SetValue(25);  // clamped to 10
  slider->SetValue(11);  // still 10: no change
  slider->SetValue(-3);
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());  // ignored
  // Six calls leave three entries: -3 is clamped to 0, and the repeated, still-clamped and NaN
  // calls add nothing.
  EXPECT_EQ(changes, (std::vector<float>{4, 10, 0}));
  EXPECT_EQ(slider->value(), 0);

  slider->SetValueWithoutNotify(6);
  EXPECT_EQ(slider->value(), 6);
  // The silent setter moves the value but leaves the event count where it was.
  EXPECT_EQ(changes.size(), 3u);

  slider->SetMaxValue(5);  // a narrower range moves the value and says so
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(changes.back(), 5);

  slider->wholeNumbers = true;
  // With whole numbers on, 2.6 is rounded to the nearest integer, not cut to 2.
  slider->SetValue(2.6f);
  EXPECT_EQ(slider->value(), 3);
}

TEST_F(SliderTest, DraggingSetsTheValueAlongItsLength) {
  // x 350 is 250 into a length of 1000, so 250 / 1000 * 10 = 2.5. The later move to 850 gives 7.5
  // the same way, and the change in y has no effect.
  ui.PointerDown(1, {350, 125});  // a quarter of the way
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  ui.PointerMove(1, {850, 140});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  ui.PointerMove(1, {1900, 140});  // past the end
  EXPECT_FLOAT_EQ(slider->value(), 10);
  ui.PointerUp(1, {1900, 140});
  // The release happens where the last move ended, so it adds no fourth entry.
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10}));

  slider->interactable = false;
  // x 100 is the slider's left end and would give 0 if the press were taken, so an unchanged 10
  // proves it was refused.
  ui.PointerDown(1, {100, 125});
  ui.PointerUp(1, {100, 125});
  EXPECT_FLOAT_EQ(slider->value(), 10);
}

TEST_F(SliderTest, SceneBoundListenerCanReceiveTheValue) {
  auto* target = world.CreateObject("Settings")->AddComponent<Target>();
  // The stored argument is left empty; with the flag set, the target receives the event's float in
  // its place.
  slider->onValueChanged.AddPersistent(target, "Take", {}, /*passEventValue=*/true);
  slider->SetValue(3);
  ASSERT_EQ(target->taken.size(), 1u);
  EXPECT_EQ(std::get<float>(target->taken[0]), 3.0f);
}

class FieldTest : public UITest {
 protected:
  // The field covers x 100 to 500 and y 100 to 180, with the text and the placeholder as children
  // laid over the whole of it.
  FieldTest() {
    GameObject* o = Panel("Field", canvas, {100, 100}, {400, 80});
    field = o->AddComponent<InputField>();
    shown = Element("Text", o, {0, 0}, {400, 80})->AddComponent<engine::Text>();
    hint = Element("Placeholder", o, {0, 0}, {400, 80})->AddComponent<engine::Text>();
    field->textComponent = shown;
    field->placeholder = hint;
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  // The world outlives these members and ends the edit as it goes down.
  ~FieldTest() override {
    field->onValueChanged.RemoveAllListeners();
    field->onEndEdit.RemoveAllListeners();
  }
  InputField* field;
  engine::Text* shown;
  engine::Text* hint;
  std::vector<std::string> changes, ends;
};

TEST_F(FieldTest, TapFocusesTypingEditsAndTappingElsewhereEnds) {
  ui.TypeText("ignored");  // nothing focused yet
  Tap({150, 150});
  ASSERT_TRUE(field->isFocused());
  ui.TypeText("7.5");
  ui.Backspace();
  ui.TypeText("0");
  EXPECT_EQ(field->text(), "7.0");
  EXPECT_EQ(shown->text, "7.0");
  EXPECT_FALSE(hint->enabled());
  // One event per call, not per character: "7.5" arrives whole, then the backspace and the "0"
  // each report the full text.
  EXPECT_EQ(changes, (std::vector<std::string>{"7.5", "7.", "7.0"}));

  Tap({1500, 900});  // on nothing
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"7.0"});

  field->SetText("");
  EXPECT_TRUE(hint->enabled());
  field->SetText("");  // unchanged: no event
  // The first clearing is the fourth event, after the three edits; the second adds none.
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(FieldTest, ContentTypeAndLimitFilterTypedText) {
  struct Case {
    InputContentType type;
    int limit;
    const char* typed;
    const char* result;
  };
  // A limit of 0 means no limit. In number fields a minus counts only at the front and a decimal
  // field keeps only its first point, so "-7.5.0x1" loses the second point and the x. In the last
  // case the point uses up the fourth place.
  const Case cases[] = {
      {InputContentType::Standard, 0, "My Shop!", "My Shop!"},
      {InputContentType::Standard, 5, "Épicerie", "Épice"},  // characters, not bytes
      {InputContentType::Standard, 0, "a\nb\tc", "abc"},
      {InputContentType::IntegerNumber, 0, "-12a3-4.5", "-12345"},
      {InputContentType::DecimalNumber, 0, "-7.5.0x1", "-7.501"},
      {InputContentType::DecimalNumber, 4, "123.45", "123."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptied first, so that text from the previous case can neither use up the limit nor affect
    // what the new type accepts.
    field->SetText("");
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->Focus();
    ui.TypeText(c.typed);
    EXPECT_EQ(field->text(), c.result);
  }
  // Code may set any text, but not past the limit.
  field->characterLimit = 3;
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(FieldTest, HidingTheFocusedFieldEndsItsEdit) {
  field->Focus();
  ui.TypeText("42");
  field->gameObject().SetActive(false);
  EXPECT_EQ(ui.focusedField(), nullptr);
  EXPECT_EQ(ends, std::vector<std::string>{"42"});
}

// A list of buttons in a masked viewport, taller than the viewport.
class ScrollTest : public UITest {
 protected:
  // Ten rows of height 100 sit in a view 300 high, spanning y 100 to 400. The content hangs from
  // the view's top edge and takes its height from its rows. Rows are created with zero width
  // because the layout group sizes them.
  ScrollTest() {
    GameObject* view = Panel("View", canvas, {100, 100}, {400, 300});
    view->AddComponent<engine::RectMask2D>();
    scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* c = world.CreateObject("Content", &view->transform());
    content = c->AddComponent<engine::RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    auto* layout = c->AddComponent<engine::LayoutGroup>();
    layout->fitContent = true;
    layout->controlChildSize = true;
    for (int i = 0; i < 10; ++i) MakeButton("Row" + std::to_string(i), c, {0, 0}, {0, 100});
    scroll->content = content;
    // Run by hand so the rectangles are settled before a test reads them.
    ui.ApplyLayouts();
  }
  engine::ScrollRect* scroll;
  engine::RectTransform* content;
};

TEST_F(ScrollTest, NormalizedPositionRunsFromTopToBottom) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->CanvasRect().min.y, 100, 1e-3f);  // bottom row at the view's bottom
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
  scroll->SetVerticalNormalizedPosition(1);
  // At 1 the content's top meets the view's top, 100 + 300 = 400.
  EXPECT_NEAR(content->CanvasRect().max.y, 400, 1e-3f);
}

TEST_F(ScrollTest, DragScrollsWithoutClickingAndStopsAtTheEnds) {
  ui.PointerDown(1, {300, 350});  // on Row0
  ui.PointerMove(1, {300, 450});  // up by 100: reveals one more row below
  ui.PointerUp(1, {300, 450});
  EXPECT_TRUE(clicks.empty());
  // The top edge follows the pointer exactly: 400 + 100 = 500.
  EXPECT_NEAR(content->CanvasRect().max.y, 500, 1e-3f);

  ui.PointerDown(1, {300, 150});
  // A pull of 900 is more than the content has left to travel, so it stops at the bottom.
  ui.PointerMove(1, {300, 1050});
  ui.PointerUp(1, {300, 1050});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5f);

  // A still tap on a row still clicks it; rows outside the view are out of reach.
  Tap({300, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"Row9"});
  EXPECT_EQ(ui.Click(*world.Find("Row0")).result, engine::ClickResult::OffScreen);
}

}  // namespace
}  // namespace test
