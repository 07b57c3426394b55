// Street life: spawn and waiting points, the basket stack, car routes and
// the parked cars.

#include <vector>

#include "content/scenes/store/StoreBuilder.h"
#include "content/templates/Templates.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace aisle::content {

// street_ must be set before this runs: the points and routes hang under it, and the parked cars
// take its transform as their parent.
void StoreBuilder::Street() {
  const auto& st = s_.street;
  GameObject* street = street_;
  for (size_t i = 0; i < st.spawnPoints.size(); ++i) {
    Point(kit_, Numbered(names::kPointSpawn, int(i)), street, st.spawnPoints[i]);
  }
  for (size_t i = 0; i < st.waypoints.size(); ++i) {
    // Waiting customers face the shop window.
    const glm::vec3 to = st.lookAtIdle - st.waypoints[i];
    // Only x and z enter the yaw, so a height difference to the target does not matter.
    Point(kit_, Numbered(names::kTargetWayPoint, int(i)), street, st.waypoints[i],
          YawOf({to.x, to.z}));
  }
  Point(kit_, names::kLookAtIdle, street, st.lookAtIdle);
  GameObject* entrance = kit_.Trigger(names::kBasketPick, nullptr, st.basketPick);
  GiveBody(entrance);
  // A basket stack by the door, where the greeting happens.
  kit_.Decor("basket_stack", nullptr, st.basketStack.at, st.basketStack.size, Rgb(0xD32F2F));

  std::vector<std::vector<GameObject*>> routes;
  for (size_t r = 0; r < st.carRoutes.size(); ++r) {
    GameObject* route = kit_.Node(Numbered(names::kCarRoute, int(r)), street);
    routes.emplace_back();
    for (size_t i = 0; i < st.carRoutes[r].size(); ++i) {
      routes.back().push_back(
          Point(kit_, Numbered(names::kWaypoint, int(i)), route, st.carRoutes[r][i]));
    }
  }
  // BuildCar makes this template, so the templates have to be built first.
  GameObject* car = world_.LoadTemplate(kCarTemplate);
  for (const CarSpec& parked : st.cars) {
    // Both route and start count from zero and must lie within their lists.
    const auto& route = st.carRoutes[parked.route];
    const glm::vec3 at = route[parked.start];
    // The remainder closes the route into a loop: on four points, a car at index 3 faces point 0.
    const glm::vec3 next = route[(parked.start + 1) % route.size()];
    GameObject* copy = world_.Instantiate(
        *car, at, engine::EulerToQuat({0, YawOf({next.x - at.x, next.z - at.z}), 0}),
        &street->transform());
    copy->SetName(parked.name);
    // Paint the body in the car's own colour.
    for (const char* part : {"Body/Chassis", "Body/Roof"}) {
      // These paths must match the nodes BuildCar creates. A part that is not found is skipped;
      // the cabin, wheels and lights keep the template's colours.
      if (engine::Transform* t = copy->transform().Find(part)) {
        t->gameObject().GetComponent<engine::MeshRenderer>()->SetSharedMaterial(
            kit_.Paint(parked.color));
      }
    }
  }
}

}  // namespace aisle::content
