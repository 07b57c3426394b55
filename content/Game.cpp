#include "content/Game.h"

#include "content/Data.h"
#include "engine/core/World.h"

namespace aisle {

void InstallGame(engine::World& world) {
  (void)content::Data();
  (void)world;
}

}  // namespace aisle
