/*
 * Draws the ads that the world's ad system reports, and while a full-screen one shows it keeps
 * input away from the game. Both halves look the ad system up afresh on each call, so nothing is
 * remembered here between frames. Drawing and hit testing take the close button's box from the
 * same function, in drawable pixels, so the button the player sees is the one that answers. A
 * release inside it closes the ad and reports whether it ran long enough to pay.
 */
#include "app/AdOverlay.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/UiRenderer.h"
#include "engine/ads/Ads.h"
#include "engine/core/World.h"

namespace aisle::app {

namespace {

ImU32 Rgba(float r, float g, float b, float a = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
}

// The text is measured first and shifted back by half its extent, so (cx, cy) is its middle. A
// wrap width of 0 keeps a long text on one line.
void Centred(ImDrawList* list, UiRenderer& ui, float pixels, float cx, float cy, ImU32 colour,
             const std::string& text) {
  float scale = 1;
  ImFont* font = ui.Font(pixels, scale);
  float size = pixels;
  ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  list->AddText(font, size, ImVec2(cx - extent.x / 2, cy - extent.y / 2), colour, text.c_str());
}

const char* Title(engine::AdFormat format) {
  switch (format) {
    case engine::AdFormat::Rewarded: return "REWARDED AD";
    case engine::AdFormat::AppOpen: return "WELCOME BACK AD";
    default: return "BREAK AD";
  }
}

}  // namespace

// Measures are for a screen 1080 pixels high and scale with the height alone, so the button keeps
// its shape at any aspect ratio. At 1920x1080 the box runs from (700, 730) to (1220, 850).
AdOverlay::Box AdOverlay::CloseButton(int width, int height) {
  const float s = static_cast<float>(height) / 1080.0f;
  const float cx = static_cast<float>(width) / 2;
  return {cx - 260 * s, static_cast<float>(height) / 2 + 190 * s, cx + 260 * s,
          static_cast<float>(height) / 2 + 310 * s};
}

bool AdOverlay::HandleEvent(const SDL_Event& event, engine::World& world, SDL_Window* window,
                            int width, int height) {
  engine::AdsSystem* ads = world.GetSystem<engine::AdsSystem>();
  if (!ads || !ads->showing()) return false;
  float x = -1, y = -1;
  bool press = false;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: {
      if (event.type != SDL_MOUSEBUTTONUP) return true;
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      // Mouse events come in window units but the button is in drawable pixels, and the two differ
      // on a high-density display: with a window 960 wide and a drawable 1920 wide, x = 480
      // becomes 960. A window size of zero leaves the position unscaled.
      x = static_cast<float>(event.button.x) * (w > 0 ? float(width) / float(w) : 1);
      y = static_cast<float>(event.button.y) * (h > 0 ? float(height) / float(h) : 1);
      press = true;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: return true;
    case SDL_FINGERUP:
      // SDL gives finger positions as fractions of the window, so the drawable size alone turns
      // them into pixels: 0.5 of 1920 is 960.
      x = event.tfinger.x * static_cast<float>(width);
      y = event.tfinger.y * static_cast<float>(height);
      press = true;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return true;  // the game under the ad hears nothing
    default: return false;
  }
  if (press && CloseButton(width, height).Contains(x, y)) {
    // The same two numbers drive the countdown in Draw: with 5 seconds to watch, a release at 4.9
    // closes without the reward and one at 5.0 earns it.
    bool watched = ads->ShowElapsed() >= ads->provider().RewardSeconds();
    ads->Close(watched);
  }
  // A release beside the button is taken too, so a tap on the card never reaches the game.
  return true;
}

void AdOverlay::Draw(engine::World& world, UiRenderer& ui, ImDrawList* list, int width,
                     int height) {
  engine::AdsSystem* ads = world.GetSystem<engine::AdsSystem>();
  if (!ads) return;
  const float s = static_cast<float>(height) / 1080.0f;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Banner and medium rectangle at their corners.
  for (const auto& [unit, banner] : ads->banners()) {
    if (!banner.loaded || !banner.visible) continue;
    const bool mrec = banner.format == engine::AdFormat::MRec;
    const float bw = (mrec ? engine::kMRecWidth : engine::kBannerWidth) * s;
    const float bh = (mrec ? engine::kMRecHeight : engine::kBannerHeight) * s;
    const bool right = banner.corner == engine::AdCorner::TopRight ||
                       banner.corner == engine::AdCorner::BottomRight;
    const bool top =
        banner.corner == engine::AdCorner::TopRight || banner.corner == engine::AdCorner::TopLeft;
    const float x0 = right ? w - bw : 0, y0 = top ? 0 : h - bh;
    const glm::vec4& bg = banner.background;
    // A background with zero alpha is replaced by an opaque dark grey, so the box still shows
    // against the scene.
    list->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + bw, y0 + bh),
                        bg.a > 0 ? Rgba(bg.r, bg.g, bg.b, bg.a) : Rgba(0.1f, 0.1f, 0.12f));
    list->AddRect(ImVec2(x0 + 6 * s, y0 + 6 * s), ImVec2(x0 + bw - 6 * s, y0 + bh - 6 * s),
                  Rgba(0.95f, 0.75f, 0.2f), 6 * s, 0, 2 * s);
    Centred(list, ui, 26 * s, x0 + bw / 2, y0 + bh / 2, Rgba(1, 1, 1),
            mrec ? "AD  (medium rectangle)" : "AD  Your banner here");
  }
  const auto& showing = ads->showing();
  if (!showing) return;
  // Painted after the banners, as a draw list shows later shapes on top, so the dark backdrop
  // covers them.
  list->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), Rgba(0.02f, 0.02f, 0.04f, 0.94f));
  const float cx = w / 2, cy = h / 2;
  list->AddRectFilled(ImVec2(cx - 620 * s, cy - 360 * s), ImVec2(cx + 620 * s, cy + 360 * s),
                      Rgba(0.16f, 0.18f, 0.24f), 24 * s);
  list->AddRect(ImVec2(cx - 620 * s, cy - 360 * s), ImVec2(cx + 620 * s, cy + 360 * s),
                Rgba(0.95f, 0.75f, 0.2f), 24 * s, 0, 4 * s);
  Centred(list, ui, 40 * s, cx, cy - 290 * s, Rgba(0.95f, 0.75f, 0.2f), "ADVERTISEMENT");
  Centred(list, ui, 84 * s, cx, cy - 170 * s, Rgba(1, 1, 1), Title(showing->format));
  const bool rewarded = showing->format == engine::AdFormat::Rewarded;
  const float left = ads->provider().RewardSeconds() - ads->ShowElapsed();
  std::string line = "A test ad from the local provider";
  if (rewarded) {
    // Rounded up, so 0.2 s left still reads as 1 s and the count never shows 0 before the reward
    // is earned.
    line = left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                    : "Reward earned: $200";
  }
  Centred(list, ui, 56 * s, cx, cy - 20 * s, Rgba(0.85f, 0.88f, 0.95f), line);
  if (rewarded && left > 0) {
    // The floor keeps the divisor above zero. With 30 s to watch and 12 left, done is 0.6 and the
    // bar fills 480 of its 800 units.
    const float total = std::max(0.01f, ads->provider().RewardSeconds());
    const float done = std::clamp(1 - left / total, 0.0f, 1.0f);
    list->AddRectFilled(ImVec2(cx - 400 * s, cy + 60 * s), ImVec2(cx + 400 * s, cy + 90 * s),
                        Rgba(0.08f, 0.08f, 0.1f), 15 * s);
    list->AddRectFilled(ImVec2(cx - 400 * s, cy + 60 * s),
                        ImVec2(cx - 400 * s + 800 * s * done, cy + 90 * s),
                        Rgba(0.3f, 0.85f, 0.35f), 15 * s);
  }
  const Box b = CloseButton(width, height);
  // Must agree with the test in HandleEvent, since the label promises what a release will do.
  const bool pays = !rewarded || left <= 0;
  list->AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1),
                      pays ? Rgba(0.2f, 0.7f, 0.3f) : Rgba(0.45f, 0.45f, 0.5f), 18 * s);
  Centred(list, ui, 48 * s, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, Rgba(1, 1, 1),
          !rewarded ? "CLOSE"
          : pays    ? "CLOSE AND COLLECT"
                    : "CLOSE (NO REWARD)");
}

}  // namespace aisle::app
