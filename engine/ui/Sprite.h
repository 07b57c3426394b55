#pragma once
// A picture is a named resource: the front end maps the name to an image
// file, the game identifies an icon by its name.

#include <glm/vec2.hpp>
#include <string>

namespace engine {

struct Sprite {
  std::string name;
  glm::vec2 size{0};  // natural size in pixels; zero when unknown

  bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
};

}  // namespace engine
