#pragma once
// A UI text. With richText on, colour tags colour parts of it (see RichText.h).

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text final : public Behaviour<Text, Graphic> {
 public:
  std::string text;
  float fontSize = 36;  // canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool richText = true;
  bool wrap = true;

  // The coloured runs to draw; one uncoloured run when richText is off.
  std::vector<TextRun> Runs() const;
};

}  // namespace engine
