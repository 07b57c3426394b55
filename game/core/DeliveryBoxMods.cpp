/*
 * Eases the emission colour of highlighted objects. SetHigh moves an object one step and remembers
 * it, while Update moves every remembered object one step back to black, so a glow lasts only
 * while SetHigh keeps being called.
 */
#include "game/core/DeliveryBoxMods.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "game/core/SceneNames.h"

void DeliveryBoxMods::Update() {
  // Scanned goods go, and the list would otherwise grow all day.
  std::erase_if(modsHighDone, [](const engine::Ref<engine::GameObject>& model) { return !model; });
  for (const auto& model : modsHighDone) {
    if (model) Glow(*model, false);
  }
}

void DeliveryBoxMods::SetHigh(engine::GameObject* Model, bool Up) {
  if (!Model) return;
  // Each object is listed once; a duplicate would fade two steps per frame.
  if (std::find(modsHighDone.begin(), modsHighDone.end(), Model) == modsHighDone.end()) {
    modsHighDone.emplace_back(Model);
  }
  Glow(*Model, Up);
}

void DeliveryBoxMods::Glow(engine::GameObject& Model, bool Up) {
  glm::vec4 target(0, 0, 0, 1);
  if (Up) {
    engine::Transform& t = Model.transform();
    bool closeStatus = t.childCount() > 0 && t.GetChild(0)->gameObject().name() ==
                                                 ShoppingScripts::SceneNames::kCloseStatus;
    target = closeStatus ? glm::vec4(1, 0, 0, 1) : glm::vec4(1.0f / 3.0f);
  }

  auto* renderer = Model.GetComponentInChildren<engine::MeshRenderer>();
  if (!renderer) return;
  engine::Material* material = renderer->material();
  glm::vec4 current = material->GetColor(engine::Material::kEmissionColor);
  material->EnableKeyword(engine::Material::kEmissionKeyword);
  material->emissionGI = engine::EmissionGI::EmissiveIsBlack;
  // A step covers 30 percent of the remaining gap: from black towards 1/3, the first gives 0.1 and
  // a second in a row 0.17.
  material->SetColor(engine::Material::kEmissionColor, current + (target - current) * 0.3f);
}
