/*
 * Steps an empty world once to show that it runs.
 */
#include <gtest/gtest.h>
#include "engine/core/World.h"
TEST(Smoke, Builds) { engine::World w; w.Step(1.0f/60); }
