#pragma once
// Turns SDL's mouse, touch and keyboard events into the engine's input:
// pointer events for the UI, the movement and look axes, typed text for the
// focused field, and keys for the contextual HUD buttons.

#include <string_view>

union SDL_Event;
struct ImDrawList;

namespace engine {
class World;
}

namespace aisle::app {

class UiRenderer;

// A key and the HUD buttons (by object name) it presses, first shown one wins.
struct ButtonKey {
  int key;          // SDL keycode
  const char* cap;  // shown on the hint
  const char* buttons[6];
};

class InputBridge {
 public:
  // Window pixels to drawable pixels (they differ on high-DPI screens).
  void HandleEvent(const SDL_Event& event, engine::World& world, int drawableWidth,
                   int drawableHeight);
  // Before each world frame: screen size, keyboard and mouse-look axes.
  void BeginFrame(engine::World& world, int drawableWidth, int drawableHeight);
  void DrawHints(engine::World& world, UiRenderer& ui, ImDrawList* list, int height);

 private:
  void PressButtonFor(engine::World& world, int key);

  float lookX_ = 0, lookY_ = 0;  // mouse travel since the last frame, pixels
  bool looking_ = false;
  float pixelScaleX_ = 1, pixelScaleY_ = 1;
};

// Pressing these keys presses the first shown, operable button of those names.
const ButtonKey* ButtonKeys(int& count);

}  // namespace aisle::app
