#pragma once
// A game small enough to read in one go, for testing the runner apart from
// the real scenes: a first scene, a loading scene and a store scene with a
// player, two boxes, a rack, a hidden object, a notification and a customer.

#include <string_view>

namespace engine {
class World;
}

namespace aisle::sim::test {

inline constexpr std::string_view kFirstScene = "FirstScene";

void InstallTinyGame(engine::World& world);

}  // namespace aisle::sim::test
