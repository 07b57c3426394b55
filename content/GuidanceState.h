#pragma once
// Wires the first-run guidance of the store scene: the outlines the hints
// blink, the tutorial's pointing hand and its marked buttons (the name
// panel, the computer, the first order), and the one-time relays that hand
// the hints on from the boxes to the door. Call it after the other attach
// steps (the computer's rows and the HUD must exist).

namespace engine {
class World;
}  // namespace engine

namespace aisle::content {

struct GameData;

void AttachGuidance(engine::World& world, const GameData& data);

}  // namespace aisle::content
