/*
 * Steps a small physics world frame by frame with scripted input axes and checks how the player
 * walks, looks, falls and sounds. The fixture builds a floor, a settings object and a character
 * with a child camera, lets it settle and remembers where it stands; tests then set flags and
 * stored sensitivities, hold axes, run frames and measure from that point. Axes, flags and saved
 * values last from one frame to the next, so a test with several cases has to release and reset
 * what it depends on. The last two tests build their own world, for footsteps and for animator
 * calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "StoreScene.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/player/CameraTrigger.h"
#include "game/player/PlayerFootsteps.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;

namespace {

constexpr float kEyeHeight = 1.6f;

// A floor, a player with its mover and camera, and the store's settings.
class Player : public ::testing::Test {
 protected:
  Player() {
    engine::World::BuildScope scope(world);
    engine::GameObject* floor = world.CreateObject("Floor");
    // The box is one unit thick and centred at -0.5, so its top, where the player stands, is at y
    // = 0.
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});

    engine::GameObject* hubObject = world.CreateObject("Manager");
    hub = hubObject->AddComponent<ShoppingController>();

    engine::GameObject* body = world.CreateObject("Player");
    body->transform().SetPosition({0, 0.05f, 0});
    mover = body->AddComponent<engine::CharacterController>();
    mover->SetRadius(0.35f);
    mover->SetHeight(1.8f);
    // Half of the 1.8 height, which puts the bottom of the mover at the object's own origin; the
    // object's y is then the height of the feet.
    mover->SetCenter({0, 0.9f, 0});
    engine::GameObject* eye = world.CreateObject("Main Camera", &body->transform());
    eye->transform().SetLocalPosition({0, kEyeHeight, 0});
    camera = &eye->transform();
    player = body->AddComponent<PlayerCharacter>();
    player->_Controller = mover;
    player->CameraTransform = camera;
    player->_ShoppingController = hub;
  }

  void SetUp() override {
    // Settle on the floor first; the store has not started yet.
    hub->IsStartGame = false;
    Frames(10);
    // Walked() measures from here. It is taken only after the small drop from 0.05, or that fall
    // would count as movement.
    start = At();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step(test::kFrame);
  }
  void Hold(const char* axis, float value) { input.SetAxis(axis, value); }
  void Release() { input.ClearScriptAndDevice(); }
  glm::vec3 At() const { return player->transform().position(); }
  glm::vec3 Walked() const { return At() - start; }
  float Flat(const glm::vec3& v) const { return std::hypot(v.x, v.z); }
  void StoreSensitivities(float x, float y, float cashier) {
    save.store().SetFloat(ShopStrings::ValueLookX, x);
    save.store().SetFloat(ShopStrings::ValueLookY, y);
    save.store().SetFloat(ShopStrings::ValueCashier, cashier);
  }
  BooleanManager& Flags() { return *player->BOOL; }

  // Declared before the world so that it is destroyed after it; the two references below need the
  // world built first. The constructor body runs only when all of these exist.
  test::TestStore save;
  engine::World world;
  engine::PhysicsWorld& physics = world.GetOrAddSystem<engine::PhysicsWorld>();
  engine::Input& input = world.GetOrAddSystem<engine::Input>();
  ShoppingController* hub = nullptr;
  PlayerCharacter* player = nullptr;
  engine::CharacterController* mover = nullptr;
  engine::Transform* camera = nullptr;
  glm::vec3 start{0};
};

}  // namespace

TEST_F(Player, WalksAndLooksOnlyWhenStartedAndNotFrozen) {
  struct Case {
    const char* what;
    bool storeStart, hubStart, locked, payMove, blocked;
    bool walks, looks;
  };
  // Either start flag is enough. The register lock takes away walking but leaves looking, while
  // the payment camera and the block take away both.
  const Case cases[] = {
      {"not started", false, false, false, false, false, false, false},
      {"started from the name panel", true, false, false, false, false, true, true},
      {"started on an earlier run", false, true, false, false, false, true, true},
      {"at the register", true, false, true, false, false, false, true},
      {"payment camera move", true, false, false, true, false, false, false},
      {"character blocked", true, false, false, false, true, false, false},
  };
  StoreSensitivities(0.5f, 0.5f, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Release();
    Flags().IsStoreStart = c.storeStart;
    Flags().IsLocked = c.locked;
    Flags().IsMoveCameraForPay = c.payMove;
    Flags().IsCharacterBlocked = c.blocked;
    hub->IsStartGame = c.hubStart;
    start = At();
    float yaw = camera->eulerAngles().y;
    Hold("Vertical", 1);
    Hold("RotationX", 1);
    // At 8 units a second six frames cover 0.8 units, clear of the 0.5 limit; the yaw turns by 18
    // degrees at the register and 36 when walking, far above 1.
    Frames(6);
    EXPECT_EQ(Flat(Walked()) > 0.5f, c.walks) << Flat(Walked());
    EXPECT_EQ(std::fabs(engine::DeltaAngle(yaw, camera->eulerAngles().y)) > 1, c.looks);
  }
}

TEST_F(Player, WalksAtFullSpeedAlongTheFlattenedCameraForward) {
  Flags().IsStoreStart = true;
  // Turned right and looking down a little: the walk stays level.
  player->transform().SetEulerAngles({0, 90, 0});
  // A forward tilted by 30 degrees has a level part of only 0.87, so without normalising it again
  // the walk would cover 6.9 units instead of 8.
  camera->SetLocalEulerAngles({30, 0, 0});
  // The stick gives a direction, not a speed: 0.05 walks as fast as 1, and -0.5 goes back the full
  // 8 units.
  for (float deflection : {1.0f, 0.3f, 0.05f, -0.5f}) {
    SCOPED_TRACE(deflection);
    Release();
    start = At();
    Hold("Vertical", deflection);
    Frames(60);
    float sign = deflection > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(Walked().x, 8 * sign, 0.05f);
    EXPECT_NEAR(Walked().z, 0, 0.01f);
    EXPECT_NEAR(Walked().y, 0, 0.05f);  // settles onto the floor, never climbs
  }
}

TEST_F(Player, NoDirectionNoWalkButGravityStillPulls) {
  Flags().IsStoreStart = true;
  // Looking straight down, forward has nothing level left.
  camera->SetLocalEulerAngles({90, 0, 0});
  Hold("Vertical", 1);
  Frames(30);
  EXPECT_LT(Flat(Walked()), 1e-3f);

  // Sideways still walks along the camera's right.
  Hold("Horizontal", 1);
  // The forward axis is still held but adds nothing, so half a second at 8 units a second gives 4
  // along x alone.
  Frames(30);
  EXPECT_NEAR(Walked().x, 4, 0.05f);

  // Only "Depth": not zero input, but no direction; in the air it falls by
  // a fixed step per frame.
  Release();
  camera->SetLocalEulerAngles({0, 0, 0});
  player->transform().SetPosition({0, 3, 0});
  start = At();
  Hold("Depth", 1);
  Frames(5);
  EXPECT_LT(Flat(Walked()), 1e-3f);
  // The fall does not accelerate: each of the five frames moves by gravity times one frame, so the
  // total grows with the frame count and not with its square.
  EXPECT_NEAR(Walked().y, 5 * physics.gravity.y * test::kFrame, 0.01f);
}

TEST_F(Player, LooksWithTheStoredSensitivities) {
  Flags().IsStoreStart = true;
  struct Case {
    const char* what;
    float lookX, lookY, cashier;
    bool locked;
    float yawPerFrame, pitchUpPerFrame;
  };
  // The first row must stay first, since it needs a store without sensitivities and the later rows
  // leave theirs behind. Walking turns 12 degrees a frame per unit of sensitivity (0.5 gives 6,
  // 0.25 gives 3); the register uses its one value for both axes at half that rate (0.5 gives 3).
  const Case cases[] = {
      {"never stored", 0, 0, 0, false, 0, 0},
      {"walking", 0.5f, 0.25f, 1, false, 6, 3},
      {"at the register", 0.5f, 0.25f, 0.5f, true, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Release();
    camera->SetLocalEulerAngles({0, 0, 0});
    if (c.lookX > 0) StoreSensitivities(c.lookX, c.lookY, c.cashier);
    Flags().IsLocked = c.locked;
    Hold("RotationX", 1);
    Hold("RotationY", 1);
    Frames(2);
    glm::vec3 euler = camera->localEulerAngles();
    EXPECT_NEAR(engine::DeltaAngle(0, euler.y), 2 * c.yawPerFrame, 1e-3f);
    EXPECT_NEAR(engine::DeltaAngle(0, euler.x), -2 * c.pitchUpPerFrame, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);
  }
}

TEST_F(Player, PitchStopsAtStraightDownAndStraightUp) {
  Flags().IsStoreStart = true;
  StoreSensitivities(0.5f, 0.5f, 0.5f);  // 6 degrees a frame
  Hold("RotationY", -1);
  Frames(40);  // 240 degrees asked for
  EXPECT_NEAR(camera->forward().y, -1, 1e-5f);
  // Not turned over onto its back.
  EXPECT_GT(camera->up().y, -1e-4f);
  EXPECT_GT(camera->forward().z, -1e-4f);

  // Down there walking forward goes nowhere.
  start = At();
  Hold("Vertical", 1);
  Frames(10);
  EXPECT_LT(Flat(Walked()), 1e-3f);

  // Back up by exactly one step, with nothing lost at the stop.
  Release();
  Hold("RotationY", 1);
  Frames(1);
  // One step of 6 back from 90 gives 84. If the refused 150 degrees had been kept as a debt, the
  // view would not have moved yet.
  EXPECT_NEAR(camera->localEulerAngles().x, 84, 1e-2f);

  Frames(60);
  EXPECT_NEAR(camera->forward().y, 1, 1e-5f);
  EXPECT_GT(camera->up().y, -1e-4f);
  EXPECT_GT(camera->forward().z, -1e-4f);
}

TEST_F(Player, TheCameraGetsOneTriggerVolumeThatDoesNotBlockWalking) {
  Flags().IsStoreStart = true;
  Frames(2);
  engine::GameObject& eye = camera->gameObject();
  ASSERT_EQ(eye.GetComponents<CameraTrigger>().size(), 1u);
  ASSERT_EQ(eye.GetComponents<engine::SphereCollider>().size(), 1u);
  EXPECT_TRUE(eye.GetComponent<engine::SphereCollider>()->isTrigger());
  ASSERT_NE(eye.GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(eye.GetComponent<engine::Rigidbody>()->isKinematic);

  // It notes the nearest point of a volume it enters.
  engine::GameObject* shelf = world.CreateObject("Shelf");
  shelf->transform().SetPosition({0, kEyeHeight, 2});
  auto* volume = shelf->AddComponent<engine::BoxCollider>();
  volume->SetIsTrigger(true);
  start = At();
  Hold("Vertical", 1);
  // Fifteen frames carry the player 2 units, bringing the camera to the volume's centre, so the
  // noted z must lie beyond 1.
  Frames(15);
  EXPECT_GT(Walked().z, 1.5f);
  EXPECT_GT(eye.GetComponent<CameraTrigger>()->AvoidePoint.z, 1.0f);
}

TEST_F(Player, ObstacleAheadWithinOneUnit) {
  engine::GameObject* wall = world.CreateObject("Wall");
  wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.2f});
  engine::GameObject* probe = world.CreateObject("Probe");
  wall->transform().SetPosition({0, 1, 0});
  for (float distance : {0.5f, 0.95f, 1.5f}) {
    SCOPED_TRACE(distance);
    // The wall is 0.2 thick and centred at z = 0, so taking off another 0.1 makes the gap to its
    // near face exactly the distance under test.
    probe->transform().SetPosition({0, 1, -distance - 0.1f});
    // No frame runs after the move, so the new positions have to be handed to physics by hand
    // before the query.
    physics.SyncTransforms();
    EXPECT_EQ(ShopBackend::IsObstacleFacing(&probe->transform()), distance < 1);
  }
}

TEST_F(Player, CameraLookingRejectsAnUnknownMode) {
  engine::LogCapture log;
  glm::quat before = camera->rotation();
  Hold("RotationX", 1);
  ShopBackend::CameraLooking(camera, camera, 0, 6, 6, glm::vec3(0),
                             static_cast<ShopBackend::CameraMods>(7));
  EXPECT_TRUE(log.Contains("Unsupported camera mode!"));
  EXPECT_EQ(camera->rotation(), before);
}

TEST(Footsteps, StepWhileTheStickIsPushedAndStartAtOnce) {
  engine::World world;
  auto& input = world.GetOrAddSystem<engine::Input>();
  auto& audio = engine::AudioSystem::Of(world);
  engine::GameObject* body = world.CreateObject("Player");
  auto* steps = body->AddComponent<PlayerFootsteps>();
  steps->audioSource = body->AddComponent<engine::AudioSource>();
  steps->footstepSounds = {audio.AddClip("step1", 5), audio.AddClip("step2", 5)};
  steps->popSound = audio.AddClip("pop", 5);
  // Counts the step voices the audio system still lists, leaving out the pop. It serves as a
  // running total only as long as earlier steps are still listed.
  auto stepCount = [&] {
    int n = 0;
    for (const engine::Voice& v : audio.voices()) {
      if (v.oneShot && v.clip != steps->popSound) ++n;
    }
    return n;
  };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world.Step(test::kFrame);
  };

  input.SetAxis("Vertical", 0.1f);  // inside the dead zone
  frames(30);
  EXPECT_EQ(stepCount(), 0);

  // Only "Depth" counts as moving too; the first step sounds at once.
  input.SetAxis("Vertical", 0);
  input.SetAxis("Depth", 0.5f);
  frames(1);
  EXPECT_EQ(stepCount(), 1);
  // The first step was in frame 1, so frame 29 is just short of the half second and frame 32 is
  // just past it.
  frames(28);  // the second step comes half a second later
  EXPECT_EQ(stepCount(), 1);
  frames(3);
  EXPECT_EQ(stepCount(), 2);

  // Released and pushed again: a step at once.
  input.SetAxis("Depth", 0);
  frames(5);
  input.SetAxis("Horizontal", -1);
  frames(1);
  EXPECT_EQ(stepCount(), 3);

  steps->PlayPop();
  int pops = 0;
  for (const engine::Voice& v : audio.voices()) pops += v.clip == steps->popSound;
  EXPECT_EQ(pops, 1);

  // No step sounds set: nothing plays, nothing breaks.
  steps->footstepSounds.clear();
  frames(60);
  EXPECT_EQ(stepCount(), 3);
}

TEST(StartAnimation, SetsParametersOrPlaysOnlyALiveAnimator) {
  engine::World world;
  engine::GameObject* walker = world.CreateObject("Customer");
  auto* anim = walker->AddComponent<engine::Animator>();
  anim->AddState("Idle", 1, true);
  anim->AddState("Walk", 1, true);
  anim->AddParameter("Speed", engine::AnimatorParameterType::Float);
  anim->AddParameter("Pose", engine::AnimatorParameterType::Int);
  anim->AddParameter("Sit", engine::AnimatorParameterType::Bool);
  using Mode = ShopBackend::AnimationMode;

  ShopBackend::StartAnimation(anim, "Speed", 0.75f, Mode::setfloat);
  EXPECT_EQ(anim->GetFloat("Speed"), 0.75f);
  // Integers drop the fraction towards zero, so -2.9 becomes -2 and not -3.
  ShopBackend::StartAnimation(anim, "Pose", -2.9f, Mode::setint);
  EXPECT_EQ(anim->GetInteger("Pose"), -2);
  ShopBackend::StartAnimation(anim, "Sit", 1, Mode::setbool);
  EXPECT_TRUE(anim->GetBool("Sit"));
  // A bool is not set by just any nonzero value: 0.5 switches it off.
  ShopBackend::StartAnimation(anim, "Sit", 0.5f, Mode::setbool);
  EXPECT_FALSE(anim->GetBool("Sit"));
  ShopBackend::StartAnimation(anim, "Walk", 1.5f, Mode::normal);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  EXPECT_EQ(anim->speed, 1.5f);

  // Captured from here, so the final count of three covers just the refused calls: a disabled
  // animator, an inactive object and a null animator.
  engine::LogCapture log;
  anim->SetEnabled(false);
  ShopBackend::StartAnimation(anim, "Speed", 0.1f, Mode::setfloat);
  EXPECT_TRUE(log.Contains("Animator Is Disabled For: Customer"));
  EXPECT_EQ(anim->GetFloat("Speed"), 0.75f);
  anim->SetEnabled(true);
  walker->SetActive(false);
  ShopBackend::StartAnimation(anim, "Speed", 0.1f, Mode::setfloat);
  EXPECT_EQ(anim->GetFloat("Speed"), 0.75f);
  ShopBackend::StartAnimation(nullptr, "Speed", 0.1f, Mode::setfloat);
  EXPECT_EQ(log.lines().size(), 3u);
}
