#pragma once
// The command line of the windowed game.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aisle::app {

struct Options {
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string scene;       // empty: the first scene of the build list
  std::string scriptPath;  // an aisle-sim script to play in the window
  std::string screenshotPath;
  double screenshotAt = 0;  // game seconds
  int benchFrames = 0;
  std::string dataDir;  // the save folder; empty: the player's data folder
  std::optional<uint32_t> seed;
  bool hud = true;    // off only to compare screenshots with and without it
  bool sound = true;  // --mute: no audio device
  bool showStats = false;
  bool gles = false;  // OpenGL ES 3.0 even where desktop GL is offered (the phones' path)
  bool help = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string_view>& args);
std::string Usage();

}  // namespace aisle::app
