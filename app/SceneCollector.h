#pragma once
// Gathers a frame's 3D drawing from the world: the main camera, the lights,
// every enabled mesh renderer of an active object, outlines and halos.

#include <glm/vec2.hpp>

#include "app/FrameScene.h"

namespace engine {
class World;
}

namespace aisle::app {

// windowSize in pixels; the scene is drawn at the resolution scale's size of it.
void CollectFrame(engine::World& world, glm::ivec2 windowSize, FrameScene& out);

}  // namespace aisle::app
