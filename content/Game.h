#pragma once
// Puts the game into a world: the platform systems it needs, every template
// and the build list of its three scenes (the first scene, the loading
// screen, "MainShopScene"). The windowed front end and the headless runner
// both start here.

namespace engine {
class World;
}

namespace aisle {

inline constexpr const char* kFirstScene = "ShopLoad";
inline constexpr const char* kLoadingScene = "LoadingScreen";
inline constexpr const char* kStoreScene = "MainShopScene";

void InstallGame(engine::World& world);

}  // namespace aisle
