// A day of the real store, open and restocked, with a stand-in at the
// counter that serves the first in the queue a few seconds after it
// arrives: nobody stands two minutes without moving or being served, there
// are never more than ten customers, and nothing warns; the same with
// uneven frames and other avoidance qualities. CI plays five game minutes
// of each; AISLE_LONG_RUN_HOURS=10 plays a whole ten-hour day
// (build/ci/tests/content_tests --gtest_filter='*StoreDay*').

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TemporaryFolder.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ShoppingController.h"
#include "game/customers/CashRegister.h"
#include "game/customers/ItemInfo.h"
#include "game/customers/NPC.h"
#include "game/customers/ShoppingNPC.h"
#include "game/player/BooleanManager.h"
#include "game/player/Racks.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

double Hours() {
  const char* text = std::getenv("AISLE_LONG_RUN_HOURS");
  const double hours = text ? std::strtod(text, nullptr) : 0.0;
  return hours > 0 ? hours : 5.0 / 60;
}

class StoreDay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok()) << dir_.error();
    ASSERT_TRUE(store_.Open(dir_.path()).ok());
    engine::Random::InitState(1);
    // A returning player's store with a wall shelf, a fridge and a freezer.
    store_.SetString("ShopLauncher", "done");
    store_.SetString("GamePlayContainers",
                     "WallShelf/Wall Shelf/icon_wall_shelf/1/0/(-4.50, 0.27, 4.00)/(0.00, 0.00, "
                     "0.00)/1\n"
                     "DrinksFridge/Drinks Fridge/icon_drinks_fridge/1/0/(-1.00, 0.27, 4.00)/"
                     "(0.00, 0.00, 0.00)/2\n"
                     "ChestFreezer/Chest Freezer/icon_chest_freezer/1/0/(-4.50, 0.27, 0.50)/"
                     "(0.00, 0.00, 0.00)/3");
    aisle::InstallGame(*world);
    ASSERT_TRUE(world->scenes().LoadSceneNow(aisle::kStoreScene));
    hub = world->FindObjectOfType<ShoppingController>(true);
    ASSERT_NE(hub, nullptr);
    // The opening cutscene plays; then the hub starts and restores the shelves.
    for (int f = 0; f < 60 * 20 && !hub->gameObject().activeInHierarchy(); ++f) world->Step(kFrame);
    world->Step(kFrame);
    counter = world->FindObjectOfType<CashRegister>(true);
    spawner = world->FindObjectOfType<ShoppingNPC>(true);
    ASSERT_TRUE(counter && spawner);
    ASSERT_FALSE(world->FindObjectsOfType<Racks>().empty());
    world->FindObjectOfType<BooleanManager>(true)->IsClosed = false;
  }
  void TearDown() override {
    world.reset();
    store_.Close();
  }

  // The player's round: every empty slot gets a good again, at `price`;
  // the number of goods put back.
  int Restock(float price = 1.2f) {
    int put = 0;
    engine::GameObject* goods = world->LoadTemplate("Apples");
    EXPECT_NE(goods, nullptr);
    if (!goods) return 0;
    for (Racks* rack : world->FindObjectsOfType<Racks>()) {
      for (const auto& slot : rack->SlotsMenu) {
        if (!slot || slot->childCount() > 0) continue;
        engine::GameObject* item = world->Instantiate(*goods, slot.get());
        auto* info = item->GetComponent<ItemInfo>();
        if (!info) info = item->AddComponent<ItemInfo>();
        info->ItemName = "Apples";
        info->Priceitem = price;
        rack->UpdateShelfData();
        ++put;
      }
    }
    return put;
  }
  // Plays `minutes` with the goods at `price`, serving and restocking; the
  // goods customers took.
  int Sold(float price, double minutes) {
    for (Racks* rack : world->FindObjectsOfType<Racks>()) {
      if (rack->HasItems()) rack->UpdatePrice(price);
    }
    int sold = 0;
    double restocked = world->time().time;
    const double end = restocked + minutes * 60;
    while (world->time().time < end) {
      world->Step(kFrame);
      const double now = world->time().time;
      Serve(now);
      if (now - restocked > 60) {
        sold += Restock(price);
        restocked = now;
      }
    }
    return sold + Restock(price);
  }
  // What the counter's service does once it is through with a customer.
  void Serve(double now) {
    NPC* first = nullptr;
    for (const auto& client : counter->Clients) {
      if (client) {
        first = client->gameObject().GetComponent<NPC>();
        break;
      }
    }
    if (!first || !first->IsArrivedCashier) {
      servedAt_ = now;
      return;
    }
    if (now - servedAt_ < 5) return;
    first->FinishShopping = first->IsGoAway = true;
    std::erase_if(counter->Clients, [&](const engine::Ref<engine::Transform>& c) {
      return !c || c.get() == &first->transform();
    });
    --counter->TotalClients;
    ++served;
    servedAt_ = now;
  }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  ShoppingController* hub = nullptr;
  CashRegister* counter = nullptr;
  ShoppingNPC* spawner = nullptr;
  int served = 0;

 private:
  engine::TemporaryFolder dir_{"aisle-day-"};
  engine::KeyValueStore store_;
  double servedAt_ = 0;
};

// How the customers' walk varies: a phone's frames are not all 1/60 s, and
// the crowd's avoidance quality changes every step of every walk.
struct Walk {
  const char* name;
  bool unevenFrames;
  engine::ObstacleAvoidance quality;
};

void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

class StoreDayWalk : public StoreDay, public ::testing::WithParamInterface<Walk> {};

TEST_P(StoreDayWalk, NobodyStallsAndTheCountStaysInBounds) {
  engine::LogCapture log;
  Restock();
  double restocked = 0;
  // Customers seen served, at the counter or the employee's.
  std::set<const NPC*> leaving;
  int paid = 0;
  std::mt19937 frames(5);
  std::uniform_real_distribution<float> frame(1.0f / 120, 1.0f / 20);
  const double end = world->time().time + Hours() * 3600;
  while (world->time().time < end) {
    world->Step(GetParam().unevenFrames ? frame(frames) : kFrame);
    const double now = world->time().time;
    const std::vector<NPC*> alive = world->FindObjectsOfType<NPC>();
    ASSERT_EQ(spawner->TotalItems, static_cast<int>(alive.size())) << "at " << now << " s";
    ASSERT_LE(alive.size(), 10u);
    std::erase_if(leaving, [&](const NPC* c) {
      return std::find(alive.begin(), alive.end(), c) == alive.end();
    });
    for (NPC* c : alive) {
      if (c->FinishShopping && leaving.insert(c).second) ++paid;
      if (c->Agent) c->Agent->obstacleAvoidance = GetParam().quality;
      ASSERT_LE(now - c->lastProgressTime(), 120.0)
          << c->gameObject().name() << " stalled at " << now << " s at ("
          << c->transform().position().x << ", " << c->transform().position().z << ")";
    }
    Serve(now);
    if (now - restocked > 60) {
      Restock();
      restocked = now;
    }
  }
  // Over three a minute come through both checkouts however they walk; which
  // checkout each picks follows the draws, so the counter's share varies.
  EXPECT_GT(paid, static_cast<int>(Hours() * 60 * 3));
  EXPECT_GT(served, 0);
  std::map<std::string, int> warnings;
  for (const engine::LogLine& line : log.lines()) {
    if (line.level != engine::LogLevel::Log) ++warnings[line.text];
  }
  for (const auto& [text, count] : warnings) ADD_FAILURE() << count << " x " << text;
  RecordProperty("served", served);
  RecordProperty("paid", paid);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, StoreDayWalk,
    // The customers' own quality (low) first, then the crowd's full search.
    ::testing::Values(Walk{"Steady", false, engine::ObstacleAvoidance::Low},
                      Walk{"UnevenFrames", true, engine::ObstacleAvoidance::Low},
                      Walk{"UnevenFramesHighAvoidance", true, engine::ObstacleAvoidance::High},
                      Walk{"NoAvoidance", false, engine::ObstacleAvoidance::None}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// Customers take a good at its catalog price always, at 1.8 times it one
// time in five: the same seeded store sells far fewer.
TEST_F(StoreDay, DearGoodsSellLess) {
  Restock();
  const int atCatalog = Sold(1.2f, 3);
  const int dear = Sold(2.16f, 3);
  RecordProperty("atCatalog", atCatalog);
  RecordProperty("dear", dear);
  EXPECT_GT(atCatalog, 20);
  EXPECT_LT(dear * 2, atCatalog);
}

}  // namespace
