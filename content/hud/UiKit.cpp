/*
 * Assembles UI objects in layers: the two canvas builders make roots, Element places a bare
 * rectangle, and Panel, Label and Icon each add one graphic to such a rectangle. Button, Slider
 * and Input start from a Panel, put their child graphics under it and attach the interactive
 * component to the panel's own object. Each call creates new objects in the world and returns a
 * plain pointer to the object or component, so callers can adjust it further.
 */
#include "content/hud/UiKit.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace aisle::content {

engine::GameObject* UiKit::ScreenCanvas(std::string name, engine::GameObject* parent,
                                        int sortingOrder) {
  engine::GameObject* o =
      world_.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  o->SetLayer(5);
  o->AddComponent<engine::RectTransform>();
  auto* canvas = o->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1920, 1080};
  // With 1 the scale follows the height alone: the canvas stays 1080 units high and its width
  // varies with the screen's shape.
  canvas->matchWidthOrHeight = 1;
  canvas->sortingOrder = sortingOrder;
  return o;
}

engine::GameObject* UiKit::WorldCanvas(std::string name, engine::GameObject* parent, glm::vec2 size,
                                       float unitsPerMeter) {
  engine::GameObject* o =
      world_.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  if (parent) o->SetLayer(parent->layer());
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->sizeDelta = size;
  // Turns canvas units into metres: at 200 units per metre the scale is 0.005, so a 400-unit width
  // spans 2 m under an unscaled parent. The divisor must not be zero.
  o->transform().SetLocalScale(glm::vec3(1.0f / unitsPerMeter));
  o->AddComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::WorldSpace;
  return o;
}

// The position is the offset of the pivot from the anchor point, with y upwards. With the default
// centred pivot, a 130 by 130 element at kTopRight needs {-65, -65} to touch both edges.
engine::GameObject* UiKit::Element(std::string name, engine::GameObject* parent, Anchor a,
                                   glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
  engine::GameObject* o =
      world_.CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
  // Taken from the parent at creation, so elements under a world canvas share its layer; 5 serves
  // only elements without a parent.
  o->SetLayer(parent ? parent->layer() : 5);
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->anchorMin = a.min;
  rect->anchorMax = a.max;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  rect->pivot = pivot;
  return o;
}

engine::Image* UiKit::Panel(std::string name, engine::GameObject* parent, Anchor a,
                            glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  engine::GameObject* o = Element(std::move(name), parent, a, position, size);
  auto* image = o->AddComponent<engine::Image>();
  image->SetColor(color);
  image->sprite.name = "RoundedPanel";
  return image;
}

engine::Text* UiKit::Label(std::string name, engine::GameObject* parent, Anchor a,
                           glm::vec2 position, glm::vec2 size, std::string text, float fontSize,
                           glm::vec4 color, engine::TextAlignment align) {
  engine::GameObject* o = Element(std::move(name), parent, a, position, size);
  auto* t = o->AddComponent<engine::Text>();
  t->text = std::move(text);
  t->fontSize = fontSize;
  t->alignment = align;
  t->SetColor(color);
  // Text takes no pointer hits, so a caption does not block the button it covers.
  t->raycastTarget = false;
  return t;
}

engine::Text* UiKit::Caption(engine::GameObject* parent, std::string text, float fontSize,
                             glm::vec4 color, std::string name) {
  // With kFill the negative size is a total inset, split evenly by the centred pivot: 8 units left
  // and right, 4 above and below. A 460 by 150 button gets a 444 by 142 text area.
  return Label(std::move(name), parent, anchor::kFill, {0, 0}, {-16, -8}, std::move(text), fontSize,
               color);
}

engine::Button* UiKit::Button(std::string name, engine::GameObject* parent, Anchor a,
                              glm::vec2 position, glm::vec2 size, std::string label,
                              glm::vec4 color, float fontSize) {
  engine::Image* back = Panel(std::move(name), parent, a, position, size, color);
  // Replaces the sprite name that Panel has just set.
  back->sprite.name = "RoundedButton";
  auto* button = back->gameObject().AddComponent<engine::Button>();
  // An empty label creates no text child at all, which leaves the face free for other content such
  // as an icon.
  if (!label.empty()) Caption(&back->gameObject(), std::move(label), fontSize);
  return button;
}

engine::Image* UiKit::Icon(std::string name, engine::GameObject* parent, Anchor a,
                           glm::vec2 position, glm::vec2 size, std::string sprite) {
  engine::GameObject* o = Element(std::move(name), parent, a, position, size);
  auto* image = o->AddComponent<engine::Image>();
  image->sprite.name = std::move(sprite);
  image->preserveAspect = true;
  image->raycastTarget = false;
  return image;
}

engine::Slider* UiKit::Slider(std::string name, engine::GameObject* parent, Anchor a,
                              glm::vec2 position, glm::vec2 size, float min, float max, float value,
                              glm::vec4 fill) {
  engine::Image* back = Panel(std::move(name), parent, a, position, size, style::kPanelLight);
  engine::GameObject* o = &back->gameObject();
  engine::GameObject* area = Element("FillArea", o, anchor::kFill, {0, 0}, {-24, -24});
  engine::Image* fillImage = Panel("Fill", area, anchor::kFill, {0, 0}, {0, 0}, fill);
  // Hits on the filled part go past it to the background, whose object carries the slider.
  fillImage->raycastTarget = false;
  // Inset only sideways, 12 units at each end like the fill area, so both run over the same
  // horizontal span.
  engine::GameObject* handleArea = Element("HandleArea", o, anchor::kFill, {0, 0}, {-24, 0});
  // The handle is sized as a square from size.y, not from the resolved height: a 40-unit bar gives
  // 56 by 56. The anchor should therefore not stretch vertically.
  engine::Image* handle = Panel("Handle", handleArea, anchor::kCenter, {0, 0},
                                {size.y + 16, size.y + 16}, style::kText);
  handle->sprite.name = "Circle";
  auto* slider = o->AddComponent<engine::Slider>();
  slider->fillRect = fillImage->gameObject().GetComponent<engine::RectTransform>();
  slider->handleRect = handle->gameObject().GetComponent<engine::RectTransform>();
  // The range goes in before the value, so the value meets its final limits and not the slider's
  // initial ones.
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetValueWithoutNotify(value);
  return slider;
}

engine::InputField* UiKit::Input(std::string name, engine::GameObject* parent, Anchor a,
                                 glm::vec2 position, glm::vec2 size, std::string placeholder,
                                 std::string text) {
  engine::Image* back = Panel(std::move(name), parent, a, position, size, {1, 1, 1, 0.96f});
  engine::GameObject* o = &back->gameObject();
  engine::Text* hint =
      Label("Placeholder", o, anchor::kFill, {0, 0}, {-32, -8}, std::move(placeholder),
            style::kBody, {0.45f, 0.48f, 0.55f, 1}, engine::TextAlignment::MiddleLeft);
  engine::Text* shown = Label("Text", o, anchor::kFill, {0, 0}, {-32, -8}, "", style::kBody,
                              {0.08f, 0.09f, 0.12f, 1}, engine::TextAlignment::MiddleLeft);
  // Typed markup such as a bold tag shows as plain characters instead of changing the style.
  shown->richText = false;
  auto* field = o->AddComponent<engine::InputField>();
  field->textComponent = shown;
  field->placeholder = hint;
  // Set last, once the field knows its text and placeholder components, and without reporting the
  // starting text as an edit.
  field->SetTextWithoutNotify(text);
  return field;
}

}  // namespace aisle::content
