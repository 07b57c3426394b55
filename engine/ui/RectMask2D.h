#pragma once
// Clips the drawing and the touches of everything under this element to its
// rectangle (the viewport of a scroll view).

#include "engine/core/Component.h"

namespace engine {

class RectMask2D final : public Behaviour<RectMask2D> {};

}  // namespace engine
