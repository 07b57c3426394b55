/*
 * Reads the stored flag once per enabling, sets each panel from that one answer and stores the
 * flag only afterwards, so the first enabling shows the shelf-ordering panel and the next one the
 * others.
 */
#include "game/guidance/firstTimeorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/ShopBackend.h"
#include "game/guidance/OnceKeys.h"

using ShoppingScripts::ShopBackend;

void firstTimeorder::OnEnable() {
  isFirstTimeOrdering = ShopBackend::GetValueFromInt("FirstTimeOrdering") == 0;
  if (shelfOrderingPanel) shelfOrderingPanel->SetActive(isFirstTimeOrdering);
  for (const auto& panel : otherPanels) {
    if (panel) panel->SetActive(!isFirstTimeOrdering);
  }
  if (isFirstTimeOrdering) {
    ShoppingScripts::Helper::StoreOnceKey("FirstTimeOrdering");
    engine::Log("First time ordering: showing the shelf-ordering panel.");
  } else {
    engine::Log("Showing other panels as it's not the first time ordering.");
  }
}
