/*
 * Converts between text and typed values, passes them through the current key-value store, and
 * wraps small engine jobs: scene changes, stick input, walking, camera turns, raycasts and
 * animator calls. SaveData parses a number first and touches the store only with a value that
 * parsed, while the getters fall back to a default when the store or the key is absent. Walking
 * and looking both take their sticks from InputAxis and act on objects the caller passes in.
 * Between calls nothing is kept here but a flag for the missing-store error and the map behind
 * LoadData.
 */
#include "game/core/ShopBackend.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/store/KeyValueStore.h"
#include "game/player/CameraTrigger.h"

namespace ShoppingScripts {

namespace {

engine::KeyValueStore* Store() { return engine::KeyValueStore::Current(); }

// One error for a whole run without a store, not one per frame.
engine::KeyValueStore* StoreForWrite(std::string_view key) {
  engine::KeyValueStore* store = Store();
  if (!store) {
    // Never cleared, so the message names only the first key that was dropped.
    static bool reported = false;
    if (!reported) {
      engine::LogError("No save store is open; not saved: " + std::string(key));
      reported = true;
    }
  }
  return store;
}

std::string_view Trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Numbers in their default text form, with surrounding blanks and a leading
// plus sign tolerated. Anything else, and a float that is not finite, fails.
std::optional<float> ParseFloat(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12abc" would give 12 with ptr on
  // the "a"; comparing ptr with the end refuses it. It also reads "inf" and "nan", hence the test
  // for a finite value.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The same steps as ParseFloat for a whole number: "12.5" stops at the point and "3000000000" is
// out of range for a 32-bit int, so both fail.
std::optional<int> ParseInt(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

const std::string* VolumeKey(Enum::VolumeMode mode) {
  switch (mode) {
    case Enum::VolumeMode::music: return &ShopBackend::MusicId;
    case Enum::VolumeMode::sound: return &ShopBackend::SoundID;
    case Enum::VolumeMode::effect: return &ShopBackend::Effectid;
  }
  return nullptr;
}

}  // namespace

void ShopBackend::SaveData(const std::string& ID, const std::string& Information,
                           Enum::DataType Mode) {
  switch (Mode) {
    case Enum::DataType::stringV:
      if (auto* store = StoreForWrite(ID)) store->SetString(ID, Information);
      return;
    case Enum::DataType::floatV:
      if (auto value = ParseFloat(Information)) {
        if (auto* store = StoreForWrite(ID)) store->SetFloat(ID, *value);
      } else {
        engine::LogError("Not a number, nothing saved under " + ID + ": \"" + Information + "\"");
      }
      return;
    case Enum::DataType::IntV:
      if (auto value = ParseInt(Information)) {
        if (auto* store = StoreForWrite(ID)) store->SetInt(ID, *value);
      } else {
        engine::LogError("Not a whole number, nothing saved under " + ID + ": \"" + Information +
                         "\"");
      }
      return;
  }
}

// An absent key and a stored empty text look the same here. The store hub relies on that: an empty
// launcher key means a first launch, an empty store name means none was confirmed.
std::string ShopBackend::GetValueFromString(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetString(ID, "") : std::string();
}

float ShopBackend::GetValueFromFloat(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetFloat(ID, 0.0f) : 0.0f;
}

int ShopBackend::GetValueFromInt(std::string_view ID) {
  auto* store = Store();
  return store ? store->GetInt(ID, 0) : 0;
}

float ShopBackend::GetVolume(Enum::VolumeMode Mode) {
  const std::string* key = VolumeKey(Mode);
  if (!key) return 0.0f;
  // Never stored means full volume: the game is heard from its first start.
  auto* store = Store();
  if (!store) return 1.0f;
  // A key never stored has no kind and takes the Text branch, where the default "" differs from
  // "off" and gives 1.
  switch (store->KindOf(*key).value_or(engine::ValueKind::Text)) {
    case engine::ValueKind::Float: return store->GetFloat(*key, 1.0f);
    case engine::ValueKind::Int: return static_cast<float>(store->GetInt(*key, 1));
    case engine::ValueKind::Text:
      // The music switch keeps "on" or "off" under the music key.
      return store->GetString(*key, "") == "off" ? 0.0f : 1.0f;
  }
  return 1.0f;
}

void ShopBackend::SetVolume(float Value, Enum::VolumeMode Mode) {
  const std::string* key = VolumeKey(Mode);
  if (!key) return;
  if (auto* store = StoreForWrite(*key)) store->SetFloat(*key, Value);
}

std::map<std::string, std::string>& ShopBackend::savedData() {
  static std::map<std::string, std::string> data;
  return data;
}

std::optional<std::string> ShopBackend::LoadData(const std::string& key) {
  auto& data = savedData();
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  return it->second;
}

// Skips everything before the first digit, a minus sign included, and stops at the first non-digit
// after it: "Box12b7" gives 1, then 12, and ends at the "b".
int ShopBackend::ExtractNumberFromString(std::string_view input) {
  long long value = 0;
  bool previousWasDigit = false;
  for (char c : input) {
    if (c >= '0' && c <= '9') {
      // Capped at every digit, so the product stays near ten times INT_MAX and cannot overflow a
      // long long, however long the run is.
      value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
      previousWasDigit = true;
    } else if (previousWasDigit) {
      break;
    }
  }
  return static_cast<int>(value);
}

glm::vec3 ShopBackend::StringToVector3(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (c != '(' && c != ')') cleaned += c;
  }
  // The parts are views into cleaned, so that string has to stay unchanged while they are in use.
  std::string_view rest = cleaned;
  std::string_view parts[3];
  int count = 0;
  for (;;) {
    size_t comma = rest.find(',');
    // Counting goes on past three while the array is no longer written, so "1,2,3,4" ends with a
    // count of 4 and is refused instead of losing its last number. For the last piece comma is
    // npos and substr takes the rest.
    if (count < 3) parts[count] = rest.substr(0, comma);
    ++count;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count == 3) {
    auto x = ParseFloat(parts[0]);
    auto y = ParseFloat(parts[1]);
    auto z = ParseFloat(parts[2]);
    if (x && y && z) return {*x, *y, *z};
  }
  engine::LogError("Invalid Vector3 string: " + cleaned);
  return glm::vec3(0);
}

std::string ShopBackend::FloatText(float value) {
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string ShopBackend::FixedText(float value, int decimals) {
  char buffer[64];
  auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

// ---- walking, looking and the animator call ----

namespace {

// Zero for a vector too short to have a direction.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  float length = glm::length(v);
  return length > 1e-5f ? v / length : glm::vec3(0);
}

engine::PhysicsWorld* PhysicsOf(const engine::Component& component) {
  return component.world().GetSystem<engine::PhysicsWorld>();
}

}  // namespace

void ShopBackend::LoadSceneMode(Enum::SceneLoadMode Mode, int Value) {
  engine::World* world = engine::World::Current();
  if (!world) {
    engine::LogError("LoadSceneMode: no world is running.");
    return;
  }
  engine::SceneManager& scenes = world->scenes();
  const int active = scenes.activeSceneIndex();
  switch (Mode) {
    case Enum::SceneLoadMode::next: scenes.LoadScene(active + 1); break;
    case Enum::SceneLoadMode::back: scenes.LoadScene(active - 1); break;
    case Enum::SceneLoadMode::target: scenes.LoadScene(Value); break;
    case Enum::SceneLoadMode::refesh: scenes.LoadScene(active); break;
  }
}

// Walking takes y as forward and x as sideways; looking takes x as yaw and y as pitch.
glm::vec3 ShopBackend::InputAxis(ModeSelection Mode) {
  const engine::Input& input = engine::Input::Current();
  switch (Mode) {
    case ModeSelection::movement:
      return {input.GetAxis("Horizontal"), input.GetAxis("Vertical"), input.GetAxis("Depth")};
    case ModeSelection::rotation:
      return {input.GetAxis("RotationX"), input.GetAxis("RotationY"), input.GetAxis("Depth")};
  }
  return glm::vec3(0);
}

glm::vec3 ShopBackend::WalkRelativeToCamera(engine::CharacterController* controller,
                                            const engine::Transform* DirectionCamera,
                                            float speedMovement) {
  if (!controller || !DirectionCamera) return glm::vec3(0);
  const float dt = controller->world().time().deltaTime;
  glm::vec3 input = InputAxis(ModeSelection::movement);
  if (glm::dot(input, input) >= 1e-10f) {
    glm::vec3 forward = DirectionCamera->forward();
    // Without this, looking down would aim part of the step into the ground.
    forward.y = 0;
    forward = NormalizedOrZero(forward);
    glm::vec3 right = DirectionCamera->right();
    // Only "Depth" pushed, or looking straight down and pushing forward,
    // leaves no direction: the move is zero but still tells whether the
    // player stands on the ground.
    glm::vec3 direction = NormalizedOrZero(forward * input.y + right * input.x);
    // direction has length 1 or 0, so at speed 4 and 0.02 s the step is 0.08 units, diagonal or
    // straight.
    controller->Move(direction * speedMovement * dt);
    // An obstacle ahead would change nothing here, so no ray is cast for it.
  }
  if (!controller->isGrounded()) {
    // A fixed fall per frame; no fall speed builds up.
    engine::PhysicsWorld* physics = PhysicsOf(*controller);
    // Used as a speed: -9.81 over 0.02 s lowers the player about 0.196 units in each such frame.
    glm::vec3 gravity = physics ? physics->gravity : glm::vec3(0, -9.81f, 0);
    controller->Move(gravity * dt);
  }
  return glm::vec3(0);
}

// False also when there is no transform or no physics, so it does not prove that the way is free.
bool ShopBackend::IsObstacleFacing(const engine::Transform* directionPlayer) {
  if (!directionPlayer) return false;
  engine::PhysicsWorld* physics = PhysicsOf(*directionPlayer);
  if (!physics) return false;
  return static_cast<bool>(
      physics->Raycast(directionPlayer->position(), directionPlayer->forward(), 1.0f));
}

engine::RaycastHit ShopBackend::IsArrivedTarget(const engine::Transform* TargetObject,
                                                Enum::MoveDirectoin Mode, float Distance,
                                                const glm::vec3& Offest,
                                                engine::LayerMask layersToSkip) {
  if (!TargetObject) return {};
  glm::vec3 direction(0);
  switch (Mode) {
    case Enum::MoveDirectoin::Left: direction = -TargetObject->right(); break;
    case Enum::MoveDirectoin::Right: direction = TargetObject->right(); break;
    case Enum::MoveDirectoin::Forward: direction = TargetObject->forward(); break;
    case Enum::MoveDirectoin::Forback: direction = -TargetObject->forward(); break;
  }
  if (direction == glm::vec3(0)) return {};
  engine::PhysicsWorld* physics = PhysicsOf(*TargetObject);
  if (!physics) return {};
  // The inverted mask turns the layers to skip into the layers to hit. Offest is added as it is,
  // without turning it by the object's rotation.
  return physics->Raycast(TargetObject->position() + Offest, direction, Distance, ~layersToSkip);
}

// Picks a desired rotation by mode, then moves position and rotation toward their goals in one
// shared blend. Only fps turns the camera at once; the other modes leave the turning to the blend
// and do not use the stick.
void ShopBackend::CameraLooking(const engine::Transform* Target, engine::Transform* Camera,
                                float SmoothValue, float SensitiveX, float SensitiveY,
                                const glm::vec3& Offset, CameraMods Mode) {
  if (!Camera) return;
  // Added on the first call only; this runs once a frame and would otherwise pile up components.
  if (!Camera->gameObject().GetComponent<CameraTrigger>()) {
    Camera->gameObject().AddComponent<CameraTrigger>();
  }
  glm::vec3 look = InputAxis(ModeSelection::rotation);
  glm::vec3 target = Target ? Target->position() : Camera->position();

  glm::quat desired;
  switch (Mode) {
    case CameraMods::fps: {
      float yaw = look.x * SensitiveX;
      if (yaw != 0) {
        // Multiplied from the left, the turn goes about the world's up axis, so yaw never tilts
        // the horizon.
        Camera->SetRotation(glm::angleAxis(glm::radians(yaw), engine::kUp) * Camera->rotation());
      }
      // Up is positive. The pitch stops at straight up and straight down,
      // both reachable, so the view never turns over onto its back.
      float pitch = look.y * SensitiveY;
      if (pitch != 0) {
        // atan2 stays exact near the poles, where asin loses the angle.
        glm::vec3 f = Camera->forward();
        float elevation = glm::degrees(std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)));
        // At 80 degrees a pitch of 15 is cut at 90, so turn is 10; at 90 a further push up gives
        // 0.
        float turn = std::clamp(elevation + pitch, -90.0f, 90.0f) - elevation;
        if (turn != 0) {
          // Multiplied from the right, the turn goes about the camera's own side axis.
          Camera->SetLocalRotation(Camera->localRotation() *
                                   glm::angleAxis(glm::radians(turn), -engine::kRight));
        }
      }
      // Taken after both turns, so the blend below has no rotation left to make and the view does
      // not lag behind the stick.
      desired = Camera->rotation();
      break;
    }
    case CameraMods::tps: desired = engine::EulerToQuat({34, 0, 0}); break;
    case CameraMods::top:
    case CameraMods::down: {
      glm::vec3 from = Camera->position();
      // The height is left out, so the camera turns level toward the target however far above it
      // stands.
      desired = engine::LookRotation({target.x - from.x, 0, target.z - from.z});
      break;
    }
    default: engine::LogError("Unsupported camera mode!"); return;
  }

  // At 0.02 s and a smoothing of 5 this is 0.1, a tenth of the way. A long frame of 0.5 s would
  // give 2.5; the cap lands on the goal instead of overshooting it.
  float t = std::clamp(Camera->world().time().deltaTime * SmoothValue, 0.0f, 1.0f);
  // With no smoothing the camera stays exactly where the turns put it.
  if (t > 0) {
    glm::vec3 position = Camera->position();
    Camera->SetPosition(position + (target + Offset - position) * t);
    Camera->SetRotation(glm::slerp(Camera->rotation(), desired, t));
  }
}

void ShopBackend::StartAnimation(engine::Animator* anim, std::string_view Animation, float Speed,
                                 AnimationMode Mode) {
  if (!anim || !anim->enabled() || !anim->gameObject().activeInHierarchy()) {
    engine::Log("Animator Is Disabled For: " +
                (anim ? anim->gameObject().name() : std::string("(no animator)")));
    return;
  }
  switch (Mode) {
    case AnimationMode::setfloat: anim->SetFloat(Animation, Speed); break;
    case AnimationMode::setint: {
      // Truncated toward zero; out-of-range values stop at the ends.
      double whole = std::isfinite(Speed) ? std::trunc(static_cast<double>(Speed)) : 0.0;
      anim->SetInteger(Animation, static_cast<int>(std::clamp<double>(whole, INT_MIN, INT_MAX)));
      break;
    }
    // Only exactly 1 means true; 0.5 and 2 are both false.
    case AnimationMode::setbool: anim->SetBool(Animation, Speed == 1.0f); break;
    case AnimationMode::normal:
      anim->speed = Speed;
      anim->Play(Animation);
      break;
  }
}

}  // namespace ShoppingScripts
