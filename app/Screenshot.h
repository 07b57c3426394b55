#pragma once
// Reads the window's pixels back and writes them as a PNG.

#include <string>

namespace aisle::app {

// The bound read framebuffer's WIDTH x HEIGHT pixels, top row first.
bool WriteScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace aisle::app
