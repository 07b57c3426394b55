/*
 * Binds the slider on the same object to one stored number, whose key follows from the Manager
 * value. Start first loads the stored number into the slider and only then listens for changes, so
 * loading is not saved back through this component's own listener. Later moves go to the store,
 * and the resolution setting is also applied to the renderer at once.
 */
#include "game/management/SliderMods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Slider.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;
using ShoppingScripts::Enum::DataType;
using ShoppingScripts::Enum::Mode;

namespace {

// The stored key of a mode; null for a value outside the enumeration.
const std::string* KeyOf(Mode mode) {
  // Static, because the function returns addresses: the composed keys must outlive the call just
  // like the ShopStrings ones.
  static const std::string r = ShopStrings::ColorMode + "r";
  static const std::string g = ShopStrings::ColorMode + "g";
  static const std::string b = ShopStrings::ColorMode + "b";
  switch (mode) {
    case Mode::Resolution: return &ShopStrings::ValueResolution;
    case Mode::CashierLook: return &ShopStrings::ValueCashier;
    case Mode::LookSensX: return &ShopStrings::ValueLookX;
    case Mode::LookSensY: return &ShopStrings::ValueLookY;
    case Mode::ColorR: return &r;
    case Mode::ColorG: return &g;
    case Mode::ColorB: return &b;
  }
  return nullptr;
}

bool IsColour(Mode mode) {
  return mode == Mode::ColorR || mode == Mode::ColorG || mode == Mode::ColorB;
}

}  // namespace

void SliderMods::Start() {
  Init();
  if (auto* slider = GetComponent<engine::Slider>()) {
    engine::Ref<SliderMods> self(this);
    slider->onValueChanged.AddListener([self](float value) {
      if (self) self->ValueMoved(value);
    });
  }
}

void SliderMods::Init() {
  const std::string* key = KeyOf(Manager);
  if (!key) return;
  // A stored 0 counts as never set, except for a colour, where 0 is an ordinary channel value that
  // must survive loading.
  if (!IsColour(Manager) && ShopBackend::GetValueFromFloat(*key) == 0) {
    ShopBackend::SaveData(*key, "0.5", DataType::floatV);
  }
  if (auto* slider = GetComponent<engine::Slider>()) {
    slider->SetValue(ShopBackend::GetValueFromFloat(*key));
  }
}

void SliderMods::ValueMoved(float Value) {
  const std::string* key = KeyOf(Manager);
  if (!key) return;
  ShopBackend::SaveData(*key, ShopBackend::FloatText(Value), DataType::floatV);
  if (Manager == Mode::Resolution) {
    // The offset centres the scale on the default: a slider at 0.5 gives 1.0, and one at 0 gives
    // 0.5.
    engine::RenderSettings::Of(world()).resolutionScale = Value + 0.5f;
    engine::Log("Value Changed ");
  }
}
