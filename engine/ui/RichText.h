#pragma once
// Colour tags of UI texts: "<color=#RRGGBB>…</color>", "<color=#RRGGBBAA>…",
// and the names red, green, blue, white, black, yellow, cyan, magenta,
// grey/gray and orange, written bare or quoted. Tags nest. A tag that is
// broken or unknown shows as plain text, so a stray "<" is never lost.

#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
  std::string text;
  glm::vec4 color{1, 1, 1, 1};
  bool hasColor = false;  // false: the text's own colour

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its colour tags.
std::string StripRichText(std::string_view text);
// "#RRGGBB", "#RRGGBBAA" or a colour name.
std::optional<glm::vec4> ParseColor(std::string_view value);

}  // namespace engine
