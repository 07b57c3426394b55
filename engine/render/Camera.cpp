/*
 * Finds the main camera and converts between world space and screen pixels. The projection and
 * both point conversions share the same clamped field of view and aspect ratio, so a change to
 * either helper affects picking and drawing together.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"

namespace engine {

namespace {

// Keeps a degenerate screen or frustum from producing NaNs.
float Aspect(const glm::vec2& screenSize) {
  return screenSize.x > 0 && screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

float TanHalfFov(float fieldOfView) {
  // At 0 degrees the tangent would be zero and WorldToScreenPoint would divide by it; towards 180
  // it grows without bound.
  float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
  return std::tan(glm::radians(fov) * 0.5f);
}

}  // namespace

Camera* Camera::main(const World& world) {
  for (GameObject* object : world.objects()) {
    if (!object || !object->activeInHierarchy() || !object->CompareTag(kMainCameraTag)) continue;
    for (Camera* camera : object->GetComponents<Camera>()) {
      if (camera->enabled()) return camera;
    }
  }
  return nullptr;
}

Camera* Camera::main() {
  World* world = World::Current();
  return world ? main(*world) : nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
  // Scale is left out, so a scaled object does not distort the view.
  glm::mat4 pose =
      glm::translate(glm::mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix(const glm::vec2& screenSize) const {
  float nearPlane = std::max(nearClipPlane, 1e-4f);
  // Keeps far beyond near, since equal planes would divide by zero in the projection.
  float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(2 * std::atan(TanHalfFov(fieldOfView)), Aspect(screenSize),
                               nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint, const glm::vec2& screenSize) const {
  float w = screenSize.x > 0 ? screenSize.x : 1;
  float h = screenSize.y > 0 ? screenSize.y : 1;
  float t = TanHalfFov(fieldOfView);
  // At 90 degrees on an 800x600 screen, t is 1, so pixel (800, 300) gives (1.333, 0, 1).
  glm::vec3 local{(2 * screenPoint.x / w - 1) * t * Aspect(screenSize),
                  (2 * screenPoint.y / h - 1) * t, 1};
  glm::quat rotation = transform().rotation();
  Ray ray;
  // Since local.z is 1, this scaling starts the ray on the near plane, not at the camera.
  ray.origin = transform().position() + rotation * (local * nearClipPlane);
  ray.direction = glm::normalize(rotation * local);
  return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint,
                                     const glm::vec2& screenSize) const {
  glm::vec3 local = glm::inverse(transform().rotation()) * (worldPoint - transform().position());
  float z = local.z;
  // Avoids dividing by zero while keeping the sign; the returned z stays unclamped.
  float safeZ = std::abs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
  float t = TanHalfFov(fieldOfView);
  glm::vec2 ndc{local.x / (safeZ * t * Aspect(screenSize)), local.y / (safeZ * t)};
  return {(ndc.x + 1) * 0.5f * screenSize.x, (ndc.y + 1) * 0.5f * screenSize.y, z};
}

}  // namespace engine
