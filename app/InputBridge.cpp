/*
 * Feeds SDL input to the engine in two steps. HandleEvent passes clicks, touches and typed text to
 * the UI as they arrive, and adds up mouse travel while the right button is held. BeginFrame then
 * turns that travel and the held movement keys into axes, clears the travel, and refreshes the
 * window scale that later mouse events use. A focused text field takes the keyboard over from both
 * the walking keys and the button shortcuts. Shortcuts and their on-screen hints share one button
 * lookup, so a hint appears just where its key would work.
 */
#include "app/InputBridge.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "app/UiRenderer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/core/SceneNames.h"

namespace aisle::app {

namespace {

namespace names = ShoppingScripts::SceneNames;

constexpr int kMousePointer = 0;
constexpr int kFingerBase = 16;  // finger pointers follow the mouse's
// Mouse travel to look-axis units: 50 pixels in a frame is a full stick.
constexpr float kLookPerPixel = 0.02f;

// Order matters within a row: names are tried left to right, and nullptr ends the list. A keycode
// belongs in one row only, since the search stops at the first match.
const ButtonKey kKeys[] = {
    {SDLK_e,
     "E",
     {names::kBtnInteract, names::kUnpackItem, names::kMoveBtn, names::kPlaceBtn, nullptr}},
    {SDLK_f, "F", {names::kPickUp, names::kFillShelfBtn, nullptr}},
    {SDLK_g, "G", {names::kDropBtn, nullptr}},
    {SDLK_q, "Q", {names::kRotateLeft, nullptr}},
    {SDLK_r, "R", {names::kRotateRight, nullptr}},
    {SDLK_p, "P", {names::kChangePriceBtn, nullptr}},
    {SDLK_x, "X", {names::kActiveEraser, names::kEmptyHand, nullptr}},
};

// Tries the names in table order and, under each name, every object that bears it; null when none
// can be pressed now or the world has no UI system.
engine::GameObject* ShownButton(engine::World& world, const ButtonKey& key) {
  auto* ui = world.GetSystem<engine::UISystem>();
  if (!ui) return nullptr;
  for (const char* const* name = key.buttons; *name; ++name) {
    for (engine::GameObject* o : world.FindAll(*name)) {
      // Only where a tap would press it: shown, uncovered and operable.
      if (o->GetComponent<engine::Button>() && ui->CheckClick(*o).clicked()) return o;
    }
  }
  return nullptr;
}

}  // namespace

const ButtonKey* ButtonKeys(int& count) {
  count = static_cast<int>(std::size(kKeys));
  return kKeys;
}

void InputBridge::HandleEvent(const SDL_Event& event, engine::World& world, int drawableWidth,
                              int drawableHeight) {
  engine::UISystem& ui = engine::UISystem::Of(world);
  const glm::vec2 screen(drawableWidth, drawableHeight);
  // SDL reports the mouse in window units, so it is scaled to drawable pixels before the
  // conversion to UI coordinates.
  auto mouseAt = [&](int x, int y) {
    return engine::ScreenFromWindow({float(x) * pixelScaleX_, float(y) * pixelScaleY_}, screen);
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        glm::vec2 p = mouseAt(event.button.x, event.button.y);
        if (down) {
          ui.PointerDown(kMousePointer, p);
        } else {
          ui.PointerUp(kMousePointer, p);
        }
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        // Hold the right button to look around.
        looking_ = down;
        // Relative mode hides the cursor and keeps motion coming when it would have hit the edge
        // of the screen.
        SDL_SetRelativeMouseMode(down ? SDL_TRUE : SDL_FALSE);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      // Several motion events can arrive within one frame, so travel is summed here, and the UI
      // gets no moves while looking.
      if (looking_) {
        lookX_ += float(event.motion.xrel);
        lookY_ += float(event.motion.yrel);
      } else if (event.motion.state & SDL_BUTTON_LMASK) {
        ui.PointerMove(kMousePointer, mouseAt(event.motion.x, event.motion.y));
      }
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Keeping the low 16 bits makes the id a small positive int, clear of the mouse's 0: finger
      // 3 becomes pointer 19.
      int id = kFingerBase + static_cast<int>(event.tfinger.fingerId & 0xFFFF);
      // SDL gives touches as fractions from the top left, while the UI's y runs upwards: 0.25 on a
      // screen 1000 high becomes 750.
      glm::vec2 p(event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y);
      if (event.type == SDL_FINGERDOWN) {
        ui.PointerDown(id, p);
      } else if (event.type == SDL_FINGERMOTION) {
        ui.PointerMove(id, p);
      } else {
        ui.PointerUp(id, p);
      }
      return;
    }
    case SDL_TEXTINPUT:
      if (ui.focusedField()) ui.TypeText(event.text.text);
      return;
    case SDL_KEYDOWN:
      // While a field has focus, keys edit it and go no further, so typing an "e" doesn't also
      // press the E button.
      if (ui.focusedField()) {
        switch (event.key.keysym.sym) {
          case SDLK_BACKSPACE: ui.Backspace(); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: ui.Submit(); break;
          case SDLK_ESCAPE: ui.Unfocus(); break;
          default: break;
        }
        return;
      }
      // Auto-repeat is skipped, so holding a key presses its button once.
      if (!event.key.repeat) PressButtonFor(world, event.key.keysym.sym);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The button releases may never arrive once focus is gone, so held pointers and looking
        // are ended here.
        ui.CancelPointers();
        looking_ = false;
        SDL_SetRelativeMouseMode(SDL_FALSE);
      }
      return;
    default: return;
  }
}

void InputBridge::PressButtonFor(engine::World& world, int key) {
  for (const ButtonKey& k : kKeys) {
    if (k.key != key) continue;
    if (engine::GameObject* o = ShownButton(world, k)) {
      engine::UISystem::Of(world).Click(*o);
    }
    return;
  }
}

void InputBridge::BeginFrame(engine::World& world, int drawableWidth, int drawableHeight) {
  engine::UISystem& ui = engine::UISystem::Of(world);
  ui.SetScreenSize(glm::vec2(drawableWidth, drawableHeight));
  // Null while the mouse is outside the window; the last scale then stands. A drawable 2560 wide
  // in a 1280 window gives 2.
  if (SDL_Window* window = SDL_GetMouseFocus()) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    pixelScaleX_ = w > 0 ? float(drawableWidth) / float(w) : 1;
    pixelScaleY_ = h > 0 ? float(drawableHeight) / float(h) : 1;
  }

  // Typing goes to a focused field; keys walk only when nothing is being typed.
  bool typing = ui.focusedField() != nullptr;
  // SDL is told only when the state changes; text events come only while text input is active.
  if (typing != bool(SDL_IsTextInputActive())) {
    if (typing) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  engine::Input& input = world.GetOrAddSystem<engine::Input>();
  float h = 0, v = 0;
  if (!typing) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Opposite keys cancel out: D and A together give 0.
    h = float(keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) -
        float(keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]);
    v = float(keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) -
        float(keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]);
  }
  input.SetDeviceAxis("Horizontal", h);
  input.SetDeviceAxis("Vertical", v);
  // Mouse down the screen is a look down; the game's positive Y looks up.
  input.SetDeviceAxis("RotationX", std::clamp(lookX_ * kLookPerPixel, -1.0f, 1.0f));
  // Travel of 25 pixels down gives -0.5, and anything past 50 is held at -1.
  input.SetDeviceAxis("RotationY", std::clamp(-lookY_ * kLookPerPixel, -1.0f, 1.0f));
  // Cleared each frame, or the view would go on turning after the mouse stopped.
  lookX_ = lookY_ = 0;
}

void InputBridge::DrawHints(engine::World& world, UiRenderer& renderer, ImDrawList* list,
                            int height) {
  auto* ui = world.GetSystem<engine::UISystem>();
  if (!ui) return;
  for (const ButtonKey& k : kKeys) {
    if (engine::GameObject* o = ShownButton(world, k)) {
      renderer.DrawKeyHint(list, ui->ScreenRectOf(*o), k.cap, height);
    }
  }
}

}  // namespace aisle::app
