#pragma once
// The SDL window and its GL context: OpenGL 3.3 core where the driver has
// it, OpenGL ES 3.0 otherwise (phones), chosen when the window opens.

#include <string>

struct SDL_Window;

namespace aisle::app {

struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;
  bool gles = false;  // ask for OpenGL ES 3.0 only
};

class Window {
 public:
  Window() = default;
  ~Window() { Close(); }
  // Releases the context and the window (before SDL itself is shut down).
  void Close();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False with error() set when no window or context can be had.
  bool Open(const std::string& title, const WindowSettings& settings);
  const std::string& error() const { return error_; }

  SDL_Window* handle() const { return window_; }
  void* glContext() const { return context_; }
  bool gles() const { return gles_; }
  // "#version 330 core" or "#version 300 es" with its precision line.
  const char* shaderHeader() const;
  const char* glslVersionForImGui() const {
    return gles_ ? "#version 300 es" : "#version 330 core";
  }

  // Drawable size in pixels (differs from window size on high-DPI screens).
  void DrawableSize(int& width, int& height) const;
  void Swap();
  bool vsync() const { return vsync_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = false;
  bool vsync_ = false;
  std::string error_;
};

}  // namespace aisle::app
