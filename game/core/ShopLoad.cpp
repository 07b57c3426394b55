/*
 * Waits three seconds in a coroutine begun by Start, then asks ShopBackend for the target scene.
 */
#include "game/core/ShopLoad.h"

#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::SceneLoadMode;

void ShopLoad::Start() { StartSequence(LoadAfterSplash()); }

engine::Sequence ShopLoad::LoadAfterSplash() {
  co_await engine::WaitSeconds(3);
  ShopBackend::LoadSceneMode(SceneLoadMode::target, 1);
}
