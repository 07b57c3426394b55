#pragma once
// The scene to start in: the game's (aisle::Game installs them) or the
// renderer's own.

#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace aisle::app {

// The renderer's own scenes, for when the game's are not wanted.
inline constexpr const char* kDemoScene = "demo";
inline constexpr const char* kBenchScene = "bench";

// NAME empty: the first scene of the build list (the demo when there is none).
bool StartScene(engine::World& world, const std::string& name, const Options& options,
                std::string& error);

}  // namespace aisle::app
