/*
 * Gives the runs of a text, reading colour tags only when richText is on.
 */
#include "engine/ui/Text.h"

namespace engine {

std::vector<TextRun> Text::Runs() const {
  if (richText) return ParseRichText(text);
  if (text.empty()) return {};
  return {TextRun{text}};
}

}  // namespace engine
