#pragma once
// Fires with the text of every notification the moment it is shown, so the
// headless runner and tests can see what the player sees.

#include <string>

#include "engine/core/Event.h"

namespace ShoppingScripts::Helper {

inline engine::Event<const std::string&> NotificationShown;

}  // namespace ShoppingScripts::Helper
