#pragma once
// What one frame draws in 3D, gathered from the world's render components:
// plain data, so that gathering is tested without GL.

#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace aisle::app {

// In the order of engine::MeshShape.
enum class Shape { Box, Cylinder, Sphere, Capsule, Quad, Plane };
inline constexpr int kShapeCount = 6;

// One mesh, as the shaders read it per instance.
struct MeshInstance {
  glm::mat4 model{1};     // object to world, with the renderer's centre offset
  glm::vec4 size{1};      // xyz: the renderer's size; w: 1 when it casts shadows
  glm::vec4 color{1};     // "_Color"
  glm::vec4 emission{0};  // rgb: "_EmissionColor" when "_EMISSION" is on; a: receives shadows
};

struct TransparentDraw {
  Shape shape;
  float distance;  // from the camera, for back-to-front order
  MeshInstance instance;
};

// Outlines draw in two passes: mask then fill, each by mode.
enum class OutlineDrawMode { All, Visible, Hidden, AllAndSilhouette, SilhouetteOnly };

struct OutlineDraw {
  Shape shape;
  MeshInstance instance;  // color carries the outline colour, emission.x its width in pixels
  OutlineDrawMode mode;
};

struct HaloDraw {
  glm::vec3 position;
  float radius;
  glm::vec4 color;
};

struct PointLightDraw {
  glm::vec3 position;
  float range;
  glm::vec3 color;  // colour times intensity
};

struct CameraView {
  bool valid = false;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::mat4 view{1};
  glm::mat4 projection{1};
  float farPlane = 1000;
};

struct FrameScene {
  static constexpr int kMaxPointLights = 16;

  CameraView camera;
  bool hasSun = false;
  glm::vec3 sunDirection{0.3f, -0.85f, 0.4f};  // the way the light travels
  glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
  bool sunShadows = true;
  glm::vec3 ambient{0.45f, 0.45f, 0.5f};
  std::vector<PointLightDraw> pointLights;
  std::array<std::vector<MeshInstance>, kShapeCount> opaque;
  std::vector<TransparentDraw> transparent;  // sorted far to near
  std::vector<OutlineDraw> outlines;
  std::vector<HaloDraw> halos;
  glm::ivec2 renderSize{1, 1};  // after the resolution scale
  int rendererCount = 0;

  void Clear();
};

}  // namespace aisle::app
