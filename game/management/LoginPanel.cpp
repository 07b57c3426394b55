#include "game/management/LoginPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ShopBackend.h"
#include "game/core/ShopStrings.h"
#include "game/core/ShoppingController.h"
#include "game/player/BooleanManager.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::ShopStrings;

void LoginPanel::Awake() {
  BtnVerifie = gameObject().GetComponentInChildren<engine::Button>(true);
  fieldValue = gameObject().GetComponentInChildren<engine::InputField>();
  std::string stored = ShopBackend::GetValueFromString(ShopStrings::NameStore);
  if (fieldValue && !stored.empty()) fieldValue->SetText(stored);
  if (BtnVerifie) {
    engine::Ref<LoginPanel> self(this);
    BtnVerifie->AddListener([self] {
      if (self) self->NextTutorial();
    });
  }
}

void LoginPanel::LateUpdate() {
  if (!BtnVerifie) return;
  bool named = fieldValue && !fieldValue->text().empty();
  if (BtnVerifie->gameObject().activeSelf() != named) BtnVerifie->gameObject().SetActive(named);
}

void LoginPanel::NextTutorial() {
  std::string name = fieldValue ? fieldValue->text() : std::string();
  ShopBackend::SaveData(ShopStrings::NameStore, name, ShoppingScripts::Enum::DataType::stringV);
  if (auto* flags = world().FindObjectOfType<BooleanManager>(true)) flags->IsStoreStart = true;
  if (auto* hub = world().FindObjectOfType<ShoppingController>(true)) {
    if (hub->NameStore) hub->NameStore->text = name;
  }
}
