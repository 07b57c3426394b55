#pragma once
// A perspective camera looking along its transform's forward (+z). Screen
// points are in pixels with the origin at the bottom left, as the UI uses.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

class Camera : public Behaviour<Camera> {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int depth = 0;  // cameras draw in increasing depth

  // The first enabled camera, on an active object tagged "MainCamera", in
  // creation order; null when there is none.
  static Camera* main(const World& world);
  static Camera* main();  // in World::Current()

  glm::mat4 ViewMatrix() const;
  // OpenGL clip space (depth -1..1), for a screen of that size.
  glm::mat4 ProjectionMatrix(const glm::vec2& screenSize) const;

  // The ray from the camera through a screen point (its z is ignored).
  Ray ScreenPointToRay(const glm::vec3& screenPoint, const glm::vec2& screenSize) const;
  // Pixels, with z the distance in front of the camera (negative: behind).
  glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint, const glm::vec2& screenSize) const;
};

}  // namespace engine
