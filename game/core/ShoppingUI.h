/*
 * Groups references to the HUD panels in one component that the hub points to; it has no logic, so
 * whoever reaches a panel through it does the showing and hiding.
 */
#pragma once
// The HUD panels the hub hands out.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ShoppingUI : public engine::Behaviour<ShoppingUI> {
 public:
  engine::Ref<engine::GameObject> PanelLoginName;  // the store-name panel
  engine::Ref<engine::GameObject> PanelComputer;
  engine::Ref<engine::GameObject> PanelSettings;
  engine::Ref<engine::GameObject> PanelGhost;
  engine::Ref<engine::GameObject> PanelColorize;
  engine::Ref<engine::GameObject> PanelPrices;
  engine::Ref<engine::GameObject> PanelController;
  engine::Ref<engine::GameObject> PanelJoystick;
};
