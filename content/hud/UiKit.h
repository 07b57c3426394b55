#pragma once
// Builds UI elements in the game's one visual style: dark translucent panels
// with a warm accent, white text, touch-sized buttons (at least 110 canvas
// units on a 1080-unit-high screen). Anchors are fractions of the parent;
// positions and sizes are canvas units.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Image;
class InputField;
class Slider;
class World;
}  // namespace engine

namespace aisle::content {

namespace style {
inline constexpr glm::vec4 kPanel{0.09f, 0.11f, 0.16f, 0.88f};
inline constexpr glm::vec4 kPanelLight{0.17f, 0.2f, 0.27f, 0.94f};
inline constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.05f, 0.6f};
inline constexpr glm::vec4 kAccent{0.95f, 0.61f, 0.07f, 1};  // warm orange
inline constexpr glm::vec4 kGo{0.15f, 0.68f, 0.38f, 1};      // confirm
inline constexpr glm::vec4 kStop{0.75f, 0.22f, 0.17f, 1};    // cancel, leave
inline constexpr glm::vec4 kNeutral{0.2f, 0.4f, 0.72f, 1};   // plain actions
inline constexpr glm::vec4 kText{1, 1, 1, 1};
inline constexpr glm::vec4 kTextDim{0.78f, 0.82f, 0.88f, 1};
inline constexpr glm::vec4 kCash{0.08f, 0.93f, 0.0f, 1};  // #14EE00, as the basket's "$"
inline constexpr float kTitle = 54, kLarge = 44, kBody = 34, kSmall = 28;
inline constexpr float kTouch = 130;  // the side of a main action button
}  // namespace style

// Anchor points of the parent's rectangle.
struct Anchor {
  glm::vec2 min, max;
};
namespace anchor {
inline constexpr Anchor kCenter{{0.5f, 0.5f}, {0.5f, 0.5f}};
inline constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}};
inline constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}};
inline constexpr Anchor kLeft{{0, 0.5f}, {0, 0.5f}};
inline constexpr Anchor kRight{{1, 0.5f}, {1, 0.5f}};
inline constexpr Anchor kTopLeft{{0, 1}, {0, 1}};
inline constexpr Anchor kTopRight{{1, 1}, {1, 1}};
inline constexpr Anchor kBottomLeft{{0, 0}, {0, 0}};
inline constexpr Anchor kBottomRight{{1, 0}, {1, 0}};
inline constexpr Anchor kFill{{0, 0}, {1, 1}};
}  // namespace anchor

class UiKit {
 public:
  explicit UiKit(engine::World& world) : world_(world) {}
  engine::World& world() const { return world_; }

  // A screen-space canvas at the root of a UI tree (or under a 3D object).
  engine::GameObject* ScreenCanvas(std::string name, engine::GameObject* parent, int sortingOrder);
  // A world-space canvas of `size` canvas units, `unitsPerMeter` to the metre.
  engine::GameObject* WorldCanvas(std::string name, engine::GameObject* parent, glm::vec2 size,
                                  float unitsPerMeter = 200);

  // An element without graphics. With kFill, `size` insets it (negative shrinks).
  engine::GameObject* Element(std::string name, engine::GameObject* parent, Anchor a,
                              glm::vec2 position, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
  engine::Image* Panel(std::string name, engine::GameObject* parent, Anchor a, glm::vec2 position,
                       glm::vec2 size, glm::vec4 color = style::kPanel);
  engine::Text* Label(std::string name, engine::GameObject* parent, Anchor a, glm::vec2 position,
                      glm::vec2 size, std::string text, float fontSize = style::kBody,
                      glm::vec4 color = style::kText,
                      engine::TextAlignment align = engine::TextAlignment::MiddleCenter);
  // A text filling its parent.
  engine::Text* Caption(engine::GameObject* parent, std::string text, float fontSize,
                        glm::vec4 color = style::kText, std::string name = "Text");
  engine::Button* Button(std::string name, engine::GameObject* parent, Anchor a, glm::vec2 position,
                         glm::vec2 size, std::string label, glm::vec4 color = style::kAccent,
                         float fontSize = style::kBody);
  engine::Image* Icon(std::string name, engine::GameObject* parent, Anchor a, glm::vec2 position,
                      glm::vec2 size, std::string sprite);
  // A slider with its background, fill and handle.
  engine::Slider* Slider(std::string name, engine::GameObject* parent, Anchor a, glm::vec2 position,
                         glm::vec2 size, float min, float max, float value,
                         glm::vec4 fill = style::kAccent);
  engine::InputField* Input(std::string name, engine::GameObject* parent, Anchor a,
                            glm::vec2 position, glm::vec2 size, std::string placeholder,
                            std::string text = "");

 private:
  engine::World& world_;
};

}  // namespace aisle::content
