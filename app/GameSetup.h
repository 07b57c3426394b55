#pragma once
// Puts the game into a world: its systems, templates and scenes, and the
// scene to start in.

#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace aisle::app {

// The renderer's own scenes, for when the game's are not wanted.
inline constexpr const char* kDemoScene = "demo";
inline constexpr const char* kBenchScene = "bench";

bool InstallGameInto(engine::World& world, const Options& options, std::string& error);
// NAME empty: the first scene of the build list (the demo when there is none).
bool StartScene(engine::World& world, const std::string& name, const Options& options,
                std::string& error);

}  // namespace aisle::app
