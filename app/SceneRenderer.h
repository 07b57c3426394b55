#pragma once
// Draws the world's 3D view: a sun shadow map, the sky, instanced meshes lit
// by the sun and the point lights, outlines, halos and see-through meshes,
// into a target at the resolution scale, then onto the window with a soft
// grade and vignette. The HUD is drawn afterwards at full resolution.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameScene.h"
#include "app/GlUtil.h"
#include "app/LampLists.h"
#include "app/Meshes.h"
#include "app/Occluders.h"
#include "app/ShadowCasterCache.h"
#include "app/UiRenderer.h"

namespace engine {
class World;
}

namespace aisle::app {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(const char* shaderHeader, std::string& error);
  // Draws the scene's shadows, opaque meshes and sky into its target;
  // returns the draw calls issued.
  int Draw(engine::World& world, int width, int height);
  // Then over them the world-space canvases (with depth), outlines,
  // see-through meshes and halos, and hands the scene to the driver; returns
  // the draw calls issued. Apart from Draw so that the caller builds the
  // canvases while a software driver rasterises the opaque meshes.
  int DrawOverlays(const std::vector<WorldUiVertex>& worldUi,
                   const std::vector<unsigned int>& worldUiIndices, GLuint atlas);
  // Then the scene onto the window's back buffer, graded; returns the draw
  // calls issued. Apart from Draw so that the caller's own work (the HUD's
  // lists) runs while a software driver still rasterises the scene.
  int Composite(int width, int height);

  // Readies the driver for the store at once: what the frames with nothing
  // lit in view do one step a frame (every lit program built, every pass
  // drawn once). For a benchmark that opens the store without those frames.
  void PrepareAll(int width, int height, GLuint atlas);

  const FrameScene& lastFrame() const { return frame_; }
  // After Draw: the faces that hide what lies behind them in this frame's view.
  const Occluders& occluders() const { return occluders_; }
  int lastRendererCount() const { return frame_.rendererCount; }
  // Triangles the last frame sent, shadow map included: the software
  // renderer's setup cost grows with them, whatever their size.
  long lastTriangles() const { return triangles_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  // A run of instances drawn with one mesh in one call.
  struct Batch {
    int mesh;
    size_t first;
    size_t count;
    LampMask lamps = ~LampMask(0);  // the lit pass's: the lamps that reach these meshes
  };
  void BuildMesh(int index, const MeshData& data);
  void PointInstances(const Mesh& mesh, size_t firstInstance);
  void DrawInstances(int mesh, size_t first, size_t count);
  void DrawBatch(const Batch& batch);
  bool ComputeShadowView();
  void Upload();
  // Which map this frame draws and which the lit pass reads (before either).
  void BeginShadows(const engine::World& world);
  void DrawShadows();
  void DrawSky();
  void DrawOpaque();
  void DrawOutlines(float pixelScale, const std::vector<OutlineDraw>& outlines, size_t first);
  void DrawHalos(const std::vector<HaloDraw>& halos);
  void DrawTransparent();
  void DrawWorldUi(const std::vector<WorldUiVertex>& vertices,
                   const std::vector<unsigned int>& indices, GLuint atlas);
  // The lit program for these lamps, with this frame's uniforms set.
  void UseLit(LampMask lamps);
  // The lit program for this many point lights, with or without the sun's
  // light, built on first use; the general one when it does not build.
  const ShaderProgram& LitProgram(int lights, bool sun, bool paint = false);
  // One lit program not built yet, if any: the frames before the store
  // (nothing lit in view) build them, so its first frame builds none.
  void BuildNextLitProgram();
  // Then one pass's state drawn once, with nothing to cover: a software
  // rasteriser compiles each program for each pass's state on its first
  // draw, tens of ms in the store's first frame. False when all are done.
  bool WarmNextPass(GLuint atlas);

  FrameScene frame_;
  // Each shape twice: detailed, then coarse for round shapes far away.
  std::array<Mesh, 2 * kShapeCount> meshes_;
  std::vector<MeshInstance> instances_;  // this frame's, as uploaded
  std::vector<Batch> mainBatches_, keptBatches_, movingBatches_;
  // Scratch, kept for its capacity.
  std::vector<MeshInstance> cells_;
  std::vector<LitInstance> litDetailed_, litCoarse_, litFaces_;
  std::vector<LampRun> runs_;
  ShadowCasterCache casterCache_;
  Occluders occluders_;
  size_t transparentFirst_ = 0;
  std::vector<LampMask> transparentLamps_;  // one set for each see-through draw
  std::vector<uint8_t> transparentShown_;   // and whether it can show at all
  // The patch painted on the surfaces under it by the lit pass (one a
  // frame, the largest), and which see-through draw it is (not drawn again).
  std::vector<FloorPaint> paints_;
  std::vector<bool> painted_;
  size_t outlineFirst_ = 0;
  GLuint instanceBuffer_ = 0;
  GLuint haloVao_ = 0, haloBuffer_ = 0;
  GLuint emptyVao_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  std::string shaderHeader_;
  // By lamp count, then the same without the sun; then both with paint.
  static constexpr size_t kLitPrograms = 4 * (FrameScene::kMaxPointLights + 1);
  static size_t LitIndex(int lights, bool sun, bool paint);
  std::array<std::unique_ptr<ShaderProgram>, kLitPrograms> litForLights_;
  std::array<bool, kLitPrograms> litFailed_{};
  size_t litAhead_ = 0;  // the next one BuildNextLitProgram looks at
  size_t warmAhead_ = 0;  // the next one WarmNextPass draws
  bool warmThisFrame_ = false;
  // What each lit program last had: the frame its shared uniforms are from
  // and the lamps it holds, so that a draw sets only what changed.
  static constexpr size_t kLitUniforms = 19;
  struct LitState {
    const ShaderProgram* program = nullptr;
    unsigned long frame = 0;
    LampMask lamps = 0;
    // Its uniforms' locations, looked up once: the driver finds each by
    // its name, a dozen a draw.
    std::array<GLint, kLitUniforms> at{};
  };
  std::array<LitState, kLitPrograms> litState_{};
  unsigned long frameNumber_ = 0;
  ShaderProgram lit_, shadow_, outline_, sky_, composite_, halo_, worldUi_;
  // The scene, and the sun's depth map of the casters that stand still.
  Framebuffer sceneTarget_, keptShadow_;
  glm::mat4 viewProj_{1}, shadowViewProj_{1};
  bool shadowsWanted_ = false;
  // The sun's map, drawn into the two in turn.
  struct ShadowTarget {
    Framebuffer target;
    glm::mat4 viewProj{1};            // the view it was drawn with
    std::vector<uint8_t> drawnTiles;  // where it holds moving casters
  };
  std::array<ShadowTarget, 2> shadowTargets_;
  ShadowMapTurns shadowTurns_;
  ShadowMapTurns::Turn shadowTurn_{};  // this frame's
  int shadowSampled_ = -1;         // the target the lit pass reads, if any
  unsigned long keptVersion_ = 0;  // counts the kept map's redraws
  bool flushInParts_ = false;      // the driver is a software rasteriser
  bool sceneBegun_ = false;        // Draw has drawn the opaque meshes; the overlays are to come
  int windowWidth_ = 1;
  bool sceneDrawn_ = false;  // sceneTarget_ holds this frame's scene
  int drawCalls_ = 0;
  long triangles_ = 0;
};

}  // namespace aisle::app
