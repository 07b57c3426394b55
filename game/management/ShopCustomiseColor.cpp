/*
 * While the editor is active, each LateUpdate turns the three slider values into one opaque colour
 * and applies it to the listed renderers and the preview swatch. Opening records which of the
 * given objects are showing before it hides them, and closing takes that record to decide what to
 * show again. The two members behind this, the list and the opened flag, are reset on closing
 * before anything is reactivated.
 */
#include "game/management/ShopCustomiseColor.h"

#include "engine/render/Material.h"
#include "game/management/ComputerController.h"

void ShopCustomiseColor::LateUpdate() { SetModeColor(); }

glm::vec4 ShopCustomiseColor::SliderColour() const {
  return {ValueR ? ValueR->value() : 0, ValueG ? ValueG->value() : 0, ValueB ? ValueB->value() : 0,
          1};
}

void ShopCustomiseColor::Paint(engine::MeshRenderer& renderer, const glm::vec4& colour) {
  engine::Material* material =
      renderer.materialCount() > 1 ? renderer.materials()[1].get() : renderer.material();
  if (material) material->SetColor(engine::Material::kColor, colour);
}

void ShopCustomiseColor::SetModeColor() {
  const glm::vec4 colour = SliderColour();
  for (const auto& renderer : Renders) {
    if (renderer) Paint(*renderer, colour);
  }
  // The swatch is written only when its colour differs, so idle frames leave the image alone.
  if (Preview && Preview->color() != colour) Preview->SetColor(colour);
}

void ShopCustomiseColor::Open(const std::vector<engine::GameObject*>& toHide) {
  hidden_.clear();
  for (engine::GameObject* object : toHide) {
    // An object that is already off is not recorded; otherwise closing would switch on something
    // that was hidden before the editor opened.
    if (!object || !object->activeSelf()) continue;
    hidden_.emplace_back(object);
  }
  opened_ = true;
  gameObject().SetActive(true);
  // Hidden after the editor shows, so nothing it hides is hidden twice.
  for (const auto& object : hidden_) {
    if (object) object->SetActive(false);
  }
}

void ShopCustomiseColor::BackOriginal() {
  std::vector<engine::Ref<engine::GameObject>> back;
  if (opened_) {
    back = std::move(hidden_);
  } else {
    back = {PlayerPanel, ComputePanel, WorkCustomizePanel};
  }
  hidden_.clear();
  opened_ = false;
  for (const auto& object : back) {
    if (object) object->SetActive(true);
  }
  // The computer opens on its catalog; the player comes back to the page
  // the editor was opened from.
  for (const auto& object : back) {
    auto* computer = object ? object->GetComponent<ComputerController>() : nullptr;
    if (!computer || !computer->PanelCustomize) continue;
    for (const auto& page : back) {
      // The customise page has to be among the objects coming back; if it is not, the computer is
      // left on the page it opens on.
      if (page != computer->PanelCustomize) continue;
      if (computer->PanelShop) computer->PanelShop->SetActive(false);
      computer->OpenCustomize(true);
    }
  }
  gameObject().SetActive(false);
}

std::span<const engine::NamedMethod> ShopCustomiseColor::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"BackOriginal",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<ShopCustomiseColor&>(c).BackOriginal();
       }},
  };
  return methods;
}
