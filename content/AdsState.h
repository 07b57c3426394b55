#pragma once
// Gives the store scene its ad manager (configured from ads.json), the
// reward effect and ad countdown, and the no-internet notice.

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachAds(engine::World& world, const GameData& data);

}  // namespace aisle::content
