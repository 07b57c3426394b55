#include "app/SceneRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <string_view>

#include "app/Meshes.h"
#include "app/SceneCollector.h"
#include "app/Shaders.h"
#include "engine/core/World.h"

namespace aisle::app {

namespace {

constexpr int kShadowMapSize = 1536;
constexpr float kShadowRadius = 16.0f;  // world units around the point the camera looks at
constexpr float kShadowCentreStep = 2.0f;
// The opaque pass goes to a software rasteriser in parts of about this many triangles.
constexpr long kTrianglesPerPart = 2000;
// The moving casters' part of the map is copied back from the kept one in tiles.
constexpr int kShadowTile = 32;

// Palette of the sky and the light around the store.
constexpr glm::vec3 kZenith(0.33f, 0.58f, 0.90f);
constexpr glm::vec3 kHorizon(0.80f, 0.89f, 0.97f);
constexpr glm::vec3 kGround(0.58f, 0.60f, 0.62f);

// Round shapes smaller on screen than this (radius over distance) use the coarse mesh.
constexpr float kCoarseBelow = 0.06f;
// Casters smaller than this radius (goods on a shelf) leave no shadow worth its cost.
constexpr float kSmallestCaster = 0.25f;
// Boxes larger than this are lit as cells of this size, each by its nearby lamps.
constexpr float kLampCell = 3.0f;
constexpr int kMaxCellsPerAxis = 16;
// Draws of one mesh in the lit pass, at most: one for each set of lamps.
constexpr size_t kRunsPerMesh = 12;
// Faces tested for what they hide, the largest on screen.
constexpr size_t kOccluders = 32;
// Faces whose normal is further from the sun than this (its cosine) are
// drawn without the sun; the shader's wrapped light ends at -0.35.
constexpr float kSunBehind = -0.4f;

MeshData MeshFor(Shape shape, bool coarse) {
  switch (shape) {
    case Shape::Box: return MakeBox();
    case Shape::Cylinder: return coarse ? MakeCylinder(8) : MakeCylinder();
    case Shape::Sphere: return coarse ? MakeSphere(6, 8) : MakeSphere();
    case Shape::Capsule: return coarse ? MakeCapsule(4, 8) : MakeCapsule();
    case Shape::Quad: return MakeQuad();
    case Shape::Plane: return MakePlane();
  }
  return MakeBox();
}

bool IsRound(int shape) {
  return shape == int(Shape::Cylinder) || shape == int(Shape::Sphere) ||
         shape == int(Shape::Capsule);
}

// The six planes of a view-projection's frustum, for culling spheres.
struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    glm::vec4 rows[4];
    for (int i = 0; i < 4; ++i) rows[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
    for (int i = 0; i < 3; ++i) {
      planes[2 * i] = rows[3] + rows[i];
      planes[2 * i + 1] = rows[3] - rows[i];
    }
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
  }
  bool Sees(const glm::vec3& c, float r) const {
    for (const glm::vec4& p : planes) {
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
  }
};

float RadiusOf(const MeshInstance& i) {
  glm::vec3 extent(glm::length(glm::vec3(i.model[0])) * i.size.x,
                   glm::length(glm::vec3(i.model[1])) * i.size.y,
                   glm::length(glm::vec3(i.model[2])) * i.size.z);
  return 0.5f * glm::length(extent);
}

// The lit program's uniforms, in the order of their locations in LitState.
enum LitUniform {
  kViewProj, kShadowMatrix, kCameraPos, kToSun, kSunColor, kShadowsOn, kSkyAmbient, kAmbientMid,
  kAmbientSlope, kShadowMap, kShadowTexel, kFogColor, kFogDensity, kPaintToLocal, kPaintColor,
  kPaintBelow, kLightCount, kLightPos, kLightColor, kLitUniformCount
};
constexpr const char* kLitUniformNames[] = {
    "uViewProj",     "uShadowMatrix", "uCameraPos",   "uToSun",        "uSunColor",
    "uShadowsOn",    "uSkyAmbient",   "uAmbientMid",  "uAmbientSlope", "uShadowMap",
    "uShadowTexel",  "uFogColor",     "uFogDensity",  "uPaintToLocal", "uPaintColor",
    "uPaintBelow",   "uLightCount",   "uLightPos",    "uLightColor"};
static_assert(std::size(kLitUniformNames) == kLitUniformCount);

void SetVec3(const ShaderProgram& p, const char* name, const glm::vec3& v) {
  glUniform3fv(p.Uniform(name), 1, glm::value_ptr(v));
}
void SetMat4(const ShaderProgram& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (haloBuffer_) glDeleteBuffers(1, &haloBuffer_);
  if (haloVao_) glDeleteVertexArrays(1, &haloVao_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
  if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
  if (uiEbo_) glDeleteBuffers(1, &uiEbo_);
}

bool SceneRenderer::Init(const char* header, std::string& error) {
  shaderHeader_ = header;
  // A software rasteriser bins a whole pass on this thread before its own
  // threads draw it: handed over in parts, the nearest meshes are drawn while
  // the rest is binned. A tiled phone GPU would pay for each part, so only there.
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    std::string_view renderer(name);
    flushInParts_ = renderer.find("llvmpipe") != std::string_view::npos ||
                    renderer.find("softpipe") != std::string_view::npos ||
                    renderer.find("SwiftShader") != std::string_view::npos;
  }
  ShaderProgram* programs[] = {&lit_, &shadow_, &outline_, &sky_, &composite_, &halo_, &worldUi_};
  auto sources = shaders::Programs();
  for (size_t i = 0; i < sources.size(); ++i) {
    const shaders::ProgramSource& p = sources[i];
    if (!programs[i]->Build(header, p.defines, p.vertex, p.fragment, p.name)) {
      error = programs[i]->error();
      return false;
    }
  }
  glGenBuffers(1, &instanceBuffer_);
  for (int i = 0; i < kShapeCount; ++i) {
    BuildMesh(i, MeshFor(static_cast<Shape>(i), false));
    BuildMesh(kShapeCount + i, MeshFor(static_cast<Shape>(i), true));
  }

  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &haloVao_);
  glGenBuffers(1, &haloBuffer_);
  glBindVertexArray(haloVao_);
  glBindBuffer(GL_ARRAY_BUFFER, haloBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(HaloDraw), nullptr);
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(HaloDraw),
                        reinterpret_cast<void*>(offsetof(HaloDraw, color)));
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiEbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  const auto stride = static_cast<GLsizei>(sizeof(WorldUiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(WorldUiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(WorldUiVertex, color)));
  glBindVertexArray(0);

  if (!shadowTargets_[0].target.Ensure(kShadowMapSize, kShadowMapSize, Framebuffer::Kind::Shadow) ||
      !shadowTargets_[1].target.Ensure(kShadowMapSize, kShadowMapSize, Framebuffer::Kind::Shadow) ||
      !keptShadow_.Ensure(kShadowMapSize, kShadowMapSize, Framebuffer::Kind::Shadow)) {
    error = "the driver cannot render shadow maps";
    return false;
  }
  return true;
}

void SceneRenderer::BuildMesh(int index, const MeshData& data) {
  Mesh& m = meshes_[static_cast<size_t>(index)];
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ebo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, cap)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 4),
               data.indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  for (GLuint loc = 3; loc <= 9; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
  glBindVertexArray(0);
}

void SceneRenderer::PointInstances(const Mesh& mesh, size_t firstInstance) {
  // GL 3.3 and ES 3.0 have no base instance: point the attributes at the run instead.
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  const size_t base = firstInstance * sizeof(MeshInstance);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(
        3 + i, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + i * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, size)));
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, emission)));
}

void SceneRenderer::DrawBatch(const Batch& b) {
  // Flat shapes are seen from both sides (signs, labels, floor tiles).
  int shape = b.mesh % kShapeCount;
  bool flat = shape == int(Shape::Quad) || shape == int(Shape::Plane);
  if (flat) glDisable(GL_CULL_FACE);
  DrawInstances(b.mesh, b.first, b.count);
  if (flat) glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawInstances(int meshIndex, size_t first, size_t count) {
  if (!count) return;
  const Mesh& mesh = meshes_[static_cast<size_t>(meshIndex)];
  PointInstances(mesh, first);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  ++drawCalls_;
  triangles_ += static_cast<long>(mesh.indexCount / 3) * static_cast<long>(count);
}

void SceneRenderer::Upload() {
  instances_.clear();
  mainBatches_.clear();
  keptBatches_.clear();
  movingBatches_.clear();
  casterCache_.Begin();
  const Frustum view(viewProj_);
  const Frustum light(shadowViewProj_);
  const glm::vec3 eye = frame_.camera.position;
  auto lit = [this](int mesh, std::vector<LitInstance>& list) {
    GroupByLamps(list, kRunsPerMesh, runs_);
    for (const LampRun& r : runs_) {
      mainBatches_.push_back({mesh, instances_.size(), r.count, r.lamps});
      for (size_t k = r.first; k < r.first + r.count; ++k) instances_.push_back(list[k].instance);
    }
  };
  const std::vector<PointLightDraw>& lamps = frame_.pointLights;
  const glm::vec3 toSun = -glm::normalize(frame_.sunDirection);
  litFaces_.clear();
  // Flat see-through patches on a floor are blended into it by the lit
  // pass; the meshes that may lie under one take the form that does it.
  paints_.clear();
  painted_.assign(frame_.transparent.size(), false);
  // The largest patch: every pixel of the draws it reaches pays for it.
  size_t chosen = frame_.transparent.size();
  float largest = 0;
  FloorPaint paint;
  for (size_t t = 0; t < frame_.transparent.size(); ++t) {
    const TransparentDraw& d = frame_.transparent[t];
    const float area = glm::length(glm::vec3(d.instance.model[0])) * d.instance.size.x *
                       glm::length(glm::vec3(d.instance.model[2])) * d.instance.size.z;
    FloorPaint candidate;
    if (d.shape == Shape::Box && area > largest &&
        view.Sees(glm::vec3(d.instance.model[3]), RadiusOf(d.instance)) &&
        AsFloorPaint(d.instance, frame_.opaque[size_t(Shape::Box)],
                     frame_.opaque[size_t(Shape::Plane)], candidate)) {
      chosen = t;
      largest = area;
      paint = candidate;
    }
  }
  if (chosen < frame_.transparent.size()) {
    paints_.push_back(paint);
    painted_[chosen] = true;
  }
  auto paintOn = [this](const MeshInstance& mesh) {
    for (const FloorPaint& p : paints_) {
      if (PaintReaches(p, mesh)) return kPainted;
    }
    return LampMask(0);
  };
  // Meshes wholly behind a large face nearer the eye are left out: the face
  // covers every pixel they would have drawn.
  occluders_.Build(viewProj_, eye, frame_.renderSize, frame_.opaque[size_t(Shape::Box)],
                   kOccluders);
  for (int s = 0; s < kShapeCount; ++s) {
    litDetailed_.clear();
    litCoarse_.clear();
    for (const MeshInstance& i : frame_.opaque[static_cast<size_t>(s)]) {
      const glm::vec3 centre(i.model[3]);
      const float radius = RadiusOf(i);
      if (view.Sees(centre, radius) && !occluders_.Hides(i)) {
        float distance = glm::length(centre - eye);
        bool far = IsRound(s) && radius < distance * kCoarseBelow;
        std::vector<LitInstance>& out = far ? litCoarse_ : litDetailed_;
        if (s == int(Shape::Box) && radius > kLampCell && !lamps.empty() && i.size.x >= 0 &&
            i.size.y >= 0 && i.size.z >= 0) {
          // Floors, ceilings and walls: each cell of a face the eye sees is
          // lit by its nearby lamps only.
          cells_.clear();
          FacesAsCells(i, eye, kLampCell, kMaxCellsPerAxis, cells_);
          for (const MeshInstance& c : cells_) {
            const glm::vec3 at(c.model[3]);
            const float r = RadiusOf(c);
            if (!view.Sees(at, r) || occluders_.Hides(c)) continue;
            // A face turned from the sun gets none of its light (the wrap
            // ends at -0.35) and no highlight: no shadow taps for it.
            const glm::vec3 outward = glm::normalize(glm::vec3(c.model[1]));
            const LampMask sun = glm::dot(outward, toSun) < kSunBehind ? 0 : kSunReaches;
            litFaces_.push_back({c, LampsReaching(lamps, at, r) | sun | paintOn(c),
                                 glm::dot(at - eye, at - eye)});
          }
        } else {
          out.push_back({i, LampsReaching(lamps, centre, radius) | kSunReaches | paintOn(i),
                         distance * distance});
        }
      }
      if (shadowsWanted_ && i.size.w > 0.5f && radius >= kSmallestCaster) {
        casterCache_.Add(IsRound(s) ? kShapeCount + s : s, i, light.Sees(centre, radius));
      }
    }
    lit(s, litDetailed_);
    lit(kShapeCount + s, litCoarse_);
  }
  lit(int(Shape::Plane), litFaces_);
  if (shadowsWanted_) {
    casterCache_.Sort(shadowViewProj_);
    // Casters come grouped by mesh: one draw for each run.
    auto runs = [this](std::vector<Batch>& out,
                       const std::vector<ShadowCasterCache::Caster>& list) {
      for (const ShadowCasterCache::Caster& c : list) {
        if (out.empty() || out.back().mesh != c.mesh ||
            out.back().first + out.back().count != instances_.size()) {
          out.push_back({c.mesh, instances_.size(), 0});
        }
        instances_.push_back(c.instance);
        ++out.back().count;
      }
    };
    if (casterCache_.rebuild()) runs(keptBatches_, casterCache_.kept());
    runs(movingBatches_, casterCache_.moving());
  }
  // See-through meshes keep their far-to-near order; each is lit by the
  // lamps that reach it, like the opaque ones.
  transparentFirst_ = instances_.size();
  transparentLamps_.clear();
  transparentShown_.clear();
  for (const TransparentDraw& t : frame_.transparent) {
    instances_.push_back(t.instance);
    transparentLamps_.push_back(
        LampsReaching(lamps, glm::vec3(t.instance.model[3]), RadiusOf(t.instance)) | kSunReaches);
    // Out of view or behind a large face, none of its pixels would pass the depth test.
    transparentShown_.push_back(view.Sees(glm::vec3(t.instance.model[3]), RadiusOf(t.instance)) &&
                                !occluders_.Hides(t.instance));
  }
  outlineFirst_ = instances_.size();
  for (const OutlineDraw& o : frame_.outlines) instances_.push_back(o.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Orphaning: the driver hands out fresh storage instead of waiting on last frame's.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
               instances_.data(), GL_STREAM_DRAW);
}

int SceneRenderer::Draw(engine::World& world, int width, int height) {
  drawCalls_ = 0;
  triangles_ = 0;
  ++frameNumber_;
  sceneDrawn_ = false;
  sceneBegun_ = false;
  windowWidth_ = width;
  CollectFrame(world, {width, height}, frame_);
  const glm::ivec2 size = frame_.renderSize;
  if (!sceneTarget_.Ensure(size.x, size.y, Framebuffer::Kind::Color)) return 0;

  if (frame_.camera.valid) {
    viewProj_ = frame_.camera.projection * frame_.camera.view;
  } else {
    // Nothing to look through: a level view of the sky.
    glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(60.0f), float(size.x) / float(size.y), 0.3f, 1000.0f);
    viewProj_ = projection;
  }
  shadowsWanted_ = ComputeShadowView();
  Upload();
  // With nothing lit in view (the title, the loading screen) the frames
  // ready the store's programs, one a frame, then its passes' states.
  warmThisFrame_ = false;
  if (mainBatches_.empty()) {
    if (litAhead_ < kLitPrograms) {
      BuildNextLitProgram();
    } else {
      warmThisFrame_ = true;
    }
  }

  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // left-handed world, faces wound outward
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);

  // The lit pass reads last frame's map: this frame's is drawn after it, while
  // a software rasteriser draws the opaque meshes. A map it reads from this
  // frame (the first, or after a skipped one) is drawn first.
  BeginShadows(world);
  const bool shadowsFirst = shadowSampled_ >= 0 && shadowSampled_ == shadowTurn_.into;
  if (shadowsFirst) DrawShadows();

  sceneTarget_.Bind();
  glClearColor(kHorizon.r, kHorizon.g, kHorizon.b, 1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (frame_.camera.valid) DrawOpaque();
  // After the opaque pass, at the far plane: only the pixels nothing covers
  // are shaded, which indoors is few.
  DrawSky();
  glBindVertexArray(0);
  // A software rasteriser draws the last part while the caller builds the canvases.
  if (flushInParts_) glFlush();
  if (!shadowsFirst) {
    DrawShadows();
    sceneTarget_.Bind();
  }
  sceneBegun_ = true;
  return drawCalls_;
}

int SceneRenderer::DrawOverlays(const std::vector<WorldUiVertex>& worldUi,
                                const std::vector<unsigned int>& worldUiIndices, GLuint atlas) {
  if (!sceneBegun_) return 0;
  sceneBegun_ = false;
  const int before = drawCalls_;
  if (frame_.camera.valid) {
    DrawWorldUi(worldUi, worldUiIndices, atlas);
    DrawOutlines(float(sceneTarget_.width()) / float(std::max(windowWidth_, 1)), frame_.outlines,
                 outlineFirst_);
    DrawTransparent();
    DrawHalos(frame_.halos);
  }
  if (warmThisFrame_) WarmNextPass(atlas);
  warmThisFrame_ = false;
  glBindVertexArray(0);
  // Rasterising starts now rather than at the composite, which waits for it.
  glFlush();
  sceneDrawn_ = true;
  return drawCalls_ - before;
}

bool SceneRenderer::ComputeShadowView() {
  if (!frame_.camera.valid || !frame_.sunShadows) return false;
  glm::vec3 toSun = -glm::normalize(frame_.sunDirection);
  if (toSun.y < 0.05f) return false;  // a sun below the horizon lights nothing

  // Centre the map a little ahead of the camera, on the floor it looks at.
  glm::vec3 forward = frame_.camera.rotation * glm::vec3(0, 0, 1);
  forward.y = 0;
  if (glm::dot(forward, forward) > 1e-6f) forward = glm::normalize(forward);
  glm::vec3 center = frame_.camera.position + forward * (kShadowRadius * 0.5f);
  // On a coarse grid, so that the view, and with it the kept map of what
  // stands still, changes only now and then as the player walks and turns.
  center = glm::round(center / kShadowCentreStep) * kShadowCentreStep;
  center.y = 0;
  glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 view = glm::lookAtLH(center + toSun * 60.0f, center, up);
  // Snap to whole texels so the edges do not crawl as the camera moves.
  float texel = 2 * kShadowRadius / kShadowMapSize;
  glm::vec4 origin = view * glm::vec4(0, 0, 0, 1);
  glm::vec2 snapped = glm::round(glm::vec2(origin) / texel) * texel;
  view = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * view;
  glm::mat4 projection =
      glm::orthoLH_NO(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 1.0f, 140.0f);
  shadowViewProj_ = projection * view;
  return true;
}

void SceneRenderer::BeginShadows(const engine::World& world) {
  shadowSampled_ = -1;
  if (!shadowsWanted_) return;
  if (casterCache_.rebuild()) ++keptVersion_;
  shadowTurn_ = shadowTurns_.Begin(&world, world.time().frameCount, keptVersion_);
  shadowSampled_ = shadowTurn_.read;
}

void SceneRenderer::DrawShadows() {
  if (!shadowsWanted_) return;
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin shelves and quads cast from both sides
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  SetMat4(shadow_, "uShadowViewProj", shadowViewProj_);
  // What stands still is drawn into the kept map only when it changes; the
  // map is copied over the moving casters the target last held, and this
  // frame's are drawn again.
  if (casterCache_.rebuild()) {
    keptShadow_.Bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const Batch& b : keptBatches_) DrawInstances(b.mesh, b.first, b.count);
  }
  const ShadowMapTurns::Turn& turn = shadowTurn_;
  ShadowTarget& target = shadowTargets_[size_t(turn.into)];
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keptShadow_.fbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.target.fbo());
  auto copy = [](int x0, int y0, int x1, int y1) {
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  };
  if (turn.fullCopy) {
    copy(0, 0, kShadowMapSize, kShadowMapSize);
  } else {
    // Only where last frame's moving casters were: a run of tiles a copy.
    constexpr int across = (kShadowMapSize + kShadowTile - 1) / kShadowTile;
    const std::vector<uint8_t>& tiles = target.drawnTiles;
    for (int y = 0; y < across && !tiles.empty(); ++y) {
      for (int x = 0; x < across;) {
        if (!tiles[static_cast<size_t>(y * across + x)]) {
          ++x;
          continue;
        }
        int end = x;
        while (end < across && tiles[static_cast<size_t>(y * across + end)]) ++end;
        copy(x * kShadowTile, y * kShadowTile, std::min(end * kShadowTile, kShadowMapSize),
             std::min((y + 1) * kShadowTile, kShadowMapSize));
        x = end;
      }
    }
  }
  casterCache_.MarkMovingTiles(shadowViewProj_, kShadowMapSize, kShadowTile, target.drawnTiles);
  if (!movingBatches_.empty()) {
    target.target.Bind();
    for (const Batch& b : movingBatches_) DrawInstances(b.mesh, b.first, b.count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  target.viewProj = shadowViewProj_;
}

void SceneRenderer::DrawSky() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  sky_.Use();
  SetMat4(sky_, "uInvViewProj", glm::inverse(viewProj_));
  SetVec3(sky_, "uCameraPos", frame_.camera.position);
  SetVec3(sky_, "uToSun", -glm::normalize(frame_.sunDirection));
  SetVec3(sky_, "uZenith", kZenith);
  SetVec3(sky_, "uHorizon", kHorizon);
  SetVec3(sky_, "uGround", kGround);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

size_t SceneRenderer::LitIndex(int lights, bool sun, bool paint) {
  constexpr size_t kCounts = FrameScene::kMaxPointLights + 1;
  const auto count = static_cast<size_t>(std::clamp(lights, 0, FrameScene::kMaxPointLights));
  return (paint ? 2 * kCounts : 0) + (sun ? 0 : kCounts) + count;
}

const ShaderProgram& SceneRenderer::LitProgram(int lights, bool sun, bool paint) {
  const auto count = static_cast<size_t>(std::clamp(lights, 0, FrameScene::kMaxPointLights));
  const size_t at = LitIndex(lights, sun, paint);
  if (!litForLights_[at] && !litFailed_[at]) {
    const shaders::ProgramSource& p = shaders::Programs()[0];
    auto program = std::make_unique<ShaderProgram>();
    std::string defines = std::string(p.defines) + "\n#define LIGHT_COUNT " + std::to_string(count);
    if (!sun) defines += "\n#define SUN_BEHIND 1";
    if (paint) defines += "\n#define PAINT 1";
    if (program->Build(shaderHeader_.c_str(), defines, p.vertex, p.fragment, p.name)) {
      litForLights_[at] = std::move(program);
    } else {
      litFailed_[at] = true;
    }
  }
  return litForLights_[at] ? *litForLights_[at] : lit_;
}

void SceneRenderer::BuildNextLitProgram() {
  while (litAhead_ < kLitPrograms) {
    const size_t at = litAhead_++;
    if (litForLights_[at] || litFailed_[at]) continue;
    constexpr size_t kCounts = FrameScene::kMaxPointLights + 1;
    const size_t form = at / kCounts;
    LitProgram(static_cast<int>(at % kCounts), form % 2 == 0, form >= 2);
    return;
  }
}

bool SceneRenderer::WarmNextPass(GLuint atlas) {
  constexpr size_t kCounts = FrameScene::kMaxPointLights + 1;
  constexpr size_t kOutlineModes = 5;
  // Each lit form in the opaque pass's state, the sun's forms in the
  // see-through pass's, then the shadow map, labels, halos and outlines.
  constexpr size_t kSeeThrough = kLitPrograms;
  constexpr size_t kShadows = kSeeThrough + kCounts;
  constexpr size_t kLabels = kShadows + 1;
  constexpr size_t kHalos = kLabels + 1;
  constexpr size_t kOutlines = kHalos + 1;
  constexpr size_t kSteps = kOutlines + kOutlineModes;
  if (warmAhead_ >= kSteps) return false;
  const size_t step = warmAhead_++;
  // Not the frame's own draws: left out of its figures.
  const int drawCalls = drawCalls_;
  const long triangles = triangles_;
  // One mesh of no size: every corner at one point, a triangle with no
  // pixels, so the picture is untouched while the driver readies the state.
  MeshInstance nothing;
  nothing.size = glm::vec4(0);
  nothing.emission = glm::vec4(0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(MeshInstance), &nothing, GL_STREAM_DRAW);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  sceneTarget_.Bind();
  if (step < kShadows) {
    const size_t form = step < kSeeThrough ? step : step - kSeeThrough;
    if (litForLights_[form]) {
      const bool seeThrough = step >= kSeeThrough;
      if (seeThrough) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      glDepthMask(seeThrough ? GL_FALSE : GL_TRUE);
      litForLights_[form]->Use();
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, shadowTargets_[0].target.depthTexture());
      DrawInstances(int(Shape::Box), 0, 1);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  } else if (step == kShadows) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    shadow_.Use();
    keptShadow_.Bind();
    DrawInstances(int(Shape::Box), 0, 1);
    // And the copy from the kept map, into both: each frame's map is
    // whole-copied from the kept one after the store's first redraw of it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptShadow_.fbo());
    for (ShadowTarget& t : shadowTargets_) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.target.fbo());
      glBlitFramebuffer(0, 0, kShadowTile, kShadowTile, 0, 0, kShadowTile, kShadowTile,
                        GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    shadowTargets_[0].target.Bind();
    DrawInstances(int(Shape::Box), 0, 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    sceneTarget_.Bind();
  } else if (step == kLabels) {
    const std::vector<WorldUiVertex> corners(3);
    const std::vector<unsigned int> triangle = {0, 1, 2};
    DrawWorldUi(corners, triangle, atlas);
  } else if (step == kHalos) {
    DrawHalos({HaloDraw{glm::vec3(0), 0.0f, glm::vec4(0)}});
  } else {
    static constexpr OutlineDrawMode kModes[kOutlineModes] = {
        OutlineDrawMode::All, OutlineDrawMode::Visible, OutlineDrawMode::Hidden,
        OutlineDrawMode::AllAndSilhouette, OutlineDrawMode::SilhouetteOnly};
    DrawOutlines(1.0f, {OutlineDraw{Shape::Box, nothing, kModes[step - kOutlines]}}, 0);
  }
  glBindVertexArray(0);
  drawCalls_ = drawCalls;
  triangles_ = triangles;
  return true;
}

void SceneRenderer::PrepareAll(int width, int height, GLuint atlas) {
  // The store's target is made here at the window's size: the formats, not
  // the size, are what the driver compiles for.
  if (sceneTarget_.width() == 0 &&
      !sceneTarget_.Ensure(std::max(width, 1), std::max(height, 1), Framebuffer::Kind::Color)) {
    return;
  }
  while (litAhead_ < kLitPrograms) BuildNextLitProgram();
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  while (WarmNextPass(atlas)) {
  }
  // And what every frame before the store draws: the sky, onto the window.
  sceneTarget_.Bind();
  DrawSky();
  glBindVertexArray(0);
  sceneDrawn_ = true;
  Composite(width, height);
  glFinish();
}

void SceneRenderer::UseLit(LampMask lamps) {
  const bool sun = (lamps & kSunReaches) != 0;
  const bool paint = (lamps & kPainted) != 0 && !paints_.empty();
  const size_t total = std::min<size_t>(frame_.pointLights.size(), FrameScene::kMaxPointLights);
  lamps &= (LampMask(1) << total) - 1;
  const int count = std::popcount(lamps);
  const ShaderProgram& lit = LitProgram(count, sun, paint);
  lit.Use();
  // Other passes bind their own textures between the lit draws.
  glActiveTexture(GL_TEXTURE0);
  const ShadowTarget* shadow =
      shadowSampled_ >= 0 ? &shadowTargets_[size_t(shadowSampled_)] : nullptr;
  glBindTexture(GL_TEXTURE_2D, shadow ? shadow->target.depthTexture() : 0);
  LitState& state = litState_[LitIndex(count, sun, paint)];
  // The general program stands in for any count that failed to build: it
  // is set afresh each time.
  static_assert(kLitUniformCount == kLitUniforms);
  const bool fresh = state.program != &lit || state.frame != frameNumber_ || &lit == &lit_;
  const auto& at = state.at;
  if (fresh) {
    if (state.program != &lit) {
      for (size_t u = 0; u < kLitUniformCount; ++u) state.at[u] = lit.Uniform(kLitUniformNames[u]);
    }
    state.program = &lit;
    state.frame = frameNumber_;
    const auto mat4 = [&](LitUniform u, const glm::mat4& m) {
      glUniformMatrix4fv(at[u], 1, GL_FALSE, glm::value_ptr(m));
    };
    const auto vec3 = [&](LitUniform u, const glm::vec3& v) {
      glUniform3fv(at[u], 1, glm::value_ptr(v));
    };
    mat4(kViewProj, viewProj_);
    // From clip space's -1..1 to the map's 0..1.
    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    mat4(kShadowMatrix, toTexture * (shadow ? shadow->viewProj : shadowViewProj_));
    vec3(kCameraPos, frame_.camera.position);
    vec3(kToSun, -glm::normalize(frame_.sunDirection));
    vec3(kSunColor, frame_.sunColor);
    glUniform1f(at[kShadowsOn], shadow ? 1.0f : 0.0f);
    // Sky above, ground below, blended by the normal's height and dimmed to 0.8.
    const glm::vec3 sky = frame_.ambient * glm::vec3(1.05f, 1.08f, 1.15f) + 0.08f;
    const glm::vec3 ground = frame_.ambient * glm::vec3(0.85f, 0.8f, 0.75f);
    vec3(kSkyAmbient, sky);
    vec3(kAmbientMid, (sky + ground) * 0.4f);
    vec3(kAmbientSlope, (sky - ground) * 0.4f);
    glUniform1i(at[kShadowMap], 0);
    glUniform2f(at[kShadowTexel], 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
    vec3(kFogColor, kHorizon);
    glUniform1f(at[kFogDensity], 0.012f);
    if (paint) {
      const FloorPaint& p = paints_.front();
      mat4(kPaintToLocal, p.toLocal);
      glUniform4fv(at[kPaintColor], 1, glm::value_ptr(p.color));
      glUniform1f(at[kPaintBelow], p.below);
    }
  }
  if (fresh || state.lamps != lamps) {
    state.lamps = lamps;
    glm::vec4 positions[FrameScene::kMaxPointLights];
    glm::vec4 colors[FrameScene::kMaxPointLights];
    GLint n = 0;
    // In the frame's order, so each pixel sums its lamps as it would with all of them.
    for (size_t i = 0; i < total && n < FrameScene::kMaxPointLights; ++i) {
      if (!(lamps & (LampMask(1) << i))) continue;
      // The shader's forms: 1 / range^2, and the colour at the share lamps add.
      const PointLightDraw& l = frame_.pointLights[i];
      positions[n] = glm::vec4(l.position, 1.0f / std::max(l.range * l.range, 1e-8f));
      colors[n] = glm::vec4(l.color * 0.35f, 1);
      ++n;
    }
    glUniform1i(at[kLightCount], n);
    if (n) {
      glUniform4fv(at[kLightPos], n, glm::value_ptr(positions[0]));
      glUniform4fv(at[kLightColor], n, glm::value_ptr(colors[0]));
    }
  }
}

void SceneRenderer::DrawOpaque() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  long handedOver = triangles_;
  for (const Batch& b : mainBatches_) {
    if (flushInParts_ && triangles_ - handedOver >= kTrianglesPerPart) {
      glFlush();
      handedOver = triangles_;
    }
    UseLit(b.lamps);
    DrawBatch(b);
  }
}

void SceneRenderer::DrawOutlines(float pixelScale, const std::vector<OutlineDraw>& outlines,
                                 size_t first) {
  if (outlines.empty()) return;
  glEnable(GL_STENCIL_TEST);
  glDepthMask(GL_FALSE);
  outline_.Use();
  SetMat4(outline_, "uViewProj", viewProj_);
  glUniform2f(outline_.Uniform("uViewport"), float(sceneTarget_.width()),
              float(sceneTarget_.height()));
  glUniform1f(outline_.Uniform("uOutlineScale"), pixelScale);
  for (size_t i = 0; i < outlines.size(); ++i) {
    const OutlineDraw& o = outlines[i];
    const size_t at = first + i;
    bool throughWalls =
        o.mode == OutlineDrawMode::All || o.mode == OutlineDrawMode::AllAndSilhouette;
    bool silhouette =
        o.mode == OutlineDrawMode::AllAndSilhouette || o.mode == OutlineDrawMode::SilhouetteOnly;
    // Mask: the mesh itself marks where the outline must not cover it.
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(o.mode == OutlineDrawMode::Visible ? GL_LEQUAL : GL_ALWAYS);
    glUniform1f(outline_.Uniform("uExtrude"), 0.0f);
    glDisable(GL_CULL_FACE);
    DrawInstances(int(o.shape), at, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0x00);
    if (silhouette) {
      // The hidden part of the object, filled in the outline colour.
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      glDepthFunc(GL_GREATER);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      DrawInstances(int(o.shape), at, 1);
      glDisable(GL_BLEND);
    }
    if (o.mode != OutlineDrawMode::SilhouetteOnly) {
      glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
      glDepthFunc(throughWalls                        ? GL_ALWAYS
                  : o.mode == OutlineDrawMode::Hidden ? GL_GREATER
                                                      : GL_LEQUAL);
      glUniform1f(outline_.Uniform("uExtrude"), 1.0f);
      DrawInstances(int(o.shape), at, 1);
    }
    glStencilMask(0xFF);
    glEnable(GL_CULL_FACE);
  }
  glDisable(GL_STENCIL_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawTransparent() {
  if (frame_.transparent.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (size_t i = 0; i < frame_.transparent.size(); ++i) {
    if (!transparentShown_[i]) continue;
    if (painted_[i]) continue;  // the lit pass painted it onto its floor
    UseLit(transparentLamps_[i]);
    DrawInstances(int(frame_.transparent[i].shape), transparentFirst_ + i, 1);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::DrawWorldUi(const std::vector<WorldUiVertex>& vertices,
                                const std::vector<unsigned int>& indices, GLuint atlas) {
  if (indices.empty()) return;
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldUiVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);  // labels read from the front; their backs are rarely seen
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Labels lie on the surfaces they label: pull them forward a little.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  worldUi_.Use();
  SetMat4(worldUi_, "uViewProj", viewProj_);
  SetVec3(worldUi_, "uCameraPos", frame_.camera.position);
  SetVec3(worldUi_, "uFogColor", kHorizon);
  glUniform1f(worldUi_.Uniform("uFogDensity"), 0.012f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glUniform1i(worldUi_.Uniform("uAtlas"), 0);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  ++drawCalls_;
  triangles_ += static_cast<long>(indices.size() / 3);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawHalos(const std::vector<HaloDraw>& halos) {
  if (halos.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, haloBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(halos.size() * sizeof(HaloDraw)),
               halos.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glDepthMask(GL_FALSE);
  // A glow is light in the air around its object: the floor in front of it
  // must not slice it, so halos shine over the scene like a hint should.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  halo_.Use();
  SetMat4(halo_, "uViewProj", viewProj_);
  SetVec3(halo_, "uCameraRight", frame_.camera.rotation * glm::vec3(1, 0, 0));
  SetVec3(halo_, "uCameraUp", frame_.camera.rotation * glm::vec3(0, 1, 0));
  glBindVertexArray(haloVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(halos.size()));
  ++drawCalls_;
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

int SceneRenderer::Composite(int width, int height) {
  if (!sceneDrawn_) return 0;
  sceneDrawn_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  composite_.Use();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTarget_.colorTexture());
  // At a resolution scale of 1 each pixel reads its own texel: no filtering,
  // which the software renderer does per pixel.
  const bool sameSize = sceneTarget_.width() == width && sceneTarget_.height() == height;
  const GLint filter = sameSize ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glUniform1i(composite_.Uniform("uScene"), 0);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // A software rasteriser draws it onto the window while the app hands
  // over the HUD, instead of after.
  if (flushInParts_) glFlush();
  return 1;
}

}  // namespace aisle::app
