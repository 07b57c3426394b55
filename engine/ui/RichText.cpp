/*
 * Turns a string with colour tags into runs of text, each stamped with the colour in force where
 * it stood. ParseRichText makes one pass, keeping a stack of open colours and a buffer of
 * characters not yet emitted. An accepted tag flushes the buffer before it changes the stack, so a
 * run gets the colour that held while it was collected. ParseColor judges a tag's value, and a
 * refusal leaves the tag in the text as ordinary characters. StripRichText joins the runs of the
 * same parse, so the two agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace engine {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, and a plain char holding a UTF-8
    // byte may be negative, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  unsigned rgb;
};
constexpr std::array<NamedColor, 11> kNamedColors{{
    {"red", 0xFF0000},
    {"green", 0x008000},
    {"blue", 0x0000FF},
    {"white", 0xFFFFFF},
    {"black", 0x000000},
    {"yellow", 0xFFFF00},
    {"cyan", 0x00FFFF},
    {"magenta", 0xFF00FF},
    {"grey", 0x808080},
    {"gray", 0x808080},
    {"orange", 0xFFA500},
}};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::optional<glm::vec4> ParseColor(std::string_view v) {
  if (!v.empty() && v[0] == '#') {
    std::string_view hex = v.substr(1);
    // Three or four digits give one per channel, six or eight give two; "#12345" is refused here.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return {};
    const bool shortForm = hex.size() <= 4;
    const size_t channels = shortForm ? hex.size() : hex.size() / 2;
    // Alpha starts at 1 and keeps that value when the digits cover only three channels.
    glm::vec4 c{0, 0, 0, 1};
    for (size_t i = 0; i < channels; ++i) {
      int value;
      if (shortForm) {
        int d = HexDigit(hex[i]);
        if (d < 0) return {};
        // Same as doubling the digit: F gives 15 * 17 = 255, and 8 gives 136, which is 0x88.
        value = d * 17;
      } else {
        int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        value = hi * 16 + lo;
      }
      c[static_cast<int>(i)] = static_cast<float>(value) / 255.0f;
    }
    return c;
  }
  for (const NamedColor& n : kNamedColors) {
    if (EqualsNoCase(v, n.name)) {
      return glm::vec4(static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f,
                       static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
                       static_cast<float>(n.rgb & 0xFF) / 255.0f, 1.0f);
    }
  }
  return {};
}

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<glm::vec4> stack;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextRun run{std::move(pending)};
    if (!stack.empty()) {
      run.color = stack.back();
      run.hasColor = true;
    }
    // Neighbours in the same colour read as one run.
    if (!runs.empty() && runs.back().hasColor == run.hasColor && runs.back().color == run.color) {
      runs.back().text += run.text;
    } else {
      runs.push_back(std::move(run));
    }
    // The move above leaves the buffer in an unspecified state, so it is emptied before reuse.
    pending.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    std::string_view rest = text.substr(i);
    if (rest[0] == '<') {
      // With no colour open, a closing tag falls through and is kept as text, so the stack is
      // never popped while empty.
      if (StartsWithNoCase(rest, kClose) && !stack.empty()) {
        flush();
        stack.pop_back();
        i += kClose.size();
        continue;
      }
      if (StartsWithNoCase(rest, kOpen)) {
        size_t end = rest.find('>');
        size_t nextOpen = rest.find('<', 1);
        // The tag must close before another "<" begins. In "<color=<color=red>x" the first
        // "<color=" stays as text and the second one opens red.
        if (end != std::string_view::npos &&
            (nextOpen == std::string_view::npos || end < nextOpen)) {
          std::string_view value = rest.substr(kOpen.size(), end - kOpen.size());
          // The size test keeps a lone quote from counting as both the opening and the closing
          // one.
          if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
              value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
          }
          if (auto color = ParseColor(value)) {
            flush();
            stack.push_back(*color);
            i += end + 1;
            continue;
          }
        }
      }
    }
    // Advancing by single bytes keeps UTF-8 intact, since no byte of a multi-byte character equals
    // "<".
    pending += rest[0];
    ++i;
  }
  // Emits what follows the last tag; a colour left open simply runs to the end of the text.
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& run : ParseRichText(text)) out += run.text;
  return out;
}

}  // namespace engine
