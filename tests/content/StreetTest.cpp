// The store's street life as built from the data: customers come from the
// street in the looks of customers.json, and every car drives its whole
// route with the speeds and turn rates the data gives it.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <memory>
#include <set>

#include "content/Data.h"
#include "content/Game.h"
#include "engine/core/World.h"
#include "game/customers/AICarWaypoint.h"
#include "game/customers/AiGender.h"
#include "game/customers/NPC.h"
#include "game/customers/RandomAudioPlayer.h"
#include "game/customers/ShoppingNPC.h"
#include "game/guidance/MeshOutlines.h"

namespace {

using aisle::content::Data;
using ShoppingScripts::Enum::Genders;

class Street : public ::testing::Test {
 protected:
  void SetUp() override {
    aisle::InstallGame(*world);
    ASSERT_TRUE(world->scenes().LoadSceneNow(aisle::kStoreScene));
  }
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_F(Street, CustomersComeInTheLooksOfTheData) {
  auto* spawner = world->FindObjectOfType<ShoppingNPC>(true);
  ASSERT_NE(spawner, nullptr);
  EXPECT_GE(spawner->PointSpawn.size(), 2u);
  EXPECT_GE(spawner->TargetWayPoint.size(), 1u);
  EXPECT_TRUE(spawner->LookAtIdle && spawner->PayingZone);
  const auto& looks = Data().customers.looks;
  ASSERT_EQ(spawner->LISTNPC.size(), looks.size());
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(looks[i].name);
    ASSERT_TRUE(spawner->LISTNPC[i]);
    EXPECT_EQ(spawner->LISTNPC[i]->name(), looks[i].name);
    const auto* marker = spawner->LISTNPC[i]->GetComponent<AiGender>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->gender,
              looks[i].gender == aisle::content::Gender::Female ? Genders::Female : Genders::Male);
  }
  auto* voices = world->FindObjectOfType<RandomAudioPlayer>(true);
  ASSERT_NE(voices, nullptr);
  for (const auto* clips : {&voices->maleVoiceClips, &voices->femaleVoiceClips,
                            &voices->ByeMaleAudioClips, &voices->ByeFeMaleAudioClips}) {
    EXPECT_FALSE(clips->empty());
  }
  auto* outlines = world->FindObjectOfType<MeshOutlines>(true);
  ASSERT_NE(outlines, nullptr);
  EXPECT_TRUE(outlines->Cashier);

  // The first one walks in from the street as soon as the store runs.
  world->Step(1.0f / 60);
  EXPECT_EQ(world->FindObjectsOfType<NPC>().size(), 1u);
}

TEST_F(Street, EveryCarDrivesItsWholeRoute) {
  const auto& routes = Data().store.street.cars;
  std::vector<AICarWaypoint*> cars = world->FindObjectsOfType<AICarWaypoint>(true);
  ASSERT_EQ(cars.size(), routes.size());
  std::map<AICarWaypoint*, std::set<int>> reached;
  // Two minutes: each car laps its route, halting behind the others.
  for (int f = 0; f < 60 * 120; ++f) {
    std::map<AICarWaypoint*, int> before;
    for (AICarWaypoint* car : cars) before[car] = car->currentWaypointIndex;
    world->Step(1.0f / 60);
    for (AICarWaypoint* car : cars) {
      if (car->currentWaypointIndex != before[car]) reached[car].insert(before[car]);
    }
  }
  for (AICarWaypoint* car : cars) {
    SCOPED_TRACE(car->gameObject().name());
    EXPECT_EQ(reached[car].size(), car->waypoints.size());
  }
}

}  // namespace
