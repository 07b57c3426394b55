#include "game/core/Notifications.h"

#include "engine/core/System.h"
#include "engine/core/World.h"

namespace ShoppingScripts::Helper {

namespace {

// Holds the event for its world, so nothing outlives the world it heard.
class NotificationEvents final : public engine::System {
 public:
  explicit NotificationEvents(engine::World&) {}
  engine::Event<const std::string&> shown;
};

}  // namespace

engine::Event<const std::string&>& NotificationShown(engine::World& world) {
  return world.GetOrAddSystem<NotificationEvents>().shown;
}

}  // namespace ShoppingScripts::Helper
