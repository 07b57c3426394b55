#pragma once
// Enumerations shared by the store's helpers and components.

namespace ShoppingScripts::Enum {

// How SaveData stores its text.
enum class DataType { stringV = 0, floatV = 1, IntV = 2 };

// Index of the volume keys.
enum class VolumeMode { music = 0, sound = 1, effect = 2 };

// What ShopBackend::LoadSceneMode loads, relative to the active scene.
enum class SceneLoadMode { next = 0, back = 1, target = 2, refesh = 3 };

// Direction of the aiming ray, relative to the object it starts from.
enum class MoveDirectoin { Left = 0, Right = 1, Forward = 2, Forback = 3 };

// The setting a SliderMods slider is bound to.
enum class Mode {
  Resolution = 0,
  CashierLook = 1,
  LookSensX = 2,
  LookSensY = 3,
  ColorR = 4,
  ColorG = 5,
  ColorB = 6,
};

}  // namespace ShoppingScripts::Enum
