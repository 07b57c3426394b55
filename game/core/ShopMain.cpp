/*
 * Resets the time scale on Start and offers StartGame in a static name table, whose entry casts
 * the component it is given back to ShopMain.
 */
#include "game/core/ShopMain.h"

#include "engine/core/World.h"
#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::SceneLoadMode;

void ShopMain::Start() { world().time().timeScale = 1; }

void ShopMain::StartGame() { ShopBackend::LoadSceneMode(SceneLoadMode::next); }

std::span<const engine::NamedMethod> ShopMain::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"StartGame",
       [](engine::Component& c, const engine::Arg&) { static_cast<ShopMain&>(c).StartGame(); }},
  };
  return methods;
}
