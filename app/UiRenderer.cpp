/*
 * Draws the game's UI through ImGui draw lists, with shapes and text in place of picture files.
 * Init loads the fonts and creates the scratch list, so it must succeed before anything is drawn.
 * Draw walks the UI system's items for the screen and then the particle bursts, while
 * BuildWorldCanvases turns world-space canvases into plain vertices and indices. Both paths end in
 * DrawImage, which picks a shape from the sprite's name, and DrawText, which wraps and aligns
 * coloured runs. UI rectangles have y pointing up and ImGui has it pointing down, so the drawing
 * methods flip y using the height they are given.
 */
#include "app/UiRenderer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "app/Occluders.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace aisle::app {

namespace {

// The trailing slash matters: Init appends the file name directly to this.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// Must stay in ascending order, because FontFor stops at the first size that is large enough.
constexpr float kFontSizes[] = {18, 36, 72};

// Clamping comes first so that an out-of-range channel can't spill into its neighbour's bits.
// Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
ImU32 Pack(glm::vec4 c) {
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return IM_COL32(int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f),
                  int(c.a * 255 + 0.5f));
}

// Substring test that ignores the case of the haystack. The needle is compared as it stands, so it
// must be written in lower case or it won't match.
bool Has(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i) {
    bool match = true;
    for (size_t j = 0; j < needle.size() && match; ++j) {
      match = std::tolower(static_cast<unsigned char>(haystack[i + j])) == needle[j];
    }
    if (match) return true;
  }
  return false;
}

// The shapes DrawImage can produce. Panel, Circle, Ring, Coin and Tile have their own cases there;
// the rest share its default branch, which sets up a common square for line icons.
enum class SpriteLook {
  Panel,
  Circle,
  Ring,
  Coin,
  Lock,
  Check,
  Close,
  Plus,
  Minus,
  ArrowLeft,
  ArrowRight,
  Star,
  PointDown,
  Tile
};

// Pictures are named resources; without image files each name gets a look.
SpriteLook LookOf(std::string_view name) {
  // The order of these tests decides the result, since one keyword can sit inside another.
  // "rounded" has to be caught here, before the "round" test further down would make it a circle.
  if (name.empty() || Has(name, "rounded")) return SpriteLook::Panel;
  // "handle" contains "hand", so a slider's handle is kept out of the pointer look.
  if (Has(name, "pointing") || Has(name, "pointer") ||
      (Has(name, "hand") && !Has(name, "handle"))) {
    return SpriteLook::PointDown;
  }
  if (Has(name, "ring") || Has(name, "outline")) return SpriteLook::Ring;
  if (Has(name, "coin") || Has(name, "cash") || Has(name, "money") || Has(name, "dollar")) {
    return SpriteLook::Coin;
  }
  // Comes before the check mark test because "joystick" contains "tick".
  if (Has(name, "circle") || Has(name, "knob") || Has(name, "round") || Has(name, "joystick") ||
      Has(name, "dot") || Has(name, "radial"))
    return SpriteLook::Circle;
  if (Has(name, "lock")) return SpriteLook::Lock;
  if (Has(name, "check") || Has(name, "tick") || Has(name, "done")) return SpriteLook::Check;
  if (Has(name, "close") || Has(name, "cross") || Has(name, "cancel")) return SpriteLook::Close;
  if (Has(name, "plus") || Has(name, "add")) return SpriteLook::Plus;
  if (Has(name, "minus") || Has(name, "remove")) return SpriteLook::Minus;
  // "arrow" alone points right; "arrow_left" is caught here first by "left".
  if (Has(name, "left") || Has(name, "back")) return SpriteLook::ArrowLeft;
  if (Has(name, "right") || Has(name, "next") || Has(name, "arrow")) return SpriteLook::ArrowRight;
  if (Has(name, "star") || Has(name, "level")) return SpriteLook::Star;
  // Generic words come last so that a more telling one wins: "button_close" becomes a cross, not a
  // panel.
  static constexpr std::string_view kPanels[] = {
      "background", "panel", "button", "btn",    "frame", "bar",    "fill",   "bg",     "sprite",
      "input",      "field", "slot",   "window", "rect",  "square", "white",  "border", "shadow",
      "handle",     "mask",  "card",   "popup",  "hud",   "tab",    "slider", "scroll"};
  for (std::string_view p : kPanels) {
    if (Has(name, p)) return SpriteLook::Panel;
  }
  // A name with no known keyword is taken for a goods icon and gets a coloured tile with initials.
  return SpriteLook::Tile;
}

// Two letters for an icon without a picture: the first letters of its first
// two words ("icon_white_bread" -> "WB"; a leading "icon" is no word), or the
// first two of a single word ("icon_milk" -> "Mi").
void Initials(std::string_view name, char out[3]) {
  // The cast to unsigned char is needed because toupper and tolower are undefined for negative
  // values, which a plain char may hold.
  auto upper = [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  std::string_view words[2];
  int count = 0;
  size_t start = 0;
  // The bound is <= so that start may equal the size, where substr still gives an empty view.
  // After the last word, end is the size and start becomes size + 1, which ends the loop before
  // substr could throw.
  while (start <= name.size() && count < 2) {
    size_t end = name.find_first_of("_ -", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view word = name.substr(start, end - start);
    // "icon" is dropped only as the first word with a separator after it. A picture named just
    // "icon" keeps its word and gives "Ic".
    bool prefix = count == 0 && start == 0 && end < name.size() &&
                  (word == "icon" || word == "Icon" || word == "ICON");
    // Doubled or trailing separators give empty words, which are skipped; this is why words[1][0]
    // can be read below without a check.
    if (!word.empty() && !prefix) words[count++] = word;
    start = end + 1;
  }
  // Nothing usable was found, as for "icon_", so the whole name serves as the single word. It may
  // be empty, hence the check on the next line.
  if (count == 0) words[count++] = name;
  out[0] = words[0].empty() ? 0 : upper(words[0][0]);
  if (count > 1) {
    out[1] = upper(words[1][0]);
  } else {
    out[1] = words[0].size() > 1 ? lower(words[0][1]) : 0;
  }
  out[2] = 0;
}

// A soft colour of its own for each picture name, so goods icons differ.
glm::vec4 HueOf(std::string_view name) {
  // Hashes the name, with unsigned arithmetic wrapping on overflow. The colour depends on nothing
  // but the name, so a product keeps it from frame to frame.
  unsigned h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // Degrees become a position in six sectors, 0 up to but not including 6; a hash remainder of 90
  // gives 1.5.
  float hue = static_cast<float>(h % 360) / 60.0f;
  // The channel that is changing within the sector. At hue 1.5 it is 1 - |1.5 - 1| = 0.5, which
  // gives (0.5, 1, 0), between yellow and green.
  float x = 1 - std::abs(std::fmod(hue, 2.0f) - 1);
  glm::vec3 rgb = hue < 1   ? glm::vec3(1, x, 0)
                  : hue < 2 ? glm::vec3(x, 1, 0)
                  : hue < 3 ? glm::vec3(0, 1, x)
                  : hue < 4 ? glm::vec3(0, x, 1)
                  : hue < 5 ? glm::vec3(x, 0, 1)
                            : glm::vec3(1, 0, x);
  // Mixing with white and then darkening keeps channels between 0.45 * 0.9 = 0.405 and 0.9, so the
  // white initials stand out on the tile.
  return glm::vec4(glm::mix(glm::vec3(1), rgb, 0.55f) * 0.9f, 1);
}

}  // namespace

// One laid-out row: a run of `segments` entries starting at firstSegment in the segment array. The
// width is the sum of theirs and is used for alignment.
struct UiRenderer::Line {
  int firstSegment;
  int segments;
  float width;
};
// A piece of text in one colour. The text is a view into the runs held by DrawText, so it must not
// be read after that call returns.
struct UiRenderer::Segment {
  std::string_view text;
  ImU32 color;
  float width;
};

// Defined here, as is the destructor, because Line and Segment are complete types only in this
// file and the vectors holding them need that.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() = default;

// Needs a current ImGui context. A missing font file is no failure, since the built-in font steps
// in; false is returned, with `error` set, when the atlas can't be built.
bool UiRenderer::Init(std::string& error) {
  ImGuiIO& io = ImGui::GetIO();
  // Inclusive pairs of first and last code point, ended by 0. The array is static because ImGui
  // keeps the pointer and reads it when the atlas is built.
  static const ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                    0x2190, 0x2193, 0x2713, 0x2715, 0};
  std::string path = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
  // Tested by opening it first, as ImGui asserts when asked to load a font file that isn't there.
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    for (float size : kFontSizes) {
      ImFontConfig config;
      config.OversampleH = 2;
      config.OversampleV = 1;
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(path.c_str(), size, &config, kRanges)) {
        // fonts_ and fontSizes_ are parallel arrays and must grow together; FontFor uses one index
        // for both.
        fonts_.push_back(font);
        fontSizes_.push_back(size);
      }
    }
  }
  if (fonts_.empty()) {
    std::fprintf(stderr, "aisle: no DejaVu font at %s; using ImGui's built-in font\n",
                 path.c_str());
    // Guarantees at least one entry, which FontFor relies on. The built-in font is 13 pixels high.
    fonts_.push_back(io.Fonts->AddFontDefault());
    fontSizes_.push_back(13);
  }
  if (!io.Fonts->Build()) {
    error = "cannot build the font atlas";
    return false;
  }
  // Shares the context's draw list data, so it can't be created before the context exists or be
  // used after it is gone.
  scratch_ = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
  return true;
}

// The atlas texture's id as an integer handle. It reflects whatever is stored in TexID at the time
// of the call.
unsigned int UiRenderer::fontTexture() const {
  return static_cast<unsigned int>(reinterpret_cast<intptr_t>(ImGui::GetIO().Fonts->TexID));
}

// Tolerates about 5% of enlargement before moving to the next size. With the sizes 18, 36 and 72,
// text of 37 pixels uses the 36 font (37 * 0.95 = 35.15), while 40 pixels needs 38 and takes 72 at
// a scale of 0.56. Beyond the largest size the last font is stretched.
ImFont* UiRenderer::FontFor(float pixels, float& scale) const {
  // The smallest font at least as large, so glyphs shrink rather than blur.
  size_t i = 0;
  while (i + 1 < fonts_.size() && fontSizes_[i] < pixels * 0.95f) ++i;
  scale = pixels / fontSizes_[i];
  return fonts_[i];
}

// Items are painted in the order BuildDrawList returns them, so later ones cover earlier ones.
// Without a UISystem nothing is drawn, bursts included, and the element count stays 0.
void UiRenderer::Draw(engine::World& world, ImDrawList* list, int width, int height) {
  elementsDrawn_ = 0;
  // Read once per frame; DrawText takes the caret's blink phase from it.
  blinkClock_ = ImGui::GetTime();
  auto* ui = world.GetSystem<engine::UISystem>();
  if (!ui) return;
  const engine::InputField* focused = ui->focusedField();
  const engine::Text* focusedText = focused ? focused->textComponent.get() : nullptr;
  for (const engine::UIDrawItem& item : ui->BuildDrawList()) {
    if (!item.graphic || item.alpha <= 0 || item.clip.empty()) continue;
    // The flip swaps the roles of min and max: on a screen 1080 high, a clip whose upper edge is
    // at y = 1000 starts at 80 in ImGui's terms.
    ImVec2 clipMin(item.clip.min.x, float(height) - item.clip.max.y);
    ImVec2 clipMax(item.clip.max.x, float(height) - item.clip.min.y);
    // `true` intersects with the clip already in force. The matching pop is at the end of the loop
    // body, so a `continue` added between them would unbalance the stack.
    list->PushClipRect(clipMin, clipMax, true);
    if (auto* image = dynamic_cast<const engine::Image*>(item.graphic)) {
      float tint = 1;
      float alpha = item.alpha;
      // A button's state shows on the image of its own object: half opacity when it can't be used,
      // otherwise a darker face while it is held down.
      if (auto* button = image->GetComponent<engine::Button>()) {
        if (!button->IsInteractable()) {
          alpha *= 0.5f;
        } else if (button->pressed()) {
          tint = 0.78f;
        }
      }
      DrawImage(list, *image, item.rect, alpha, height, tint);
      ++elementsDrawn_;
    } else if (auto* text = dynamic_cast<const engine::Text*>(item.graphic)) {
      DrawText(list, *text, item.rect, item.scale, item.alpha, height, text == focusedText);
      ++elementsDrawn_;
    }
    list->PopClipRect();
  }

  // Reward coins and other bursts fly above the HUD.
  const glm::vec2 screen(width, height);
  for (engine::ParticleBurst* burst : world.FindObjectsOfType<engine::ParticleBurst>()) {
    if (!burst->enabled() || !burst->isPlaying()) continue;
    glm::vec2 origin(0);
    float unit = 1;
    // A burst with a RectTransform lives on a canvas, so its position and offsets are scaled from
    // canvas units to pixels. Otherwise its world position is projected and offsets are sized
    // against a screen 1080 high.
    if (auto* rt = burst->GetComponent<engine::RectTransform>()) {
      unit = rt->ScaleFactor(screen);
      origin = rt->position() * unit;
    } else if (engine::Camera* cam = engine::Camera::main(world)) {
      glm::vec3 p = cam->WorldToScreenPoint(burst->transform().position(), screen);
      // A point behind the camera would still project to some place on the screen, so it is
      // dropped.
      if (p.z <= 0) continue;
      origin = glm::vec2(p);
      unit = float(height) / 1080.0f;
    }
    // A temporary image lets particles reuse the name-to-shape choice in DrawImage. The sprite is
    // the same for the whole burst; the colour is set per particle.
    engine::Image coin;
    coin.sprite.name = burst->sprite;
    for (int i = 0; i < burst->count; ++i) {
      engine::ParticleBurst::Particle p = burst->Sample(i);
      // Particles that are fully transparent or have no size are not drawn.
      if (p.color.a <= 0 || p.size <= 0) continue;
      glm::vec2 at = origin + p.offset * unit;
      float half = p.size * unit * 0.5f;
      coin.SetColor(p.color);
      DrawImage(list, coin, {at - half, at + half}, 1, height, 1);
    }
  }
}

// `tint` darkens the colour and `alpha` scales the opacity. `height` is used for the y flip and
// for sizing panel corners; world canvases pass 0, which turns the flip into a plain negation of
// y.
void UiRenderer::DrawImage(ImDrawList* list, const engine::Image& image, const engine::UIRect& r,
                           float alpha, int height, float tint) {
  glm::vec4 c = image.color();
  c = glm::vec4(glm::vec3(c) * tint, c.a * alpha);
  if (c.a <= 0.002f || r.empty()) return;
  // After the flip, a is the top left corner and b the bottom right one.
  ImVec2 a(r.min.x, float(height) - r.max.y), b(r.max.x, float(height) - r.min.y);
  const float w = b.x - a.x, h = b.y - a.y;
  const float side = std::min(w, h);
  SpriteLook look = LookOf(image.sprite.name);
  // A button's picture is its face: labels sit on it, so no initials.
  if (look == SpriteLook::Tile && image.GetComponent<engine::Button>()) look = SpriteLook::Panel;
  ImU32 col = Pack(c);

  if (image.type == engine::ImageType::Filled) {
    float fill = image.fillAmount();
    if (fill <= 0) return;
    if (image.fillMethod == engine::FillMethod::Radial360) {
      // A pie from the fill origin, as radial timers show.
      ImVec2 center((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      // Half the diagonal, so the pie reaches the corners of the rectangle; the clip below cuts
      // off what sticks out.
      float radius = std::sqrt(w * w + h * h) * 0.5f;
      static const float kStart[] = {glm::half_pi<float>(), 0, -glm::half_pi<float>(),
                                     glm::pi<float>()};  // bottom, right, top, left (y down)
      // Clamped so that an unexpected origin can't index outside the table.
      float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
      // Traced for a clockwise quarter from the top: the sweep is -pi/2 here and +pi/2 once
      // negated, so the pie runs from -pi/2 to 0, which is from the top to the right.
      float sweep = glm::two_pi<float>() * fill * (image.fillClockwise ? -1.0f : 1.0f);
      // Clockwise on screen is increasing angle with y down.
      sweep = -sweep;
      // A full circle takes 48 triangles and a quarter takes 12. The minimum of 4 keeps thin
      // slices curved.
      int steps = std::max(4, int(48 * fill));
      list->PushClipRect(a, b, true);
      for (int i = 0; i < steps; ++i) {
        float t0 = start + sweep * float(i) / float(steps);
        float t1 = start + sweep * float(i + 1) / float(steps);
        list->AddTriangleFilled(
            center, ImVec2(center.x + std::cos(t0) * radius, center.y + std::sin(t0) * radius),
            ImVec2(center.x + std::cos(t1) * radius, center.y + std::sin(t1) * radius), col);
      }
      list->PopClipRect();
      return;
    }
    // A straight fill draws the full shape but clips it, so corners and icons are cut rather than
    // squeezed. A bar 200 wide at 0.3 shows its first 60 pixels. Origin 1 means from the right, or
    // from the top for a vertical fill; other values mean from the left or the bottom.
    ImVec2 fa = a, fb = b;
    if (image.fillMethod == engine::FillMethod::Horizontal) {
      if (image.fillOrigin == 1) {
        fa.x = b.x - w * fill;
      } else {
        fb.x = a.x + w * fill;
      }
    } else if (image.fillOrigin == 1) {
      fb.y = a.y + h * fill;
    } else {
      fa.y = b.y - h * fill;
    }
    list->PushClipRect(fa, fb, true);
  }

  const float uiScale = float(height) / 1080.0f;
  switch (look) {
    case SpriteLook::Panel:
      // Corners are a quarter of the shorter side, up to a cap that follows the screen. At a
      // height of 1080 a side of 40 gets 10 and a side of 200 gets 18. The 0.3 floor leaves a cap
      // of 5.4 when the height is 0.
      list->AddRectFilled(a, b, col, std::min(side * 0.25f, 18.0f * std::max(uiScale, 0.3f)));
      break;
    case SpriteLook::Circle:
      list->AddCircleFilled(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), side * 0.5f, col, 40);
      break;
    case SpriteLook::Ring:
      // The line is centred on its radius, so at 0.45 plus half of 0.08 the outer edge reaches
      // 0.49 of the side and stays within the rectangle once the side is 25 or more.
      list->AddCircle(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), side * 0.45f, col, 48,
                      std::max(2.0f, side * 0.08f));
      break;
    case SpriteLook::Coin: {
      ImVec2 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      // The gold tones are multiplied by the image's colour, so tint and fading still apply. A
      // larger dark disc under a smaller bright one makes the rim.
      list->AddCircleFilled(m, side * 0.5f, Pack(c * glm::vec4(0.85f, 0.6f, 0.1f, 1)), 32);
      list->AddCircleFilled(m, side * 0.42f, Pack(c * glm::vec4(1.0f, 0.82f, 0.2f, 1)), 32);
      float s;
      ImFont* font = FontFor(side * 0.6f, s);
      ImVec2 ts = font->CalcTextSizeA(side * 0.6f, 1e9f, 0, "$");
      list->AddText(font, side * 0.6f, ImVec2(m.x - ts.x * 0.5f, m.y - ts.y * 0.5f),
                    Pack(c * glm::vec4(0.8f, 0.5f, 0.05f, 1)), "$");
      break;
    }
    case SpriteLook::Tile: {
      // An unknown picture (a product's icon): a tile in a colour of its own with initials.
      glm::vec4 hue = HueOf(image.sprite.name) * c;
      list->AddRectFilled(a, b, Pack(hue), side * 0.2f);
      char initials[3] = {0, 0, 0};
      Initials(image.sprite.name, initials);
      float px = side * 0.45f, s;
      ImFont* font = FontFor(px, s);
      ImVec2 ts = font->CalcTextSizeA(px, 1e9f, 0, initials);
      // The letters take just the opacity from the image, so they stay white whatever its colour.
      list->AddText(font, px, ImVec2((a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f),
                    Pack(glm::vec4(1, 1, 1, c.a)), initials);
      break;
    }
    default: {
      // Line icons, drawn in the image's colour inside a square.
      ImVec2 m((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
      float s = side * 0.5f, t = std::max(1.5f, side * 0.1f);
      // Maps icon coordinates, -1 to 1 with y down, onto a square centred in the rectangle, so
      // icons keep their proportions in a wide or tall one.
      auto P = [&](float x, float y) { return ImVec2(m.x + x * s, m.y + y * s); };
      switch (look) {
        case SpriteLook::Lock:
          list->AddRectFilled(P(-0.6f, -0.05f), P(0.6f, 0.8f), col, s * 0.15f);
          // With y down, the angles from pi to two pi pass over the top, which makes the shackle
          // rise from the body's upper edge.
          list->PathArcTo(P(0, -0.05f), s * 0.4f, glm::pi<float>(), glm::two_pi<float>(), 16);
          list->PathStroke(col, 0, t);
          break;
        case SpriteLook::Check:
          list->AddPolyline(
              std::array<ImVec2, 3>{P(-0.6f, 0), P(-0.15f, 0.5f), P(0.65f, -0.5f)}.data(), 3, col,
              0, t * 1.3f);
          break;
        case SpriteLook::Close:
          list->AddLine(P(-0.55f, -0.55f), P(0.55f, 0.55f), col, t * 1.3f);
          list->AddLine(P(-0.55f, 0.55f), P(0.55f, -0.55f), col, t * 1.3f);
          break;
        case SpriteLook::Plus:
          list->AddLine(P(-0.6f, 0), P(0.6f, 0), col, t * 1.3f);
          list->AddLine(P(0, -0.6f), P(0, 0.6f), col, t * 1.3f);
          break;
        case SpriteLook::Minus: list->AddLine(P(-0.6f, 0), P(0.6f, 0), col, t * 1.3f); break;
        case SpriteLook::ArrowLeft:
          list->AddTriangleFilled(P(0.45f, -0.7f), P(0.45f, 0.7f), P(-0.6f, 0), col);
          break;
        case SpriteLook::ArrowRight:
          list->AddTriangleFilled(P(-0.45f, -0.7f), P(0.6f, 0), P(-0.45f, 0.7f), col);
          break;
        case SpriteLook::PointDown: {
          // A pointer pressing down on what lies below it, edged dark so it
          // reads over any panel.
          const ImU32 edge = Pack(glm::vec4(0.1f, 0.08f, 0.05f, 0.85f * c.a));
          const float e = t * 0.6f;
          list->AddRectFilled(P(-0.3f, -0.95f), P(0.3f, 0.05f), edge, s * 0.12f);
          list->AddTriangleFilled(P(-0.8f, -0.05f), P(0.8f, -0.05f), P(0, 0.95f), edge);
          // The bright shaft is inset at the top and sides but not at the bottom, so no dark seam
          // shows where it meets the head.
          list->AddRectFilled(ImVec2(P(-0.3f, -0.95f).x + e, P(-0.3f, -0.95f).y + e),
                              ImVec2(P(0.3f, 0.05f).x - e, P(0.3f, 0.05f).y), col, s * 0.1f);
          list->AddTriangleFilled(ImVec2(P(-0.8f, -0.05f).x + e * 1.6f, P(-0.8f, -0.05f).y + e),
                                  ImVec2(P(0.8f, -0.05f).x - e * 1.6f, P(0.8f, -0.05f).y + e),
                                  ImVec2(P(0, 0.95f).x, P(0, 0.95f).y - e * 1.8f), col);
          break;
        }
        case SpriteLook::Star: {
          // Ten points 36 degrees apart, starting straight up and alternating between the outer
          // radius 0.9 and the inner 0.4.
          ImVec2 pts[10];
          for (int i = 0; i < 10; ++i) {
            float ang = -glm::half_pi<float>() + float(i) * glm::pi<float>() / 5;
            float rad = (i % 2 == 0) ? 0.9f : 0.4f;
            pts[i] = P(std::cos(ang) * rad, std::sin(ang) * rad);
          }
          // A star is concave, so it is filled as triangles around its centre; the modulo joins
          // the last point to the first.
          for (int i = 0; i < 10; ++i) list->AddTriangleFilled(m, pts[i], pts[(i + 1) % 10], col);
          break;
        }
        default: break;
      }
      break;
    }
  }
  // Matches the push made for straight fills. Radial fills have already popped their own clip and
  // returned.
  if (image.type == engine::ImageType::Filled) list->PopClipRect();
}

// Works in two passes: the text is first cut into measured segments grouped into lines, then
// placed, because vertical alignment needs the number of lines and horizontal alignment needs
// their widths.
void UiRenderer::DrawText(ImDrawList* list, const engine::Text& text, const engine::UIRect& r,
                          float scale, float alpha, int height, bool caret) {
  const float pixels = text.fontSize * scale;
  if (pixels < 1 || alpha <= 0) return;
  float fontScale;
  ImFont* font = FontFor(pixels, fontScale);
  const glm::vec4 base = text.color();

  // Segments of one colour, cut at spaces and new lines so that wrapping can break there.
  const std::vector<engine::TextRun> runs = text.Runs();
  // Member vectors are reused so that their storage carries over from one text to the next.
  std::vector<Segment>& segments = segments_;
  std::vector<Line>& lines = lines_;
  segments.clear();
  lines.clear();
  // Without wrapping the limit is so large that lines break just at newlines.
  const float maxWidth = text.wrap ? r.size().x : 1e9f;
  lines.push_back({0, 0, 0});
  auto measure = [&](std::string_view s) {
    return font->CalcTextSizeA(pixels, 1e9f, 0, s.data(), s.data() + s.size()).x;
  };
  for (const engine::TextRun& run : runs) {
    glm::vec4 c = run.hasColor ? run.color : base;
    ImU32 col = Pack(glm::vec4(glm::vec3(c), c.a * alpha));
    std::string_view rest = run.text;
    while (!rest.empty()) {
      size_t cut = rest.find_first_of(" \n");
      // The separator stays with the piece before it, so each pass consumes at least one character
      // and the loop ends.
      size_t take = cut == std::string_view::npos ? rest.size() : cut + 1;
      std::string_view piece = rest.substr(0, take);
      rest.remove_prefix(take);
      bool newline = !piece.empty() && piece.back() == '\n';
      // The newline itself is not measured or drawn. Text ending in one still gets an empty last
      // line, which counts towards the height and is where the caret goes.
      if (newline) piece.remove_suffix(1);
      float w = measure(piece);
      Line& line = lines.back();
      // Trailing spaces may hang past the edge; words may not.
      std::string_view word = piece;
      while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
      // With a limit of 100 and a line at 70, "cart " measuring 34 with its space and 29 without
      // still fits, as 99 is not over. A first word wider than the box is kept whole, as moving it
      // to a new line would gain nothing.
      if (line.segments > 0 && line.width + measure(word) > maxWidth) {
        lines.push_back({static_cast<int>(segments.size()), 0, 0});
      }
      segments.push_back({piece, col, w});
      // Goes through lines.back() rather than `line`, because the push above may have moved the
      // vector's storage and has changed which line is last.
      lines.back().segments++;
      lines.back().width += w;
      if (newline) lines.push_back({static_cast<int>(segments.size()), 0, 0});
    }
  }

  const float lineHeight = pixels * 1.15f;
  const float total = lineHeight * float(lines.size());
  ImVec2 a(r.min.x, float(height) - r.max.y), b(r.max.x, float(height) - r.min.y);
  // The alignment value is read as a 3 by 3 grid, row by row: 5 gives column 2 and row 1, so
  // right-aligned and vertically centred.
  int align = static_cast<int>(text.alignment);
  int column = align % 3, row = align / 3;
  float y = row == 0 ? a.y : row == 1 ? (a.y + b.y - total) * 0.5f : b.y - total;
  ImVec2 caretAt(a.x, y);
  for (const Line& line : lines) {
    float x = column == 0 ? a.x : column == 1 ? (a.x + b.x - line.width) * 0.5f : b.x - line.width;
    for (int i = 0; i < line.segments; ++i) {
      const Segment& s = segments[static_cast<size_t>(line.firstSegment + i)];
      if (!s.text.empty()) {
        list->AddText(font, pixels, ImVec2(x, y), s.color, s.text.data(),
                      s.text.data() + s.text.size());
      }
      x += s.width;
    }
    // Overwritten for each line, so the caret ends up after the last one. Empty text still has one
    // line, which puts the caret where typing would begin.
    caretAt = ImVec2(x, y);
    y += lineHeight;
  }
  // Shown for the first 0.6 of each second.
  if (caret && std::fmod(blinkClock_, 1.0) < 0.6) {
    ImU32 col = Pack(glm::vec4(glm::vec3(base), base.a * alpha));
    list->AddRectFilled(
        ImVec2(caretAt.x + 1, caretAt.y + pixels * 0.1f),
        ImVec2(caretAt.x + 1 + std::max(1.0f, pixels * 0.07f), caretAt.y + pixels * 1.05f), col);
  }
}

// Draws a small key cap over a button. The text is 26 pixels at a screen height of 1080 and
// shrinks with the screen down to 14.
void UiRenderer::DrawKeyHint(ImDrawList* list, const engine::UIRect& r, const char* key,
                             int height) {
  float px = std::max(14.0f, float(height) / 1080.0f * 26.0f), s;
  ImFont* font = FontFor(px, s);
  ImVec2 ts = font->CalcTextSizeA(px, 1e9f, 0, key);
  // Inside the button's top-left corner, so it never hangs into a neighbour.
  ImVec2 a(r.min.x + px * 0.25f, float(height) - r.max.y + px * 0.25f);
  // The minimum text width of 0.7 px plus 0.5 px of padding equals the height of 1.2 px, so a
  // narrow letter gets a square cap and longer names widen it.
  ImVec2 b(a.x + std::max(ts.x, px * 0.7f) + px * 0.5f, a.y + px * 1.2f);
  list->AddRectFilled(a, b, IM_COL32(20, 24, 32, 210), px * 0.25f);
  list->AddRect(a, b, IM_COL32(255, 255, 255, 150), px * 0.25f, 0, 1.5f);
  list->AddText(font, px, ImVec2((a.x + b.x - ts.x) * 0.5f, (a.y + b.y - ts.y) * 0.5f),
                IM_COL32(255, 255, 255, 235), key);
}

// Replaces the contents of both buffers with the geometry of the world-space canvases. `hidden`
// may be null, in which case no canvas is left out for being occluded.
void UiRenderer::BuildWorldCanvases(engine::World& world, std::vector<WorldUiVertex>& vertices,
                                    std::vector<unsigned int>& indices, const Occluders* hidden) {
  vertices.clear();
  indices.clear();
  for (engine::Canvas* canvas : world.FindObjectsOfType<engine::Canvas>()) {
    // Nested canvases are skipped here because DrawWorldNode reaches them as children of their
    // root; taking them again would draw them twice.
    if (!canvas->enabled() || canvas->renderMode != engine::CanvasRenderMode::WorldSpace ||
        !canvas->isRoot())
      continue;
    // Remembers where this canvas begins so that its geometry can be taken back if it proves to be
    // hidden.
    const size_t firstVertex = vertices.size(), firstIndex = indices.size();
    DrawWorldNode(canvas->gameObject(), 1, canvas->transform().localToWorldMatrix(), vertices,
                  indices);
    if (!hidden || vertices.size() == firstVertex) continue;
    glm::vec3 low(1e30f), high(-1e30f);
    for (size_t i = firstVertex; i < vertices.size(); ++i) {
      const glm::vec3 p(vertices[i].x, vertices[i].y, vertices[i].z);
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    // Labels are drawn pulled towards the eye (a depth offset that grows
    // with their slant): they must lie well behind a face to be hidden by it.
    constexpr float kPulled = 0.1f;
    // A world-aligned box around the canvas, grown by 0.1 on each side. A flat label 2 wide with
    // no depth is tested as 2.2 wide and 0.2 deep.
    MeshInstance box;
    box.model = glm::translate(glm::mat4(1), 0.5f * (low + high));
    box.size = glm::vec4(high - low + 2.0f * kPulled, 0);
    if (hidden->Hides(box)) {
      // Truncating is enough, since this canvas was the last one appended and earlier indices
      // refer to earlier vertices.
      vertices.resize(firstVertex);
      indices.resize(firstIndex);
    }
  }
}

// Appends a node's graphics, then its children, so children come later in the buffers. `toWorld`
// is the root canvas's matrix for the whole tree, because rectangles are computed in canvas units
// rather than relative to the parent.
void UiRenderer::DrawWorldNode(const engine::GameObject& node, float alpha,
                               const glm::mat4& toWorld, std::vector<WorldUiVertex>& vertices,
                               std::vector<unsigned int>& indices) {
  if (!node.activeInHierarchy()) return;
  if (auto* group = node.GetComponent<engine::CanvasGroup>(); group && group->enabled()) {
    // Group opacities multiply on the way down: 0.5 inside 0.5 gives 0.25. A group that ignores
    // its parents starts afresh from its own value.
    alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
  }
  if (alpha <= 0) return;
  if (auto* rt = node.GetComponent<engine::RectTransform>()) {
    for (const auto& component : node.components()) {
      auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
      if (!graphic || !graphic->enabled()) continue;
      // Drawn in canvas units with y flipped, then carried into the world.
      scratch_->_ResetForNewFrame();
      // The reset empties the clip and texture stacks, so both are set again for each graphic. The
      // clip is huge because canvas coordinates have no screen bounds and text outside a clip
      // would be dropped.
      scratch_->PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f));
      scratch_->PushTextureID(ImGui::GetIO().Fonts->TexID);
      engine::UIRect rect = rt->CanvasRect(glm::vec2(1920, 1080));
      if (auto* image = dynamic_cast<const engine::Image*>(graphic)) {
        // Height 0 makes the result simply -y, which the vertex loop below undoes before applying
        // the matrix.
        DrawImage(scratch_.get(), *image, rect, alpha, 0, 1);
      } else if (auto* text = dynamic_cast<const engine::Text*>(graphic)) {
        DrawText(scratch_.get(), *text, rect, 1, alpha, 0, false);
      }
      // The scratch list numbers its vertices from 0 for each graphic, so its indices are shifted
      // by the count already in the shared buffer. This must be read before the new vertices are
      // added.
      auto base = static_cast<unsigned int>(vertices.size());
      for (const ImDrawVert& v : scratch_->VtxBuffer) {
        glm::vec4 w = toWorld * glm::vec4(v.pos.x, -v.pos.y, 0, 1);
        vertices.push_back({w.x, w.y, w.z, v.uv.x, v.uv.y, v.col});
      }
      for (ImDrawIdx i : scratch_->IdxBuffer) indices.push_back(base + i);
    }
  }
  for (engine::Transform* child : node.transform().children()) {
    DrawWorldNode(child->gameObject(), alpha, toWorld, vertices, indices);
  }
}

}  // namespace aisle::app
