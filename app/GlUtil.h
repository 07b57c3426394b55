#pragma once
// Small RAII wrappers over GL objects, and shader programs compiled with the
// version header of the context (GLSL 3.30 core or GLSL ES 3.00).

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace aisle::app {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles header + defines + source for both stages; false with the
  // driver's log in error() on failure.
  bool Build(const char* header, std::string_view defines, std::string_view vertex,
             std::string_view fragment, const std::string& name);
  const std::string& error() const { return error_; }
  GLuint id() const { return program_; }
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
  std::string error_;
};

class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // Colour: a colour texture with a depth-stencil buffer. Shadow: only a
  // depth texture that shaders compare against. Rebuilt when the size changes.
  enum class Kind { Color, Shadow };
  bool Ensure(int width, int height, Kind kind);
  void Bind() const;
  GLuint fbo() const { return fbo_; }
  GLuint colorTexture() const { return color_; }
  GLuint depthTexture() const { return depth_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  GLuint fbo_ = 0, color_ = 0, depth_ = 0, depthStencil_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace aisle::app
