/*
 * Builds small worlds of game objects, runs CollectFrame over them and checks what lands in the
 * FrameScene: opaque meshes by shape, sorted transparent ones, outlines, lights, halos, the camera
 * and the render size. The fixture owns one world with a main camera, and each test adds its own
 * objects before collecting. Each Collect starts from an empty FrameScene, so a component changed
 * afterwards shows only in the next Collect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/SceneCollector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Halo.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"

namespace aisle::app {
namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;

class SceneCollectorTest : public ::testing::Test {
 protected:
  SceneCollectorTest() {
    world.MakeCurrent();
    // Tests look this object up by its name to move it or switch it off, so the name here and in
    // their Find calls must match.
    engine::GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->AddComponent<engine::Camera>();
  }

  MeshRenderer* Renderer(const char* name, MeshShape shape, glm::vec3 at, glm::vec4 color,
                         engine::Transform* parent = nullptr) {
    engine::GameObject* o = world.CreateObject(name, parent);
    o->transform().SetLocalPosition(at);
    // Each call makes its own Material, so a colour or keyword set through one renderer cannot
    // show up on another.
    return o->AddComponent<MeshRenderer>(shape, glm::vec3(1),
                                         std::make_shared<Material>(name, color));
  }

  FrameScene Collect(glm::ivec2 window = {1280, 720}) {
    FrameScene frame;
    CollectFrame(world, window, frame);
    return frame;
  }

  engine::World world;
};

TEST_F(SceneCollectorTest, DrawsOnlyEnabledRenderersOfActiveObjects) {
  Renderer("shown", MeshShape::Box, {0, 0, 5}, {1, 0, 0, 1});
  Renderer("disabled", MeshShape::Box, {0, 0, 5}, {1, 0, 0, 1})->SetEnabled(false);
  Renderer("inactive", MeshShape::Box, {0, 0, 5}, {1, 0, 0, 1})->gameObject().SetActive(false);
  engine::GameObject* parent = world.CreateObject("hidden parent");
  // The child and its renderer stay switched on themselves; only the parent goes inactive. It is
  // the one sphere here, so an empty sphere list proves that the parent's state reaches down.
  Renderer("child", MeshShape::Sphere, {0, 0, 5}, {1, 0, 0, 1}, &parent->transform());
  parent->SetActive(false);
  Renderer("cylinder", MeshShape::Cylinder, {1, 0, 5}, {0, 1, 0, 1});

  FrameScene f = Collect();
  // Five renderers were made; only "shown" and "cylinder" may count.
  EXPECT_EQ(f.rendererCount, 2);
  EXPECT_EQ(f.opaque[size_t(Shape::Box)].size(), 1u);
  EXPECT_EQ(f.opaque[size_t(Shape::Cylinder)].size(), 1u);
  EXPECT_TRUE(f.opaque[size_t(Shape::Sphere)].empty());
  EXPECT_TRUE(f.camera.valid);
}

TEST_F(SceneCollectorTest, InstanceCarriesPoseSizeAndCentre) {
  MeshRenderer* r = Renderer("shelf", MeshShape::Box, {2, 0, 3}, {1, 1, 1, 1});
  r->size = {2, 0.5f, 1};
  r->center = {0, 1, 0};
  r->castShadows = false;
  r->transform().SetLocalEulerAngles({0, 90, 0});
  const FrameScene f = Collect();  // the frame must outlive references into it
  const MeshInstance& i = f.opaque[size_t(Shape::Box)].at(0);
  // The model matrix takes the mesh's own origin to its centre in the world. The offset (0, 1, 0)
  // lies on the axis of the quarter turn, so the turn leaves it alone: (2, 0, 3) + (0, 1, 0) = (2,
  // 1, 3).
  glm::vec3 centre(i.model * glm::vec4(0, 0, 0, 1));
  EXPECT_NEAR(centre.x, 2, 1e-5f);
  EXPECT_NEAR(centre.y, 1, 1e-5f);
  EXPECT_NEAR(centre.z, 3, 1e-5f);
  EXPECT_EQ(glm::vec3(i.size), r->size);
  EXPECT_EQ(i.size.w, 0.0f);  // casts no shadow
}

TEST_F(SceneCollectorTest, EmissionGlowsOnlyWithItsKeyword) {
  Material* plain = Renderer("plain", MeshShape::Box, {0, 0, 5}, {1, 1, 1, 1})->material();
  plain->SetColor(Material::kEmissionColor, {1, 0, 0, 1});  // keyword off: no glow
  Material* lit = Renderer("lit", MeshShape::Box, {0, 0, 5}, {1, 1, 1, 1})->material();
  lit->SetColor(Material::kEmissionColor, {0, 1, 0, 1});
  lit->EnableKeyword(Material::kEmissionKeyword);

  const FrameScene f = Collect();  // the frame must outlive references into it
  const auto& boxes = f.opaque[size_t(Shape::Box)];
  ASSERT_EQ(boxes.size(), 2u);
  // Indexing relies on opaque instances keeping the order of creation: 0 is "plain", 1 is "lit".
  EXPECT_EQ(glm::vec3(boxes[0].emission), glm::vec3(0));
  EXPECT_EQ(glm::vec3(boxes[1].emission), glm::vec3(0, 1, 0));
}

TEST_F(SceneCollectorTest, SeeThroughMeshesDrawFarToNearAfterTheRest) {
  Renderer("near", MeshShape::Box, {0, 0, 2}, {1, 1, 1, 0.5f});
  Renderer("far", MeshShape::Sphere, {0, 0, 9}, {1, 1, 1, 0.5f});
  // Alpha 0 must land in neither list. Being a box, it would break the last check if it fell
  // through to the opaque ones.
  Renderer("invisible", MeshShape::Box, {0, 0, 4}, {1, 1, 1, 0});
  FrameScene f = Collect();
  ASSERT_EQ(f.transparent.size(), 2u);
  // The sphere was added second yet comes first, so the order stems from distance and not from
  // creation. Blending needs it: a far surface painted later would cover the near one.
  EXPECT_EQ(f.transparent[0].shape, Shape::Sphere);
  EXPECT_GT(f.transparent[0].distance, f.transparent[1].distance);
  EXPECT_TRUE(f.opaque[size_t(Shape::Box)].empty());
}

TEST_F(SceneCollectorTest, OutlineCoversTheMeshesBelowItWhileEnabled) {
  MeshRenderer* body = Renderer("computer", MeshShape::Box, {0, 0, 5}, {1, 1, 1, 1});
  Renderer("screen", MeshShape::Quad, {0, 1, 0}, {0, 0, 0, 1}, &body->transform());
  Renderer("unrelated", MeshShape::Box, {3, 0, 5}, {1, 1, 1, 1});
  auto* outline = body->gameObject().AddComponent<engine::Outline>();
  outline->color = {1, 0.8f, 0, 1};
  outline->width = 3;

  FrameScene f = Collect();
  ASSERT_EQ(f.outlines.size(), 2u);
  EXPECT_EQ(f.outlines[0].instance.color, outline->color);
  // An outline instance carries its width in emission.x, and its colour is the outline's instead
  // of the material's white.
  EXPECT_EQ(f.outlines[0].instance.emission.x, 3.0f);
  EXPECT_EQ(f.outlines[1].shape, Shape::Quad);

  outline->SetEnabled(false);
  EXPECT_TRUE(Collect().outlines.empty());
}

TEST_F(SceneCollectorTest, BrightestDirectionalLightIsTheSun) {
  auto light = [&](const char* name, engine::LightType type, float intensity) {
    engine::GameObject* o = world.CreateObject(name);
    auto* l = o->AddComponent<engine::Light>();
    l->type = type;
    l->intensity = intensity;
    return l;
  };
  // Created first and pointing straight down, so taking the first directional light instead of the
  // brightest would give a sun direction of y = -1.
  light("dim sun", engine::LightType::Directional, 0.3f)
      ->transform()
      .SetLocalEulerAngles({90, 0, 0});
  light("sun", engine::LightType::Directional, 1.2f)->transform().SetLocalEulerAngles({45, 0, 0});
  light("lamp", engine::LightType::Point, 1)->transform().SetLocalPosition({0, 3, 0});
  light("off", engine::LightType::Point, 0);

  FrameScene f = Collect();
  ASSERT_TRUE(f.hasSun);
  // A pitch of 45 degrees tips the light's forward axis down by sin 45 = 0.707.
  EXPECT_NEAR(f.sunDirection.y, -std::sqrt(0.5f), 1e-4f);
  // The sun's colour arrives already multiplied by its intensity, 1.2.
  EXPECT_NEAR(f.sunColor.r, 1.2f, 1e-5f);
  // The lamp of intensity 0 is left out, so it takes up none of the limited places.
  ASSERT_EQ(f.pointLights.size(), 1u);
  EXPECT_EQ(f.pointLights[0].position, glm::vec3(0, 3, 0));
}

TEST_F(SceneCollectorTest, ManyPointLightsKeepTheNearest) {
  for (int i = 0; i < 40; ++i) {
    engine::GameObject* o = world.CreateObject("lamp");
    o->transform().SetLocalPosition({0, 3, float(i) * 5});
    auto* l = o->AddComponent<engine::Light>();
    l->type = engine::LightType::Point;
    l->range = 4;
  }
  FrameScene f = Collect();
  ASSERT_EQ(int(f.pointLights.size()), FrameScene::kMaxPointLights);
  // Lamps stand 5 apart from z = 0 to 195, and the sixteen nearest end at z = 75. The bound of 80
  // is written for at most 16 kept lights; raising kMaxPointLights above that means raising it
  // too.
  for (const PointLightDraw& l : f.pointLights) EXPECT_LT(l.position.z, 16 * 5.0f);
}

TEST_F(SceneCollectorTest, HalosOnlyWhileEnabledAndVisible) {
  engine::GameObject* o = world.CreateObject("box");
  o->transform().SetLocalPosition({1, 2, 3});
  auto* halo = o->AddComponent<engine::Halo>();
  ASSERT_EQ(Collect().halos.size(), 1u);
  EXPECT_EQ(Collect().halos[0].position, glm::vec3(1, 2, 3));
  halo->color.a = 0;
  EXPECT_TRUE(Collect().halos.empty());
  // Visible again, so that only the disabled component can explain the empty list below.
  halo->color.a = 1;
  halo->SetEnabled(false);
  EXPECT_TRUE(Collect().halos.empty());
}

TEST_F(SceneCollectorTest, ResolutionScaleSizesTheSceneTarget) {
  struct Case {
    float scale;
    glm::ivec2 size;
  };
  // The scale multiplies both sides of the window: 1.5 gives 1920 x 1080. Zero and NaN fall back
  // to the plain window size, and 100 is held to a factor of 2, hence 2560 x 1440.
  const Case cases[] = {{1, {1280, 720}},
                        {0.5f, {640, 360}},
                        {1.5f, {1920, 1080}},
                        {0, {1280, 720}},
                        {std::numeric_limits<float>::quiet_NaN(), {1280, 720}},
                        {100, {2560, 1440}}};
  for (const Case& c : cases) {
    engine::RenderSettings::Of(world).resolutionScale = c.scale;
    EXPECT_EQ(Collect().renderSize, c.size) << "scale " << c.scale;
  }
}

TEST_F(SceneCollectorTest, NoCameraStillGathersNothingToLookThrough) {
  world.Find("Main Camera")->SetActive(false);
  EXPECT_FALSE(Collect().camera.valid);
}

}  // namespace
}  // namespace aisle::app

namespace aisle::app {
namespace {

TEST_F(SceneCollectorTest, OverheadGeometryCastsNoSunShadow) {
  world.Find("Main Camera")->transform().SetLocalPosition({0, 1.6f, 0});
  MeshRenderer* ceiling = Renderer("ceiling", MeshShape::Box, {0, 3.2f, 5}, {1, 1, 1, 1});
  // What counts is the underside against the camera's height of 1.6. The ceiling's is 3.2 - 0.1 =
  // 3.1, so it casts nothing; the shelf's is 0 and the pillar's 3 - 1.5 = 1.5, so both cast.
  ceiling->size = {20, 0.2f, 20};
  MeshRenderer* shelf = Renderer("shelf", MeshShape::Box, {0, 1, 5}, {1, 1, 1, 1});
  shelf->size = {2, 2, 0.5f};
  // Tall enough to reach below head height: still casts.
  MeshRenderer* pillar = Renderer("pillar", MeshShape::Box, {2, 3, 5}, {1, 1, 1, 1});
  pillar->size = {0.3f, 3, 0.3f};
  const FrameScene f = Collect();  // the frame must outlive references into it
  const auto& boxes = f.opaque[size_t(Shape::Box)];
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].size.w, 0.0f);
  EXPECT_EQ(boxes[1].size.w, 1.0f);
  EXPECT_EQ(boxes[2].size.w, 1.0f);
}

}  // namespace
}  // namespace aisle::app
