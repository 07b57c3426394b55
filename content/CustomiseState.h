#pragma once
// Gives the computer's customisation page its CustomiseShop entries and the
// colour panel its ShopCustomiseColor (the sliders, the store's colourable
// surfaces, what colouring hides), and the prices panel its ShelfPrices.
// Call it after AttachComputer, before the
// hub starts (the hub finds the colour editor at start-up).

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachCustomisation(engine::World& world, const GameData& data);

}  // namespace aisle::content
