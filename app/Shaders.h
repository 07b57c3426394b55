#pragma once
// GLSL sources of the renderer. Each is written to compile both as GLSL
// 3.30 core and GLSL ES 3.00; the version line is prepended at run time.

#include <span>

namespace aisle::app::shaders {

// Every program the renderer builds: a stage pair and the defines it adds.
struct ProgramSource {
  const char* name;
  const char* defines;
  const char* vertex;
  const char* fragment;
};
// In this order: lit, shadow, outline, sky, composite, halo, world ui.
std::span<const ProgramSource> Programs();

extern const char* const kMeshVertex;  // shared by the lit, shadow and outline passes
extern const char* const kLitFragment;
extern const char* const kFlatFragment;
extern const char* const kDepthFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kCompositeFragment;
extern const char* const kHaloVertex;
extern const char* const kHaloFragment;
extern const char* const kWorldUiVertex;
extern const char* const kWorldUiFragment;

}  // namespace aisle::app::shaders
