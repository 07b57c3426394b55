#pragma once
// The local ad provider's ads in the window: a full-screen card that takes
// every touch while an ad shows, with its close button (a rewarded ad counts
// down before closing pays), and the banner and medium rectangle as boxes
// at their corners.

union SDL_Event;
struct SDL_Window;
struct ImDrawList;
struct ImFont;

namespace engine {
class World;
}

namespace aisle::app {

class UiRenderer;

class AdOverlay {
 public:
  // True when the event was the overlay's (an ad is on the screen).
  bool HandleEvent(const SDL_Event& event, engine::World& world, SDL_Window* window, int width,
                   int height);
  void Draw(engine::World& world, UiRenderer& ui, ImDrawList* list, int width, int height);

 private:
  struct Box {
    float x0, y0, x1, y1;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  static Box CloseButton(int width, int height);
};

}  // namespace aisle::app
