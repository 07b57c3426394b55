#pragma once
// Which of a frame's lamps can light a mesh. A lamp adds nothing past its
// range, so each draw of the lit pass runs only the lamps that reach its
// meshes, and large boxes (floors, ceilings, walls) are drawn as cells, each
// lit by the lamps near it. The picture is the same; the software renderer
// shades fewer lamps per pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/FrameScene.h"

namespace aisle::app {

// Bit i: FrameScene::pointLights[i]; and kSunReaches.
using LampMask = std::uint32_t;
// Set for meshes the sun may light; faces turned from it draw without its
// light and shadow. Merging sets keeps it when either has it.
inline constexpr LampMask kSunReaches = LampMask(1) << 31;
// Set for meshes that may lie under a painted patch (FloorPaint).
inline constexpr LampMask kPainted = LampMask(1) << 30;
static_assert(FrameScene::kMaxPointLights <= 30);

// The lamps whose range reaches into a sphere, of the first kMaxPointLights.
LampMask LampsReaching(const std::vector<PointLightDraw>& lamps, const glm::vec3& centre,
                       float radius);

// Appends the faces of a box that look towards the eye as planes (the
// plane mesh: x and z across, y the outward normal), each face cut into
// cells no longer than `cell` along its sides (at most `maxPerAxis` a side).
// Cells reach a hair past their edges, so no crack opens between them. The
// box's sizes must not be negative.
void FacesAsCells(const MeshInstance& box, const glm::vec3& eye, float cell, int maxPerAxis,
                  std::vector<MeshInstance>& out);

// A see-through patch painted flat on a surface (the marked bay on the
// floor). The same light falls on the patch and on what lies under it, so
// blending its colour into that surface's before the light gives what
// drawing the patch over it gives, without shading its pixels twice.
struct FloorPaint {
  glm::mat4 toLocal{1};  // world to the patch's unit box (-0.5 to 0.5)
  glm::vec4 color{0};    // rgb, and a: how much of the surface it covers
  float below = -0.5f;   // the box's local height down to which surfaces take it
  glm::vec3 low{0}, high{0};  // the world box of what takes it
};

// How far under a patch's bottom the surface it lies on may be, and how
// thin a patch must be.
inline constexpr float kPaintGap = 0.02f;
inline constexpr float kPaintThickness = 0.01f;

// The patch a see-through box is, if it is one: no emission, its up axis
// vertical, at most kPaintThickness thick, its footprint wholly on the
// upward face of one box or plane of `boxes` or `planes` that lies at most
// kPaintGap under it (so no part of it can float over nothing).
bool AsFloorPaint(const MeshInstance& patch, const std::vector<MeshInstance>& boxes,
                  const std::vector<MeshInstance>& planes, FloorPaint& out);

// Whether a mesh's bounds reach into what the patch paints.
bool PaintReaches(const FloorPaint& paint, const MeshInstance& mesh);

// A mesh to draw lit, with its lamps and its squared distance from the eye.
struct LitInstance {
  MeshInstance instance;
  LampMask lamps = 0;
  float distance2 = 0;
};

// A run of instances that share their lamps: one draw.
struct LampRun {
  LampMask lamps;
  std::size_t first;
  std::size_t count;
};

// Orders the list into runs of one lamp set each, near to far within a run
// and the runs by their nearest instance. Beyond maxRuns, the smallest runs
// join the run whose set grows least by taking theirs in (still exact: a
// lamp that does not reach a mesh adds nothing to it).
void GroupByLamps(std::vector<LitInstance>& list, std::size_t maxRuns, std::vector<LampRun>& runs);

}  // namespace aisle::app
