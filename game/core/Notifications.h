#pragma once
// The world's notification event: fires with the text of every notification
// the moment it is shown, so the headless runner and tests can see what the
// player sees. Each world has its own; its listeners go with the world.

#include <string>

#include "engine/core/Event.h"

namespace engine {
class World;
}  // namespace engine

namespace ShoppingScripts::Helper {

engine::Event<const std::string&>& NotificationShown(engine::World& world);

}  // namespace ShoppingScripts::Helper
