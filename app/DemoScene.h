#pragma once
// The renderer's own scene: a small shop built from the engine's components
// (floor, walls, shelves of goods, ceiling lights, a price label, a HUD),
// for looking at the renderer without the game. `full` stocks many more
// shelves, for the frame-time benchmark.

namespace engine {
class World;
}

namespace aisle::app {

void BuildDemoScene(engine::World& world, bool full);

}  // namespace aisle::app
