#pragma once
// The colour editor: while it is open the store's colourable surfaces take
// the colour of its three sliders (which store it themselves, so it
// survives a restart; the hub repaints the same surfaces at start-up).
// Closing shows again exactly what opening hid.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

class ShopCustomiseColor : public engine::Behaviour<ShopCustomiseColor> {
 public:
  engine::Ref<engine::Slider> ValueR;
  engine::Ref<engine::Slider> ValueG;
  engine::Ref<engine::Slider> ValueB;
  // Shown again on closing when the editor was opened without saying what
  // it hid.
  engine::Ref<engine::GameObject> PlayerPanel;
  engine::Ref<engine::GameObject> ComputePanel;
  engine::Ref<engine::GameObject> WorkCustomizePanel;
  // The colourable surfaces; a renderer with several materials is painted
  // through its second one.
  std::vector<engine::Ref<engine::MeshRenderer>> Renders;
  engine::Ref<engine::Image> Preview;  // a swatch of the colour, if any

  void LateUpdate() override;

  // Opens the editor, hiding `toHide` (the objects that are shown now are
  // remembered and come back on closing).
  void Open(const std::vector<engine::GameObject*>& toHide);
  void SetModeColor();
  // Closes the editor.
  void BackOriginal();

  glm::vec4 SliderColour() const;
  static void Paint(engine::MeshRenderer& renderer, const glm::vec4& colour);

  std::span<const engine::NamedMethod> Methods() const override;

 private:
  std::vector<engine::Ref<engine::GameObject>> hidden_;
  bool opened_ = false;
};
