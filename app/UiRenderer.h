#pragma once
// Draws the UI model with Dear ImGui's draw lists and the DejaVu font:
// screen-space canvases straight onto the window at full resolution, and
// world-space canvases (price labels, the counter display) as geometry the
// scene renderer places in 3D.

#include <glm/mat4x4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/UIRect.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class World;
class Text;
class Image;
class GameObject;
}  // namespace engine

namespace aisle::app {

class SceneRenderer;
class Occluders;

// One vertex of world-space UI, already in world coordinates.
struct WorldUiVertex {
  float x, y, z;
  float u, v;
  unsigned int color;  // ImGui's packed RGBA
};

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();

  // Loads the fonts; fails only when not even ImGui's own font can be built.
  bool Init(std::string& error);

  // Screen-space canvases into `list`; width and height are the window's pixels.
  void Draw(engine::World& world, ImDrawList* list, int width, int height);
  // World-space canvases as triangles in world coordinates (font atlas
  // texture). A canvas that `hidden` hides (a label behind a rack's back
  // panel, seen from the aisle in front) is left out.
  void BuildWorldCanvases(engine::World& world, std::vector<WorldUiVertex>& vertices,
                          std::vector<unsigned int>& indices, const Occluders* hidden = nullptr);
  // A small key cap at the top-left corner of a screen rectangle (y up).
  void DrawKeyHint(ImDrawList* list, const engine::UIRect& rect, const char* key, int height);

  // The loaded font nearest to `pixels`, with the scale that makes it that size.
  ImFont* Font(float pixels, float& scale) const { return FontFor(pixels, scale); }

  int elementsDrawn() const { return elementsDrawn_; }
  unsigned int fontTexture() const;

 private:
  ImFont* FontFor(float pixels, float& scale) const;
  void DrawImage(ImDrawList* list, const engine::Image& image, const engine::UIRect& rect,
                 float alpha, int height, float tint);
  void DrawText(ImDrawList* list, const engine::Text& text, const engine::UIRect& rect, float scale,
                float alpha, int height, bool caret);
  void DrawWorldNode(const engine::GameObject& node, float alpha, const glm::mat4& toWorld,
                     std::vector<WorldUiVertex>& vertices, std::vector<unsigned int>& indices);

  // Scratch of the text layout, kept for its capacity.
  struct Segment;
  struct Line;
  std::vector<Segment> segments_;
  std::vector<Line> lines_;

  std::vector<ImFont*> fonts_;  // ascending pixel sizes
  std::vector<float> fontSizes_;
  std::unique_ptr<ImDrawList> scratch_;  // world-space canvases are drawn here first
  int elementsDrawn_ = 0;
  double blinkClock_ = 0;
};

}  // namespace aisle::app
