/*
 * Checks the camera's lookup and its conversions between world and screen, the size chosen for
 * rendering, and the playback of particle bursts. Each test builds its own World, and
 * Camera::main() and RenderSettings::Current() are called without naming it, so the world has to
 * exist first. The camera conversions are checked against each other by a round trip, while the
 * burst is driven by stepping the world and compared with a twin in a second world.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// The middle of this screen is pixel (640, 360), which the centre ray below relies on.
const glm::vec2 kScreen{1280, 720};

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  // The untagged camera and the disabled one are made before the right one, so a lookup that
  // ignored the tag or the enabled flag would return the wrong camera.
  world.CreateObject("Untagged")->AddComponent<Camera>();
  GameObject* off = world.CreateObject("Off");
  off->SetTag("MainCamera");
  off->AddComponent<Camera>()->SetEnabled(false);
  GameObject* player = world.CreateObject("PlayerCamera");
  player->SetTag("MainCamera");
  auto* camera = player->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  // The camera component itself stays enabled here; its inactive object is enough to rule it out,
  // and the untagged camera does not step in.
  player->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, ScreenPointsAndRaysAgree) {
  World world;
  GameObject* object = world.CreateObject("Camera");
  object->transform().SetPosition({1, 2, 3});
  object->transform().SetEulerAngles({10, 90, 0});  // looking right and a little down
  auto* camera = object->AddComponent<Camera>();

  Ray centre = camera->ScreenPointToRay({640, 360, 0}, kScreen);
  // Both directions have length 1, so a dot product within 1e-5 of 1 means they differ by about a
  // quarter of a degree at most.
  EXPECT_NEAR(glm::dot(centre.direction, object->transform().forward()), 1, 1e-5f);

  // The camera sits at x = 1 looking towards +X, so all of these lie in front of it.
  const glm::vec3 points[] = {{10, 0, 5}, {4, 3, 1}, {6, -1, 8}};
  for (const glm::vec3& p : points) {
    glm::vec3 screen = camera->WorldToScreenPoint(p, kScreen);
    ASSERT_GT(screen.z, 0);
    Ray ray = camera->ScreenPointToRay(screen, kScreen);
    glm::vec3 towards = glm::normalize(p - object->transform().position());
    EXPECT_NEAR(glm::dot(ray.direction, towards), 1, 1e-5f);
  }
  // Behind the camera reads a negative depth.
  EXPECT_LT(camera->WorldToScreenPoint({-10, 2, 3}, kScreen).z, 0);

  // The projection puts a point on the near plane at depth -1 and in view.
  glm::vec4 clip =
      camera->ProjectionMatrix(kScreen) * camera->ViewMatrix() *
      glm::vec4(object->transform().position() + object->transform().forward() * 0.3f, 1);
  // Dividing by w gives normalized depth, where -1 is the near end, as in OpenGL.
  EXPECT_NEAR(clip.z / clip.w, -1, 1e-4f);
}

TEST(RenderSettings, RenderSizeFollowsTheScaleWithinSaneBounds) {
  World world;
  RenderSettings& settings = RenderSettings::Current();
  EXPECT_EQ(&settings, &RenderSettings::Of(world));
  struct Case {
    float scale;
    glm::ivec2 size;
  };
  // Zero and negative scales act as 1, and 10 is held to 2. Sizes round to the nearest pixel: 0.26
  // gives 332.8 by 187.2, so 333 by 187.
  const Case cases[] = {{1.0f, {1280, 720}}, {0.5f, {640, 360}},   {1.5f, {1920, 1080}},
                        {0.0f, {1280, 720}}, {-3.0f, {1280, 720}}, {10.0f, {2560, 1440}},
                        {0.26f, {333, 187}}};
  for (const Case& c : cases) {
    settings.resolutionScale = c.scale;
    EXPECT_EQ(settings.RenderSize({1280, 720}), c.size) << c.scale;
  }
  settings.resolutionScale = 0.25f;
  // A quarter of 2 by 0 would leave no pixels, so each side is kept at 1 or more.
  EXPECT_EQ(settings.RenderSize({2, 0}), glm::ivec2(1, 1));
}

TEST(ParticleBurst, PlaysForItsDurationAndRepeatsExactly) {
  World world;
  auto* burst = world.CreateObject("CoinEffect")->AddComponent<ParticleBurst>();
  burst->duration = 1;
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_EQ(burst->Sample(0).color.a, 0);
  burst->Play();
  // Brings the burst to about 0.3 of its 1 second, so it is still playing when sampled.
  for (int i = 0; i < 3; ++i) world.Step(0.1f);
  ASSERT_TRUE(burst->isPlaying());
  ParticleBurst::Particle p = burst->Sample(3);
  EXPECT_GT(p.color.a, 0);
  EXPECT_NE(p.offset, glm::vec2(0));
  EXPECT_EQ(burst->Sample(burst->count).size, 0);  // out of range reads as nothing

  World other;
  auto* twin = other.CreateObject("CoinEffect")->AddComponent<ParticleBurst>();
  twin->duration = 1;
  twin->Play();
  for (int i = 0; i < 3; ++i) other.Step(0.1f);
  EXPECT_EQ(twin->Sample(3).offset, p.offset);  // no hidden randomness

  // Ten more steps make about 1.3 seconds in all, past the duration.
  for (int i = 0; i < 10; ++i) world.Step(0.1f);
  EXPECT_FALSE(burst->isPlaying());
}

}  // namespace
}  // namespace engine
