#pragma once
// The game's static helpers: the key-value layer every component saves
// through, and the text form of vectors. The store is the one the platform
// made current (engine::KeyValueStore::Current()); with none open, reads
// give their defaults and writes are dropped with an error.

#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/core/Enums.h"

namespace engine {
class Animator;
class CharacterController;
class Transform;
}  // namespace engine

namespace ShoppingScripts {

class ShopBackend {
 public:
  static inline const std::string SoundID = "ShopSound";
  static inline const std::string MusicId = "ShopMusic";
  static inline const std::string Effectid = "ShopEffect";
  static inline const std::string LevelId = "LevelInformation";
  static inline const std::string TimeData = "TimeTravel";
  static inline const std::string ModeGameLauncher = "ShopLauncher";

  // Stores `Information` under `ID` as a text, or parsed as a float or a
  // 32-bit integer. A number that does not parse stores nothing and logs an
  // error; an unknown mode stores nothing.
  static void SaveData(const std::string& ID, const std::string& Information, Enum::DataType Mode);
  static std::string GetValueFromString(std::string_view ID);
  static float GetValueFromFloat(std::string_view ID);
  static int GetValueFromInt(std::string_view ID);

  static float GetVolume(Enum::VolumeMode Mode);
  static void SetVolume(float Value, Enum::VolumeMode Mode);

  static std::optional<std::string> LoadData(const std::string& key);

  // The first run of decimal digits in `input`; 0 when it holds none.
  // A run too long for an integer reads as the largest one.
  static int ExtractNumberFromString(std::string_view input);

  // "(1.50, 0.00, -3.25)" -> (1.5, 0, -3.25); anything else logs
  // "Invalid Vector3 string: " and gives zero.
  static glm::vec3 StringToVector3(std::string_view text);

  // A float in its default text form: the shortest text that reads back as
  // the same float ("250", "12.5", "0.1589534").
  static std::string FloatText(float value);
  // Two decimals, as the HUD shows money ("12.50").
  static std::string FixedText(float value, int decimals = 2);

  // Changes scene at the end of this frame: the next or previous one in the
  // build list, build index `Value`, or the active scene again. A missing
  // scene logs an error and the active one stays.
  static void LoadSceneMode(Enum::SceneLoadMode Mode, int Value = 0);

  // ---- walking, looking and the animator call ----
  enum class ModeSelection { rotation = 0, movement = 1 };
  enum class CameraMods { top = 0, down = 1, fps = 2, tps = 3 };
  enum class AnimationMode { setfloat = 0, setint = 1, setbool = 2, normal = 3 };

  // The movement stick ("Horizontal", "Vertical", "Depth") or the look stick
  // ("RotationX", "RotationY", "Depth"); zero for any other mode.
  static glm::vec3 InputAxis(ModeSelection Mode);
  // One frame of walking along the camera's flattened forward and its right,
  // at full speed whatever the deflection, with gravity while not grounded.
  static glm::vec3 WalkRelativeToCamera(engine::CharacterController* controller,
                                        const engine::Transform* DirectionCamera,
                                        float speedMovement);
  // Something solid within 1 unit straight ahead.
  static bool IsObstacleFacing(const engine::Transform* directionPlayer);
  // One frame of look input. `fps` turns the camera directly, its pitch kept
  // between straight up and straight down so the view never turns over.
  static void CameraLooking(const engine::Transform* Target, engine::Transform* Camera,
                            float SmoothValue, float SensitiveX, float SensitiveY,
                            const glm::vec3& Offset, CameraMods Mode);
  // The aiming raycast: from TargetObject's position + Offest, along its
  // left, right, forward or back (`Mode`), at most `Distance` long, hitting
  // every layer but those in `layersToSkip`. With no hit (or no physics)
  // the collider is none and the point zero.
  static engine::RaycastHit IsArrivedTarget(const engine::Transform* TargetObject,
                                            Enum::MoveDirectoin Mode, float Distance,
                                            const glm::vec3& Offest,
                                            engine::LayerMask layersToSkip);
  // Sets a parameter, or the speed and state, of an animator that is live.
  static void StartAnimation(engine::Animator* anim, std::string_view Animation, float Speed,
                             AnimationMode Mode);

 private:
  // Never added to; kept because LoadData reads it.
  static std::map<std::string, std::string>& savedData();
};

}  // namespace ShoppingScripts
