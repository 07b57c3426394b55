#pragma once
// Meshes hidden behind a large opaque face, as the eye sees the frame: the
// goods on a rack behind another rack's back panel, or in a room behind a
// wall. Left out of the lit pass, they leave the picture as it was (the
// face is nearer at every pixel they would cover) but cost the software
// renderer's binning and shading no more.

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "app/FrameScene.h"

namespace aisle::app {

class Occluders {
 public:
  // From the faces of the frame's opaque boxes that look towards the eye,
  // keeps the `most` that cover the most of the view. renderSize: the
  // target's pixels, which the faces' outlines keep a margin of.
  void Build(const glm::mat4& viewProj, const glm::vec3& eye, glm::ivec2 renderSize,
             const std::vector<MeshInstance>& boxes, std::size_t most);
  // True when the whole mesh (its box) lies behind one of the faces and
  // inside its outline as the eye sees it.
  bool Hides(const MeshInstance& mesh) const;
  std::size_t size() const { return faces_.size(); }

 private:
  struct Face {
    glm::vec2 low, high;  // the outline's bounds on the screen, for a quick miss
    glm::vec3 normal;     // towards the eye
    float offset;         // the plane: dot(normal, p) == offset
    // The outline in normalised device coordinates, shrunk by the margin:
    // inside where dot(edge[i], p) >= edgeOffset[i] for all four.
    glm::vec2 edge[4];
    float edgeOffset[4];
    float area;
  };
  glm::mat4 viewProj_{1};
  std::vector<Face> faces_;
};

}  // namespace aisle::app
