// The trash bin and the delivery points.

#include "content/scenes/StatePose.h"
#include "content/scenes/store/StoreBuilder.h"
#include "engine/anim/Animator.h"

namespace aisle::content {

// Walls, sign and lids are placed in the bin node's local space, so they turn with its yaw; -z is
// the front.
void StoreBuilder::Trash() {
  const auto& t = s_.trash;
  const Block& b = t.bin;
  GameObject* bin = kit_.Node(b.name, nullptr, b.at, {0, b.yaw, 0});
  const float wall = 0.06f;
  const glm::vec4 green = C("trash");
  kit_.Solid("Bottom", bin, {0, 0.03f, 0}, {b.size.x, 0.06f, b.size.z}, green);
  // Each wall is pulled in by half its thickness so its outer face meets the block's size: at 1 m
  // deep, the front is centred at -0.47.
  kit_.Solid("Front", bin, {0, b.size.y * 0.5f, -b.size.z * 0.5f + wall * 0.5f},
             {b.size.x, b.size.y, wall}, green);
  kit_.Solid("Back", bin, {0, b.size.y * 0.5f, b.size.z * 0.5f - wall * 0.5f},
             {b.size.x, b.size.y, wall}, green);
  kit_.Solid("Left", bin, {-b.size.x * 0.5f + wall * 0.5f, b.size.y * 0.5f, 0},
             {wall, b.size.y, b.size.z}, green);
  kit_.Solid("Right", bin, {b.size.x * 0.5f - wall * 0.5f, b.size.y * 0.5f, 0},
             {wall, b.size.y, b.size.z}, green);
  kit_.Decor("Sign", bin, {0, b.size.y * 0.6f, -b.size.z * 0.5f - 0.005f}, {0.5f, 0.2f, 0.01f},
             Rgb(0xFFFFFF));
  // Two lids on a 1.2 m bin are 0.6 m wide each, centred at -0.3 and 0.3.
  const float lidWidth = b.size.x / static_cast<float>(t.lids);
  for (int i = 0; i < t.lids; ++i) {
    // Each lid swings up about the back edge; its animator has the states
    // "CloseLid01" (the first, shut) and "OpenLid".
    GameObject* lid =
        kit_.Node(Numbered("Lid", i), bin,
                  {-b.size.x * 0.5f + lidWidth * (i + 0.5f), b.size.y, b.size.z * 0.5f});
    // Sitting half a depth forward leaves the lid's node on the hinge line; the 2 cm taken off the
    // width keep neighbours apart.
    kit_.Decor("Panel", lid, {0, 0.02f, -b.size.z * 0.5f}, {lidWidth - 0.02f, 0.04f, b.size.z},
               C("lid"));
    auto* animator = lid->AddComponent<engine::Animator>();
    animator->AddState("CloseLid01", 0.5f);
    animator->AddState("OpenLid", 0.5f);
    auto* pose = lid->AddComponent<StatePose>();
    pose->animator = animator;
    pose->state = "OpenLid";
    pose->active = {-100, 0, 0};
  }
  // Neither volume is a child of the bin, so moving the bin in the data leaves both behind.
  kit_.Trigger(names::kTriggerTrash, nullptr, t.triggerTrash);
  kit_.Trigger(names::kBoxDestroyer, nullptr, t.boxDestroyer);
}

// ---- delivery points ----

void StoreBuilder::Deliveries() {
  GameObject* points = kit_.Node("DeliveryPoints", nullptr);
  for (size_t i = 0; i < s_.smallBoxPoints.size(); ++i) {
    Point(kit_, Numbered(names::kSmallBoxPoint, int(i)), points, s_.smallBoxPoints[i]);
  }
  for (size_t i = 0; i < s_.bigBoxPoints.size(); ++i) {
    Point(kit_, Numbered(names::kBigBoxPoint, int(i)), points, s_.bigBoxPoints[i]);
  }
  for (size_t i = 0; i < s_.insidePoints.size(); ++i) {
    Point(kit_, Numbered(names::kInsideRoomPoint, int(i)), points, s_.insidePoints[i]);
  }
  // A painted delivery bay under the box points.
  glm::vec3 lo = s_.smallBoxPoints[0], hi = lo;
  // The bounds start at the first small-box point, so that list must not be empty.
  for (const auto* list : {&s_.smallBoxPoints, &s_.bigBoxPoints}) {
    for (glm::vec3 p : *list) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  // Points from x = 2 to 5 give a bay centred at 3.5 and 4.2 wide, a margin of 0.6 at each end; in
  // z it is 0.5.
  kit_.Decor("delivery_bay", points, {(lo.x + hi.x) * 0.5f, 0.004f, (lo.z + hi.z) * 0.5f},
             {hi.x - lo.x + 1.2f, 0.004f, hi.z - lo.z + 1.0f}, Rgb(0xF6D365, 0.6f));
}

}  // namespace aisle::content
