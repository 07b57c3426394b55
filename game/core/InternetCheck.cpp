/*
 * Polls reachability every frame and touches the panel only when its active state must flip.
 */
#include "game/core/InternetCheck.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/Reachability.h"

void InternetCheck::Update() {
  if (!panel) return;
  bool offline = !engine::Reachability::Of(world()).IsReachable();
  if (panel->activeSelf() != offline) panel->SetActive(offline);
}
